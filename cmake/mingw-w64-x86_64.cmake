# Cross-builds the Windows programs (64-bit) with Debian's MinGW-w64 compilers.
#
# The -posix compilers are the ones whose libstdc++ has std::thread and std::mutex (the -win32
# ones lack them). Everything is linked statically, libgcc, libstdc++ and winpthread included,
# so each program is one .exe that needs no DLL beside it.
#
# Libraries for the target (libjpeg, zlib, libspng, GoogleTest) come from a prefix that scripts/windows-deps.sh
# builds; list it in CMAKE_PREFIX_PATH. find_* calls search only the MinGW sysroot and those
# prefixes, never the host's /usr, so a Linux library can never be picked up by mistake.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(PIXANOTE_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${PIXANOTE_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${PIXANOTE_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${PIXANOTE_MINGW_TRIPLET}-windres)

# A prefix path that is not under a find root would be re-rooted below /usr/<triplet> and never
# found, so every prefix given on the command line or in the preset becomes a root of its own.
set(CMAKE_FIND_ROOT_PATH /usr/${PIXANOTE_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# Tests and gtest discovery run the .exe files under Wine. Debian's `wine` picks the 64-bit
# loader when no 32-bit Wine is installed; /usr/lib/wine/wine64 is that loader itself.
find_program(PIXANOTE_WINE NAMES wine wine64 PATHS /usr/lib/wine NO_CACHE)
if(PIXANOTE_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PIXANOTE_WINE})
endif()
