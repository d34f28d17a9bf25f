#!/bin/sh
# Checks that the named programs are installed and, for each one that is
# not, says so with the Debian package that has it, so that a display test
# stops at the real cause and not later at a window it could not find.
# Usage: require-tools.sh PROGRAM...   (fails if any is missing)
set -eu
status=0
for tool in "$@"; do
    command -v "$tool" >/dev/null 2>&1 && continue
    case $tool in
        Xvfb) package=xvfb ;;
        xwininfo | xprop) package=x11-utils ;;
        import | convert) package=imagemagick ;;
        strings) package=binutils ;;
        wrestool) package=icoutils ;;
        xmllint) package=libxml2-utils ;;
        dbus-run-session) package=dbus-daemon ;;
        dbus-send | dbus-monitor) package=dbus-bin ;;
        newuidmap | newgidmap) package=uidmap ;;
        unshare | setpriv) package=util-linux ;;
        munged | mungekey) package=munge ;;
        sbatch | squeue | sinfo | scontrol) package=slurm-client ;;
        ip) package=iproute2 ;;
        *) package=$tool ;;
    esac
    echo "missing tool: $tool (Debian package $package; scripts/install-deps.sh installs it)" >&2
    status=1
done
exit "$status"
