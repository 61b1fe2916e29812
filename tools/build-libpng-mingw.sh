#!/usr/bin/env bash
# Cross-builds a static libpng for mingw-w64 from Debian's source package,
# against Debian's mingw zlib. Usage: build-libpng-mingw.sh TRIPLE PREFIX
set -euo pipefail
triple=$1
prefix=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$work"
# The orig tarball arrives even when a security patch file is missing: check for it, not the exit code.
apt-get source --download-only libpng1.6 >/dev/null 2>&1 || true
tarball=$(ls libpng1.6_*.orig.tar.* 2>/dev/null | head -n 1)
if [ -z "$tarball" ]; then
  echo "build-libpng-mingw: could not download Debian's libpng1.6 source (is a deb-src line set? run tools/install-deps.sh)" >&2
  exit 1
fi
tar xf "$tarball"
cd libpng-*/

cflags="-O2"
[ "$triple" = i686-w64-mingw32 ] && cflags="$cflags -msse2 -mfpmath=sse"
./configure --host="$triple" --prefix="$prefix" --disable-shared --enable-static \
  CC="$triple-gcc-posix" CFLAGS="$cflags" \
  CPPFLAGS="-I/usr/$triple/include" LDFLAGS="-L/usr/$triple/lib" >/dev/null
make -j"$(nproc)" libpng16.la >/dev/null
make install-libLTLIBRARIES install-pkgincludeHEADERS install-nodist_pkgincludeHEADERS >/dev/null
# Headers go to include/libpng16; offer the usual names too.
for h in png.h pngconf.h pnglibconf.h; do
  ln -sf "libpng16/$h" "$prefix/include/$h"
done
echo "build-libpng-mingw: $prefix/lib/libpng16.a"
