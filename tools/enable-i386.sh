#!/usr/bin/env bash
# Makes 32-bit x86 programs (wine's 32-bit loader) runnable. Where the kernel
# cannot execute them, registers qemu-i386 for them through binfmt_misc.
# Idempotent; needs root for the registration.
set -euo pipefail
if /lib/ld-linux.so.2 --version >/dev/null 2>&1; then
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E "$0" "$@"
fi
command -v qemu-i386-static >/dev/null || {
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends qemu-user-static
}
bf=/proc/sys/fs/binfmt_misc
[ -e "$bf/register" ] || mount -t binfmt_misc binfmt_misc "$bf"
if [ ! -e "$bf/qo-i386" ]; then
  # ELF, 32-bit, little-endian, executable or shared object, machine 3 (i386).
  printf '%s' ':qo-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' > "$bf/register"
fi
/lib/ld-linux.so.2 --version >/dev/null 2>&1 || { echo "enable-i386: 32-bit programs still cannot run" >&2; exit 1; }
echo "enable-i386: 32-bit programs run through qemu-i386"
