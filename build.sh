#!/usr/bin/env bash
# Installs what is missing, then builds every deliverable into dist/.
set -euo pipefail
. "$(dirname "$0")/tools/macos-sdk.sh"
cd "$(dirname "$0")"
tools/install-deps.sh

targets=(linux win64 win32)
# The Mac bundle, where QO_MACOS_SDK names an Apple SDK folder.
if qo_macos_sdk_found; then
  targets+=(macos-cross)
elif [ -n "${QO_MACOS_SDK:-}" ]; then
  echo "build.sh: no Mac bundle: QO_MACOS_SDK names no Apple SDK folder ($QO_MACOS_SDK has no System/Library/Frameworks)" >&2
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
