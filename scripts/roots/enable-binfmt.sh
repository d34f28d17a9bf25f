#!/bin/sh
# Lets this machine run programs of a foreign architecture (arm64: qemu's
# aarch64 emulator) by registering qemu-user with binfmt_misc, with the F
# flag so that the emulator also serves inside chroots.
# Usage: enable-binfmt.sh ARCH   (as root)
set -eu
case $1 in
    arm64) qemu=aarch64 ;;
    *) echo "no emulator known for $1" >&2; exit 1 ;;
esac
binfmt=/proc/sys/fs/binfmt_misc
[ -e "$binfmt/register" ] || mount -t binfmt_misc binfmt_misc "$binfmt"
if [ ! -e "$binfmt/qemu-$qemu" ]; then
    # The magic and mask of an ELF64 little-endian executable for AArch64, as
    # qemu-user-static's own binfmt description gives them.
    magic='\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00'
    mask='\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff'
    printf ':qemu-%s:M::%s:%s:/usr/bin/qemu-%s-static:F\n' "$qemu" "$magic" "$mask" "$qemu" >"$binfmt/register"
fi
