#!/usr/bin/env bash
# Installs the bundle of this system from dist/ where its hosts look for VST 3
# modules (~/.vst3 on Linux, ~/Library/Audio/Plug-Ins/VST3 on macOS); an earlier
# copy of the same bundle is replaced, and kept when dist/ holds none.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(uname)" = Darwin ]; then
  bundle=dist/macos/QuorlaOrvane.vst3
  binary=Contents/MacOS/QuorlaOrvane
  target="${HOME:?}/Library/Audio/Plug-Ins/VST3"
  how='build it as README.md says ("On a Mac")'
else
  bundle=dist/linux-x86_64/QuorlaOrvane.vst3
  binary=Contents/x86_64-linux/QuorlaOrvane.so
  target="${HOME:?}/.vst3"
  how="run ./build.sh"
fi
if [ ! -f "$bundle/$binary" ]; then
  echo "install-user-bundle: no $bundle; $how" >&2
  exit 1
fi
# The folder may not exist yet; cp would then take its name for the copy's.
mkdir -p "$target"
# Removed rather than copied over: cp -R writes a signed macOS binary into the
# old file in place, and macOS may then kill the next process that maps it.
rm -rf "$target/QuorlaOrvane.vst3"
cp -R "$bundle" "$target/"
echo "installed $target/QuorlaOrvane.vst3"
