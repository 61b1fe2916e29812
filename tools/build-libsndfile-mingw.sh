#!/usr/bin/env bash
# Cross-builds a static libsndfile (WAV and the other built-in formats; no external
# codecs) for mingw-w64 from Debian's source package, with Debian's patches applied.
# Usage: build-libsndfile-mingw.sh TRIPLE PREFIX
set -euo pipefail
triple=$1
prefix=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cd "$work"
apt-get source --download-only libsndfile >/dev/null 2>&1 || true
dsc=$(ls libsndfile_*.dsc 2>/dev/null | head -n 1)
if [ -z "$dsc" ] || ! ls libsndfile_*.orig.tar.* >/dev/null 2>&1; then
  echo "build-libsndfile-mingw: could not download Debian's libsndfile source (is a deb-src line set? run tools/install-deps.sh)" >&2
  exit 1
fi
# Unpacking through dpkg-source applies Debian's security patches.
dpkg-source --no-check -x "$dsc" src >/dev/null

cflags="-O2"
[ "$triple" = i686-w64-mingw32 ] && cflags="$cflags -msse2 -mfpmath=sse"
cmake -S src -B build -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER="$triple-gcc-posix" \
  -DCMAKE_CXX_COMPILER="$triple-g++-posix" -DCMAKE_RC_COMPILER="$triple-windres" \
  -DCMAKE_FIND_ROOT_PATH="/usr/$triple" -DCMAKE_FIND_ROOT_PATH_MODE_PROGRAM=NEVER \
  -DCMAKE_FIND_ROOT_PATH_MODE_LIBRARY=ONLY -DCMAKE_FIND_ROOT_PATH_MODE_INCLUDE=ONLY \
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_INSTALL_PREFIX="$prefix" \
  -DBUILD_SHARED_LIBS=OFF -DENABLE_EXTERNAL_LIBS=OFF -DENABLE_MPEG=OFF \
  -DBUILD_PROGRAMS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_REGTEST=OFF \
  -DENABLE_CPACK=OFF -DENABLE_PACKAGE_CONFIG=OFF -DINSTALL_PKGCONFIG_MODULE=OFF \
  -DINSTALL_MANPAGES=OFF -Wno-dev -Wno-deprecated >/dev/null
cmake --build build --target sndfile >/dev/null
cmake --install build >/dev/null
echo "build-libsndfile-mingw: $prefix/lib/libsndfile.a"
