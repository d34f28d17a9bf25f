# Cross build for arm64 Debian 12 on an x86-64 Debian machine, with the
# machine's cross compiler (g++-aarch64-linux-gnu, at native speed). The
# libraries it links and their headers are those of an arm64 Debian 12 root
# with the program's development packages: $KEYCOMPARE_ARM64_ROOT, or the one
# scripts/arm64-root.sh makes in the roots' cache (see CachePaths.cmake). The
# compiler's own C and C++ run-times are Debian's cross
# packages of the same glibc and GCC versions as the root's.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

include(${CMAKE_CURRENT_LIST_DIR}/CachePaths.cmake)
if(DEFINED ENV{KEYCOMPARE_ARM64_ROOT})
    set(KEYCOMPARE_ARM64_ROOT "$ENV{KEYCOMPARE_ARM64_ROOT}")
elseif(NOT KEYCOMPARE_ARM64_ROOT)
    set(KEYCOMPARE_ARM64_ROOT ${KEYCOMPARE_ROOTS}/${KEYCOMPARE_ARM64_SYSROOT_NAME})
endif()
if(NOT IS_DIRECTORY ${KEYCOMPARE_ARM64_ROOT}/usr/lib/aarch64-linux-gnu)
    message(FATAL_ERROR "no arm64 Debian root at ${KEYCOMPARE_ARM64_ROOT}: scripts/arm64-root.sh makes it")
endif()
# try_compile projects see the same root.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KEYCOMPARE_ARM64_ROOT)

set(CMAKE_FIND_ROOT_PATH ${KEYCOMPARE_ARM64_ROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${KEYCOMPARE_ARM64_ROOT})
set(ENV{PKG_CONFIG_LIBDIR} ${KEYCOMPARE_ARM64_ROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${KEYCOMPARE_ARM64_ROOT}/usr/share/pkgconfig)
# The linker finds the libraries that the root's libraries need in the root
# too; the executable names only those it links directly.
set(arm64_libraries ${KEYCOMPARE_ARM64_ROOT}/usr/lib/aarch64-linux-gnu)
add_link_options(-Wl,-rpath-link,${arm64_libraries})

# Qt's build tools (moc, rcc, uic) are the machine's own Qt of the same
# version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)

# Tests and tools built here run under qemu-user, which finds the root's
# libraries where the root has them; a run path into the root would name a
# folder of this machine.
find_program(KEYCOMPARE_QEMU qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KEYCOMPARE_QEMU} -L ${KEYCOMPARE_ARM64_ROOT})
set(CMAKE_SKIP_BUILD_RPATH ON)

# What Packaging.cmake makes the Debian package for: its architecture, and
# the root whose libraries its dependencies are read off against.
set(KEYCOMPARE_DEBIAN_ARCHITECTURE arm64)
set(KEYCOMPARE_DEBIAN_ROOT ${KEYCOMPARE_ARM64_ROOT})
