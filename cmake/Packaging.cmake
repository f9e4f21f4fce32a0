# Installation and the Debian package (cpack -G DEB in a build folder): the
# program, its assets beside it in share/roadguard/assets (where the program
# looks when it runs from an installed bin/), a desktop entry and an icon.
include(GNUInstallDirs)

install(TARGETS roadguard RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/roadguard/assets)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/roadguard.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/roadguard.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)

set(CPACK_PACKAGE_NAME roadguard)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Roadguard")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Arcade game: guard the girl on the road")
set(CPACK_PACKAGE_CONTACT "Roadguard developers <roadguard@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Library dependencies come from the linked libraries (dpkg-shlibdeps); the GL
# drivers behind libepoxy and the labels' font are found at run time, so they are named.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, libgl1-mesa-dri, libegl1, libgl1")
set(CPACK_PACKAGE_DESCRIPTION
    "A 3-D arcade game for touch-screen phones, played with the mouse on the desktop. A girl walks down a road and enemies run at her: steer the boy who guards her, hold to wind up his arms and release to push the enemies away.")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
