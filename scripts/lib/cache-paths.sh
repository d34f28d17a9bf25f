# shellcheck shell=sh
# The variables are read by the scripts that source this.
# shellcheck disable=SC2034
# The folders the scripts keep between runs, and the names in them that the
# CMake toolchain files look for: their one home, sourced by the scripts and
# read by cmake/CachePaths.cmake for cmake/aarch64-debian.cmake and
# cmake/mingw-w64-x86_64.cmake. A line NAME=${NAME:-VALUE} may be set
# otherwise by the environment variable NAME; a line NAME=VALUE may not. A
# VALUE names an earlier NAME as ${NAME}, and holds no other expansion, so
# that CMake reads it as the shell does.
# Usage: . "$here/lib/cache-paths.sh"
# The Debian roots (scripts/roots/debian-root.sh).
KEYCOMPARE_ROOTS=${KEYCOMPARE_ROOTS:-/var/cache/keycompare/roots}
# The arm64 root there that the arm64 build compiles against
# (scripts/arm64-root.sh).
KEYCOMPARE_ARM64_SYSROOT_NAME=bookworm-arm64-sysroot
# The Windows toolchain (scripts/windows-toolchain.sh), and the folder in it
# that holds the current one.
KEYCOMPARE_WINDOWS_CACHE=${KEYCOMPARE_WINDOWS_CACHE:-/var/cache/keycompare/windows}
KEYCOMPARE_WINDOWS_CURRENT=${KEYCOMPARE_WINDOWS_CACHE}/current
