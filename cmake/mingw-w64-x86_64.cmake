# Cross-build for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64-posix).
#   cmake -S . -B build-win -G Ninja --toolchain cmake/mingw-w64-x86_64.cmake
# The POSIX thread model is needed for std::thread and std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TWK208_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TWK208_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TWK208_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${TWK208_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${TWK208_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Self-contained executables: no MinGW runtime DLLs to ship beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
# ctest runs the test programs under Wine when it is installed.
find_program(TWK208_WINE wine)
if(TWK208_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TWK208_WINE})
endif()
