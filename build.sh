#!/usr/bin/env bash
# Installs what is missing, then builds every deliverable into dist/.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

targets=(linux win64 win32)
# The Mac bundle, where QO_MACOS_SDK names an Apple SDK folder.
if [ -n "${QO_MACOS_SDK:-}" ] && [ -d "$QO_MACOS_SDK/System/Library/Frameworks" ]; then
  export QO_MACOS_SDK=$(realpath "$QO_MACOS_SDK")
  targets+=(macos-cross)
fi

for target in "${targets[@]}"; do
  echo "== build $target"
  cmake --preset "$target" >/dev/null
  cmake --build --preset "$target"
  cmake --install "build/$target" --prefix dist >/dev/null
done
tools/install-user-bundle.sh
echo "deliverables in dist/:"
find dist -maxdepth 3 -mindepth 1 | sort | sed 's/^/  /'
