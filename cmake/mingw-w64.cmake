# Cross-builds the Windows programs with MinGW-w64 (POSIX threads), x86-64
# unless a toolchain file that includes this one named another target first.
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
#   cmake -S . -B build-win32 -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-i686.cmake
# Every program is linked statically so that it needs no DLL beyond those of
# Windows itself; tests run through Wine.
set(CMAKE_SYSTEM_NAME Windows)
if(NOT QUARNET_MINGW_PREFIX)
  set(CMAKE_SYSTEM_PROCESSOR x86_64)
  set(QUARNET_MINGW_PREFIX x86_64-w64-mingw32)
endif()

set(CMAKE_C_COMPILER ${QUARNET_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUARNET_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${QUARNET_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${QUARNET_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
