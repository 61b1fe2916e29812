#!/usr/bin/env bash
# Installs every Debian package the build and the tests need, when missing.
# Idempotent; run as root (or it re-runs itself through sudo).
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
  exec sudo -E "$0" "$@"
fi

packages=(
  build-essential cmake ninja-build pkg-config python3 python3-pil git ca-certificates dpkg-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev zsh
  libpng-dev zlib1g-dev libfreetype-dev libfontconfig-dev fonts-liberation
  libsndfile1-dev locales
  clang libc++-dev libc++abi-dev googletest
  clang-16 lld-16 llvm-16
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix libz-mingw-w64-dev
  wine wine64 wine32:i386 xvfb xauth x11-utils qemu-user-static
  g++-aarch64-linux-gnu libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64 libpng-dev:arm64
  zlib1g-dev:arm64 libfreetype-dev:arm64 libfontconfig-dev:arm64 libsndfile1-dev:arm64
  gobjc++ libgnustep-gui-dev libgnustep-base-dev gnustep-base-runtime gnustep-back0.29-cairo libx11-dev
  ardour
  lilv-utils calf-plugins lsp-plugins-lv2
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# Wine's 32-bit half, and the libraries of the arm64 target (Multi-Arch: same,
# so they install beside the amd64 ones).
for arch in i386 arm64; do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    dpkg --add-architecture "$arch"
    need_update=1
  fi
done

# The mingw libpng is built from Debian's source package, which needs a deb-src line.
if ! grep -rqs '^Types:.*deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
      > /etc/apt/sources.list.d/qo-deb-src.sources
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/qo-deb-src.list
  fi
  need_update=1
fi

if [ "${#missing[@]}" -eq 0 ] && [ -z "${need_update:-}" ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
