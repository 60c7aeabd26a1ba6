# Installing like a desktop program, and the Debian package.
#
#   cmake --install build --prefix /usr/local
#
# puts the programs in bin/, the resources in share/twk208/ (the programs
# look for them beside themselves first, then in ../share/twk208/), the
# desktop entry, the icon in the hicolor theme (SVG and PNG sizes), the
# AppStream metainfo and the manual page of twk208-cli.
#
#   cmake --build build --target package     (or: cd build && cpack)
#
# builds build/twk208_<version>_<arch>.deb with its package dependencies.
include(GNUInstallDirs)

set(TWK208_APP_ID com.zelt.twk208)
set(TWK208_RELEASE_DATE 2026-12-13)
# The screenshot an AppStream catalogue shows must be a public http(s)
# address; set it when the project's pages are published.
set(TWK208_SCREENSHOT_URL "https://twk208.invalid/screenshots/sheet-int-channels.png"
    CACHE STRING "Public address of the screenshot named by the AppStream metainfo")

set(_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(_gen ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS twk208-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET twk208)
  install(TARGETS twk208 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET twk208-radiosim)
  install(TARGETS twk208-radiosim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/twk208)

install(FILES ${_pkg}/${TWK208_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${_pkg}/${TWK208_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${_pkg}/icons/${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${TWK208_APP_ID}.png)
endforeach()

configure_file(${_pkg}/${TWK208_APP_ID}.metainfo.xml.in ${_gen}/${TWK208_APP_ID}.metainfo.xml @ONLY)
install(FILES ${_gen}/${TWK208_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

configure_file(${_pkg}/twk208-cli.1 ${_gen}/twk208-cli.1 @ONLY)
find_program(TWK208_GZIP gzip)
if(TWK208_GZIP)
  add_custom_command(OUTPUT ${_gen}/twk208-cli.1.gz
    COMMAND ${TWK208_GZIP} -9 -n -c ${_gen}/twk208-cli.1 > ${_gen}/twk208-cli.1.gz
    DEPENDS ${_gen}/twk208-cli.1
    COMMENT "Compressing the manual page")
  add_custom_target(twk208_manpage ALL DEPENDS ${_gen}/twk208-cli.1.gz)
  install(FILES ${_gen}/twk208-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  install(FILES ${_gen}/twk208-cli.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# ---- the Debian package ----------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME twk208)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zelt")
set(CPACK_PACKAGE_CONTACT "TW-K208 memory editor developers <twk208@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "memory editor for TW-K208 marine VHF radios")
# The synopsis is the summary above; CPack indents the long description and
# marks its empty line as a paragraph break.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Reads the memory of a TW-K208 marine VHF transceiver over its cloning
cable, edits channel plans, weather and user channels, DSC IDs and
settings in sheets, saves and opens clone files, and writes the memory
back. Includes the editor (twk208), the command-line tool (twk208-cli)
and a radio simulator on a pseudo-terminal (twk208-radiosim).

The user must be in the group that owns the serial ports (dialout).")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The shared libraries the programs link give most dependencies
# (dpkg-shlibdeps); Qt's platform plugins are loaded at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET twk208)
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, hicolor-icon-theme")
endif()
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build.*/;/\\\\.git/")
include(CPack)
