# The browser game: build-web/web/index.html with its script, its WebAssembly and its data
# package (the assets, the font and the scenarios, which the page address may name), each also
# gzip-compressed beside it for servers that send it so.
set(web_out ${CMAKE_BINARY_DIR}/web)
add_executable(skyguard ${CMAKE_SOURCE_DIR}/src/app/main/WebMain.cpp)
target_link_libraries(skyguard PRIVATE game_app)
file(GLOB_RECURSE web_data CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/* ${CMAKE_SOURCE_DIR}/tests/scenarios/*.scn)
set(web_shell ${CMAKE_SOURCE_DIR}/src/app/main/shell.html)
set(web_js ${CMAKE_SOURCE_DIR}/src/app/main/web.js)
# "SHELL:" keeps CMake from folding the repeated --preload-file into one.
set(preload "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/scenarios@/scenarios")
foreach(font IN LISTS SKYGUARD_FONT_FILES)
  get_filename_component(font_name ${font} NAME)
  list(APPEND preload "SHELL:--preload-file ${font}@/fonts/${font_name}")
endforeach()
target_link_options(skyguard PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=268435456
  # Every thread a job may start (Application::WorkerThreads per job, the sound and scene
  # readers, the HTTP request) is made before the game starts.
  -sPTHREAD_POOL_SIZE=12
  -Wno-pthreads-mem-growth -sENVIRONMENT=web,worker -sEXIT_RUNTIME=0 -lidbfs.js
  -sEXPORTED_FUNCTIONS=_main,_skyguard_command,_malloc,_free -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  --shell-file ${web_shell} --pre-js ${web_js} -sMINIFY_HTML=0 ${preload})
set_target_properties(skyguard PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${web_out} OUTPUT_NAME index SUFFIX .html
  LINK_DEPENDS "${web_shell};${web_js};${web_data}")
add_custom_command(TARGET skyguard POST_BUILD
  COMMAND gzip -9 -k -f index.wasm index.data index.js index.worker.js
  WORKING_DIRECTORY ${web_out} VERBATIM)
