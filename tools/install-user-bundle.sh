#!/usr/bin/env bash
# Installs the Linux bundle from dist/ into ~/.vst3, where Linux hosts look for
# VST 3 modules; an earlier copy of the same bundle is replaced.
set -euo pipefail
cd "$(dirname "$0")/.."
bundle=dist/linux-x86_64/QuorlaOrvane.vst3
if [ ! -f "$bundle/Contents/x86_64-linux/QuorlaOrvane.so" ]; then
  echo "install-user-bundle: no $bundle; run ./build.sh" >&2
  exit 1
fi
target="${HOME:?}/.vst3"
mkdir -p "$target"
rm -rf "$target/QuorlaOrvane.vst3"
cp -R "$bundle" "$target/"
echo "installed $target/QuorlaOrvane.vst3"
