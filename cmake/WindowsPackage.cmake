# The editor on Windows: a window program without a console, deployed with
# windeployqt and packed into an installer by CPack (NSIS by default, WiX
# with `cpack -G WIX`). Everything lies in one folder, as in build/bin: the
# two programs, the Qt libraries and plugins windeployqt puts beside them,
# and the resources, which the programs find beside themselves.
#
#   cmake -S . -B build -G Ninja -DCMAKE_PREFIX_PATH=C:/Qt/6.x/mingw_64
#   cmake --build build
#   cmake --install build --prefix C:/TW-K208   (or: cd build && cpack)
#
# Included instead of Install.cmake when building for Windows. The settings
# are the registry key HKEY_CURRENT_USER\Software\Zelt\TW-K208 (QSettings'
# native format), so the installer writes nothing there. Without Qt (the
# cross-build) only the command-line tool and the resources are installed.

# Each program's icon and version facts, as Windows resources.
function(twk208_windows_resources target description)
  set(TWK208_RC_NAME ${target})
  set(TWK208_RC_FILENAME ${target}.exe)
  set(TWK208_RC_DESCRIPTION "${description}")
  set(TWK208_RC_ICON ${CMAKE_SOURCE_DIR}/packaging/windows/twk208.ico)
  set(_rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/program.rc.in ${_rc} @ONLY)
  target_sources(${target} PRIVATE ${_rc})
  set_source_files_properties(${_rc} TARGET_DIRECTORY ${target}
                              PROPERTIES OBJECT_DEPENDS ${TWK208_RC_ICON})
endfunction()
twk208_windows_resources(twk208-cli "TW-K208 command-line tool")
if(TARGET twk208)
  twk208_windows_resources(twk208 "TW-K208 memory editor")
endif()

install(TARGETS twk208-cli RUNTIME DESTINATION . COMPONENT editor)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION . COMPONENT editor)

if(TARGET twk208)
  set_target_properties(twk208 PROPERTIES WIN32_EXECUTABLE ON)
  install(TARGETS twk208 RUNTIME DESTINATION . COMPONENT editor)

  # The compiler's runtime beside the programs: the MSVC one through CMake,
  # MinGW's through windeployqt.
  if(MSVC)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
    set(CMAKE_INSTALL_SYSTEM_RUNTIME_COMPONENT editor)
    include(InstallRequiredSystemLibraries)
    set(_runtime --no-compiler-runtime)
  else()
    set(_runtime --compiler-runtime)
  endif()

  # windeployqt: the Qt libraries and the platform and style plugins, into the
  # installed folder.
  if(TARGET Qt6::windeployqt)
    set(_windeployqt "$<TARGET_FILE:Qt6::windeployqt>")
  else()
    find_program(TWK208_WINDEPLOYQT windeployqt HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}"
                 REQUIRED)
    set(_windeployqt "${TWK208_WINDEPLOYQT}")
  endif()
  install(CODE "
    execute_process(
      COMMAND \"${_windeployqt}\" --no-translations ${_runtime}
              --dir \"\${CMAKE_INSTALL_PREFIX}\" \"\${CMAKE_INSTALL_PREFIX}/twk208.exe\"
      COMMAND_ERROR_IS_FATAL ANY)
    " COMPONENT editor)
endif()

set(CPACK_PACKAGE_NAME "TW-K208")
set(CPACK_PACKAGE_VENDOR "Zelt")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "TW-K208 memory editor")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY "TW-K208")
# One Start menu entry, for the editor (the command-line tool is used from a
# console, where it is found in the installation folder).
set(CPACK_PACKAGE_EXECUTABLES "twk208" "TW-K208 memory editor")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_NSIS_DISPLAY_NAME "TW-K208 memory editor")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_INSTALLED_ICON_NAME "twk208.exe")
# Fixed for good: later installers of the editor replace this one.
set(CPACK_WIX_UPGRADE_GUID "6E0B6F0C-5D0B-4C5B-9F2A-2A7F0E2C1D08")
set(CPACK_WIX_PROGRAM_MENU_FOLDER "TW-K208")
# No file association: the editor takes no file on its command line.
if(NOT CPACK_GENERATOR)
  set(CPACK_GENERATOR NSIS)
endif()
include(CPack)
