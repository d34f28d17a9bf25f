#!/bin/sh
# Checks that install-deps.sh installs every tool the stages call, as it
# would on a machine where nothing else was installed: each tool's package
# must be one its group names or one they depend on (Recommends do not
# count, since install-deps.sh installs without them), and the tool must be
# there now. A tool this machine has only from earlier work fails too, with
# the package to add to the group. run-tests.sh runs it before any stage.
# Usage: check-deps.sh [GROUP...]   (the groups install-deps.sh installs by
# default when none is named)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
arch=$(dpkg --print-architecture)

# The tools each group is for, as TOOL:PACKAGE, beyond Debian's essential
# ones. A tool called by another program counts as much as one the scripts
# call: mmdebstrap needs arch-test for a root of another architecture. A
# tool off the PATH is named by its path.
tools_of() {
    case $1 in
        build) echo cmake:cmake ninja:ninja-build g++:g++ pkg-config:pkgconf dpkg-shlibdeps:dpkg-dev ;;
        tests) echo Xvfb:xvfb xdotool:xdotool xwininfo:x11-utils xprop:x11-utils xmessage:x11-utils xclip:xclip newuidmap:uidmap \
            import:imagemagick convert:imagemagick openbox:openbox weston:weston orca:orca \
            dbus-run-session:dbus-daemon dbus-send:dbus-bin dbus-monitor:dbus-bin python3:python3 \
            appstreamcli:appstream desktop-file-validate:desktop-file-utils ps:procps pgrep:procps \
            parallel:parallel munged:munge mungekey:munge slurmctld:slurmctld slurmd:slurmd sbatch:slurm-client \
            ip:iproute2 ;;
        sanitizers) echo clang:clang ;;
        packaging) echo file:file lintian:lintian faketime:faketime mmdebstrap:mmdebstrap ;;
        foreign) echo qemu-aarch64-static:qemu-user-static aarch64-linux-gnu-g++:g++-aarch64-linux-gnu \
            ninja:ninja-build arch-test:arch-test ;;
        windows) echo x86_64-w64-mingw32-g++-posix:g++-mingw-w64-x86-64-posix \
            x86_64-w64-mingw32-objdump:binutils-mingw-w64-x86-64 wine:wine /usr/lib/wine/wine64:wine64 makensis:nsis \
            rsvg-convert:librsvg2-bin wrestool:icoutils icotool:icoutils xmllint:libxml2-utils \
            osslsigncode:osslsigncode openssl:openssl faketime:faketime xz:xz-utils ;;
    esac
}

default_groups="build tests sanitizers packaging"
[ "$arch" = amd64 ] && default_groups="$default_groups foreign windows"
status=0
for group in ${*:-$default_groups}; do
    # shellcheck disable=SC2046
    reached=$(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
        --no-replaces --no-enhances $("$here/install-deps.sh" --packages "$group") 2>/dev/null |
        sed -n 's/^\([^ <].*\)$/\1/p')
    for entry in $(tools_of "$group"); do
        tool=${entry%%:*}
        package=${entry#*:}
        if ! printf '%s\n' "$reached" | grep -qx "$package"; then
            echo "check-deps.sh: install-deps.sh's $group group does not install $package, which has $tool: add it to the group" >&2
            status=1
        elif ! command -v "$tool" >/dev/null 2>&1; then
            echo "check-deps.sh: $tool is missing (Debian package $package): run scripts/install-deps.sh $group" >&2
            status=1
        fi
    done
done
[ "$status" -eq 0 ] && echo "check-deps.sh: every tool of the groups ${*:-$default_groups} is installed by install-deps.sh"
exit "$status"
