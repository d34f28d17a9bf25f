#!/bin/sh
# Builds, or reuses from the cache, what the Windows build links: a static Qt
# of the same version as the machine's qt6-base, Highway and GoogleTest, all
# for x86_64-w64-mingw32 with Debian's MinGW-w64, each from Debian's own
# source package of the version the machine has installed. Each one lands
# in a folder of the cache keyed by its version, its options, the compiler and
# the compiler, so a change of any of them builds it anew and nothing else
# (compile flags therefore belong in the options here, not in the toolchain
# file).
# The folder "current" then points at the three, for cmake/mingw-w64-x86_64.cmake.
# Prints how long each took. With --check it builds nothing and tells by its
# status whether all three are built and current. When all three are, it
# changes nothing; otherwise building needs root, for the cache: started by
# another user, it runs itself again through sudo then.
# Usage: windows-toolchain.sh [--check]
set -eu
check=no
[ "${1:-}" = --check ] && check=yes
here=$(cd "$(dirname "$0")" && pwd)
toolchain="$here/../cmake/mingw-w64-x86_64.cmake"
. "$here/lib/cache-paths.sh"
cache=$KEYCOMPARE_WINDOWS_CACHE
current=$KEYCOMPARE_WINDOWS_CURRENT
jobs=$(nproc)

compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null) || { [ "$check" = no ] && echo "no MinGW-w64 compiler" >&2; exit 1; }
# Aligned vector moves of stack spills fault on MinGW-w64, whose GCC does not
# align the stack beyond 16 bytes for AVX registers; the assembler makes them
# unaligned, which costs nothing on processors that have AVX. Highway's
# headers are compiled into the project's kernel with the same flag (see
# CMakeLists.txt); Qt's AVX2 code (qdrawhelper_avx2.cpp) has no such moves in
# this build, as its disassembly shows, and is built as Qt ships it.
vector_flags="-Wa,-muse-unaligned-vector-move"

# Qt Core, Gui, Widgets and Test with the Windows, offscreen and minimal
# platform plugins, small and quick to build: optimised for size, without
# the modules, widgets and Gui features the program does not use (item
# widgets, completers, style sheets, Markdown, PDF, the GIF and ICO
# readers), and without the Direct2D platform plugin (Direct 2D 1.1), which
# would build the Windows plugin a second time; Direct 2D itself stays,
# since Qt 6.4's Windows plugin needs the DirectWrite font database that
# comes with it. Menus stay for the text views' context menus, and HarfBuzz
# for shaping names in scripts that need it, in the error box and the
# caption. Qt 6.4.2 does not build without main windows, menu bars
# (widgets/compat/removed_api.cpp includes their headers) or table views
# (the Windows Vista style casts to QTableView), so they stay too. Without
# its built-in MIME database (GPL-2.0-or-later data) Qt reads the system's,
# which Windows does not have; nothing in the program looks up MIME types.
# Debian's source lacks wintab, hence no tablet events.
qt_options="-xplatform win32-g++ -static -static-runtime -release -optimize-size -nomake examples -nomake tests
 -no-opengl -no-dbus -no-icu -no-zstd -no-pkg-config -no-openssl -no-fontconfig -no-libjpeg
 -qt-libpng -qt-zlib -qt-pcre -qt-freetype -qt-harfbuzz -no-feature-sql -no-feature-network
 -no-feature-xml -no-feature-concurrent -no-feature-printsupport -no-feature-tabletevent
 -no-feature-vulkan -no-feature-direct2d1_1 -no-feature-graphicsview -no-feature-mdiarea
 -no-feature-calendarwidget -no-feature-colordialog -no-feature-fontdialog -no-feature-wizard
 -no-feature-textodfwriter -no-feature-mimetype-database -no-feature-tablewidget
 -no-feature-treewidget -no-feature-listwidget -no-feature-completer
 -no-feature-style-stylesheet -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
 -no-feature-pdf -no-feature-gif -no-feature-ico"
hwy_options="-DCMAKE_CXX_FLAGS=$vector_flags -DBUILD_SHARED_LIBS=OFF -DHWY_ENABLE_TESTS=OFF -DHWY_ENABLE_EXAMPLES=OFF -DHWY_ENABLE_CONTRIB=OFF -DHWY_ENABLE_INSTALL=ON"
gtest_options="-DCMAKE_CXX_FLAGS=$vector_flags -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON"

source_version() {
    dpkg-query -W -f='${source:Version}' "$1"
}

# The cache folder of one component: its name, version and a digest of all
# that decides its build.
keyed() {
    digest=$(printf '%s\n' "$@" "$compiler" | sha256sum | cut -c1-12)
    echo "$cache/$1-$2-$digest"
}

# Builds one component into its keyed folder unless it is there already.
# Usage: component NAME SOURCE-PACKAGE VERSION BUILD-FUNCTION OPTIONS
component() {
    name=$1 package=$2 version=$3 build=$4 options=$5
    prefix=$(keyed "$name" "$version" "$options")
    if [ "$check" = yes ]; then
        [ -f "$prefix/.complete" ] && [ "$(readlink "$current/$name")" = "$prefix" ] || exit 1
        return 0
    fi
    if [ -f "$prefix/.complete" ]; then
        echo "windows toolchain: $name $version reused from $prefix"
    else
        started=$(date +%s)
        work="$cache/work/$name"
        rm -rf "$prefix" "$work"
        mkdir -p "$work"
        log="$cache/$name.log"
        src=$("$here/debian-source.sh" "$package" "$version" "$work/source")
        if ! "$build" "$src" "$work/build" "$prefix" "$options" >"$log" 2>&1; then
            tail -n 40 "$log" >&2
            echo "windows toolchain: building $name failed; the whole log is $log" >&2
            exit 1
        fi
        rm -rf "$work"
        # What the packages' licence notes name: the exact source and options.
        echo "$version" >"$prefix/source-version.txt"
        echo "$options" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//' >"$prefix/build-options.txt"
        touch "$prefix/.complete"
        echo "windows toolchain: $name $version built in $(($(date +%s) - started)) s into $prefix"
    fi
    ln -sfn "$prefix" "$cache/next/$name"
}

# The build functions run as the condition of an if, where the shell does
# not stop at a failed command: each step runs only when the one before it
# succeeded, and the function's status is that of the first that failed.
build_qt() (
    src=$1 build=$2 prefix=$3 options=$4
    mkdir -p "$build" && cd "$build" &&
    # shellcheck disable=SC2086
    "$src/configure" -prefix "$prefix" $options -qt-host-path /usr -- -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$(uname -m)-linux-gnu/cmake" &&
    cmake --build . --parallel "$jobs" &&
    cmake --install . &&
    # Qt's own licences, and the records from which the Windows build names
    # the parts of Qt linked into the executable, with their licences.
    mkdir -p "$prefix/share/licenses/qt" &&
    cp "$src/LICENSES/LGPL-3.0-only.txt" "$src/LICENSES/GPL-3.0-only.txt" "$prefix/share/licenses/qt/" &&
    "$here/qt-provenance.sh" . "$src" "$prefix/share/qt-provenance"
)

build_cmake_project() (
    src=$1 build=$2 prefix=$3 options=$4
    # shellcheck disable=SC2086
    cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" $options &&
    cmake --build "$build" --parallel "$jobs" &&
    cmake --install "$build" &&
    mkdir -p "$prefix/share/licenses" &&
    cp "$src/LICENSE" "$prefix/share/licenses/"
)

if [ "$check" = no ]; then
    if "$0" --check; then
        echo "windows toolchain: Qt, Highway and GoogleTest built and current in $current"
        exit 0
    fi
    [ "$(id -u)" -eq 0 ] || exec "$here/lib/as-root.sh" "$0"
    rm -rf "$cache/next"
    mkdir -p "$cache/next"
fi
component qt qt6-base "$(source_version qt6-base-dev)" build_qt "$qt_options"
component hwy highway "$(source_version libhwy-dev)" build_cmake_project "$hwy_options"
component gtest googletest "$(source_version libgtest-dev)" build_cmake_project "$gtest_options"
[ "$check" = yes ] && exit 0
rm -rf "$current"
mv "$cache/next" "$current"
rmdir "$cache/work" 2>/dev/null || true
