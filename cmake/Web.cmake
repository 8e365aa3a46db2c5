# The browser build's libraries: made by scripts/deps-web from Debian's source packages into a
# prefix outside the clone (SKYGUARD_WEB_PREFIX), under the same target names as the desktop's,
# so that src/CMakeLists.txt names them once for both.
set(SKYGUARD_WEB_PREFIX "" CACHE PATH "Where scripts/deps-web installed the web libraries")
if(NOT EXISTS "${SKYGUARD_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "No web libraries in '${SKYGUARD_WEB_PREFIX}': run scripts/deps-web, which prints the folder")
endif()
set(prefix "${SKYGUARD_WEB_PREFIX}")

# Threads, exceptions and tail calls (which the coroutines need) for every file.
add_compile_options(-pthread -fexceptions -mtail-call)
add_link_options(-pthread -fexceptions -mtail-call)
# emscripten's libc++ has coroutines only in <experimental/coroutine>: cmake/web/coroutine
# makes it <coroutine>.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web ${prefix}/include ${prefix}/include/headers)
add_compile_options(-Wno-deprecated-experimental-coroutine)
# GLM's headers use volatile in ways this clang deprecates; that is GLM's to change.
add_compile_options(-Wno-deprecated-volatile)

function(skyguard_web_target name)
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  cmake_parse_arguments(arg "" "" "INCLUDE;LIBS;DEFS" ${ARGN})
  foreach(dir IN LISTS arg_INCLUDE)
    set_property(TARGET ${name} APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES "${dir}")
  endforeach()
  foreach(lib IN LISTS arg_LIBS)
    set_property(TARGET ${name} APPEND PROPERTY INTERFACE_LINK_LIBRARIES "${prefix}/lib/lib${lib}.a")
  endforeach()
  set_property(TARGET ${name} PROPERTY INTERFACE_COMPILE_DEFINITIONS "${arg_DEFS}")
endfunction()

skyguard_web_target(Threads::Threads)
skyguard_web_target(glm::glm)
skyguard_web_target(nlohmann_json::nlohmann_json)
skyguard_web_target(PkgConfig::TOMLPP DEFS TOML_HEADER_ONLY=1)
skyguard_web_target(PkgConfig::STB INCLUDE ${prefix}/include/headers/stb LIBS stb)
skyguard_web_target(tweeny INCLUDE ${prefix}/include/headers/tweeny)
skyguard_web_target(PkgConfig::SDL2 INCLUDE ${prefix}/include/SDL2 LIBS SDL2)
skyguard_web_target(PkgConfig::EPOXY)
skyguard_web_target(PkgConfig::BULLET INCLUDE ${prefix}/include/bullet
  LIBS BulletSoftBody BulletDynamics BulletCollision LinearMath)
skyguard_web_target(recast INCLUDE ${prefix}/include/recastnavigation LIBS DetourCrowd Detour Recast)
skyguard_web_target(PkgConfig::RE2 LIBS re2)
skyguard_web_target(SQLite::SQLite3 LIBS sqlite3)
# WebAudio through emscripten's OpenAL; the browser's fetch for HTTP.
skyguard_web_target(PkgConfig::OPENAL)
set_property(TARGET PkgConfig::OPENAL PROPERTY INTERFACE_LINK_OPTIONS -lopenal)
skyguard_web_target(CURL::libcurl)
set_property(TARGET CURL::libcurl PROPERTY INTERFACE_LINK_OPTIONS -sFETCH=1)

# The font is packed with the assets, at this path in the page's file system.
set(SKYGUARD_FONT /fonts/DejaVuSans.ttf)
set(SKYGUARD_FONT_FILES /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
