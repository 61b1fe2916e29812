#!/usr/bin/env bash
# Builds libpng and FreeType for the macOS bundle from Debian's source packages:
# each slice at its oldest macOS (x86_64 10.13, arm64 11.0) with the macOS cross
# toolchain, joined into universal static archives under ROOT/usr/local, where
# Homebrew puts them on an Intel Mac. zlib is the SDK's.
# Usage: build-macos-libs.sh TOOLCHAIN SYSROOT SOURCES ROOT
set -euo pipefail
toolchain=$1 sysroot=$2 sources=$3 root=$4
here=$(cd "$(dirname "$0")" && pwd)
lipo=/usr/lib/llvm-16/bin/llvm-lipo
work=$root.work

"$here/fetch-debian-source.sh" libpng1.6 "$sources/libpng1.6"
"$here/fetch-debian-source.sh" freetype "$sources/freetype"
rm -rf "$root" "$work"

# One library of one slice, configured, built and installed into its stage.
build() {
  local name=$1 arch=$2 macos=$3 stage=$4
  shift 4
  cmake -S "$sources/$name" -B "$work/$arch/$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_OSX_SYSROOT="$sysroot" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_OSX_ARCHITECTURES="$arch" \
    -DCMAKE_OSX_DEPLOYMENT_TARGET="$macos" -DCMAKE_INSTALL_PREFIX=/usr/local \
    -DCMAKE_FIND_ROOT_PATH="$stage" -DBUILD_SHARED_LIBS=OFF "$@" >"$work/$arch/$name.log" 2>&1 ||
    { cat "$work/$arch/$name.log" >&2; return 1; }
  cmake --build "$work/$arch/$name" >>"$work/$arch/$name.log" 2>&1 ||
    { tail -n 40 "$work/$arch/$name.log" >&2; return 1; }
  DESTDIR=$stage cmake --install "$work/$arch/$name" >/dev/null
}

for slice in x86_64:10.13 arm64:11.0; do
  arch=${slice%%:*}
  macos=${slice#*:}
  stage=$work/$arch/stage
  mkdir -p "$work/$arch"
  echo "build-macos-libs: libpng and FreeType for $arch (macOS $macos)"
  build libpng1.6 "$arch" "$macos" "$stage" -DPNG_SHARED=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  build freetype "$arch" "$macos" "$stage" -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
done

# The headers and descriptions of one slice; every archive joined from both.
mkdir -p "$root"
cp -a "$work/x86_64/stage/." "$root/"
for archive in "$root"/usr/local/lib/*.a; do
  [ -L "$archive" ] && continue
  name=${archive#"$root"/}
  "$lipo" -create "$work/x86_64/stage/$name" "$work/arm64/stage/$name" -output "$archive"
done
# The SDK's zlib for pkg-config, as Homebrew's pkg-config describes the system's.
cat >"$root/usr/local/lib/pkgconfig/zlib.pc" <<'EOF'
Name: zlib
Description: the system's zlib
Version: 1.2.11
Libs: -lz
Cflags:
EOF
rm -rf "$work"
