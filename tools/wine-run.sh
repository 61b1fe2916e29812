#!/usr/bin/env bash
# Runs a Windows program under wine: wine-run.sh 32|64 PROGRAM [ARGS...]
# 64-bit programs go straight to the 64-bit loader; 32-bit ones through the
# 32-bit loader, which tools/enable-i386.sh makes runnable where the kernel has
# no 32-bit support.
bits=$1
shift
export WINEPREFIX="${WINEPREFIX:-$HOME/.wine-qo}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"
# Under qemu-i386, a small guest address space keeps wine's start-up address
# probing short; wine needs a little more than 2 GiB.
export QEMU_RESERVED_VA="${QEMU_RESERVED_VA:-0x82000000}"
if [ "$bits" = 64 ]; then
  exec /usr/lib/wine/wine64 "$@"
fi
exec /usr/lib/wine/wine "$@"
