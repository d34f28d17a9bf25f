# Cross build for 64-bit Windows with Debian's MinGW-w64 (GCC, posix
# threads). The Qt, Highway and GoogleTest it links are the folders qt, hwy
# and gtest of the one that scripts/windows-toolchain.sh builds from Debian's
# source packages: $KEYCOMPARE_WINDOWS_PREFIX, or the one that script last
# made current in its cache (see CachePaths.cmake).
# Compile flags of those libraries are set in that script, whose cache is
# keyed by them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KEYCOMPARE_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KEYCOMPARE_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KEYCOMPARE_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${KEYCOMPARE_MINGW}-windres)

include(${CMAKE_CURRENT_LIST_DIR}/CachePaths.cmake)
if(DEFINED ENV{KEYCOMPARE_WINDOWS_PREFIX})
    set(KEYCOMPARE_WINDOWS_PREFIX "$ENV{KEYCOMPARE_WINDOWS_PREFIX}")
elseif(NOT KEYCOMPARE_WINDOWS_PREFIX)
    set(KEYCOMPARE_WINDOWS_PREFIX ${KEYCOMPARE_WINDOWS_CURRENT})
endif()
# try_compile projects see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KEYCOMPARE_WINDOWS_PREFIX)

set(CMAKE_PREFIX_PATH ${KEYCOMPARE_WINDOWS_PREFIX}/qt ${KEYCOMPARE_WINDOWS_PREFIX}/hwy ${KEYCOMPARE_WINDOWS_PREFIX}/gtest)
set(CMAKE_FIND_ROOT_PATH /usr/${KEYCOMPARE_MINGW} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's build tools (moc, rcc, uic) are the machine's own Qt of the same
# version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)

# Tests and tools built here run under Wine, in the project's own prefix.
get_filename_component(KEYCOMPARE_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../scripts/windows/wine-run.sh ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KEYCOMPARE_WINE_RUN})
