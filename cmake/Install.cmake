# `cmake --install` lays the game out as a desktop expects: the program in bin/, its data in
# share/skyguard/, and the launcher entry, icons and software-centre metadata in their XDG places.
# `cmake --build BUILD --target package` makes a .deb of the same tree.
include(GNUInstallDirs)

set(SKYGUARD_APP_ID com.skyguard.game)

install(TARGETS skyguard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skyguard
  PATTERN "README.md" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${SKYGUARD_APP_ID}.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${SKYGUARD_APP_ID}.metainfo.xml
  ${CMAKE_BINARY_DIR}/${SKYGUARD_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/${SKYGUARD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${SKYGUARD_APP_ID}.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# Debian's place for the licence of a package's files; any other install keeps it there too.
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/skyguard)
foreach(size 16 32 48 64 128 256 512)
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/icons/${size}x${size}/${SKYGUARD_APP_ID}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME skyguard)
set(CPACK_PACKAGE_VENDOR "Skyguard")
# Whoever publishes the package names themselves here (the .deb's Maintainer field).
set(SKYGUARD_MAINTAINER "Skyguard developers <skyguard@localhost>" CACHE STRING
  "name <address> of the .deb's maintainer")
set(CPACK_PACKAGE_CONTACT "${SKYGUARD_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SKYGUARD_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "3D robot mission game: fly over the city, fight, rescue")
set(CPACK_PACKAGE_INSTALL_DIRECTORY skyguard)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
# The shared libraries' packages come from dpkg-shlibdeps; the font, and the GL and EGL
# libraries (libepoxy and SDL open them at run time, so dpkg-shlibdeps cannot see them) are
# named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1, libegl1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")
set(CPACK_STRIP_FILES ON)
include(CPack)
