#!/bin/sh
# Installs what building, running and testing Key Compare needs on Debian 12.
# Run as root (or through sudo); packages already present are left as they are.
set -eu
packages="cmake g++ make qt6-base-dev libgl-dev libgtest-dev fonts-liberation xvfb xdotool x11-utils xclip imagemagick clang libclang-rt-14-dev dpkg-dev debootstrap"
missing=""
for package in $packages; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing="$missing $package"
done
if [ -n "$missing" ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi
