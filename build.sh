#!/usr/bin/env bash
# Installs what is missing, then builds every deliverable into dist/.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh

for target in linux win64 win32; do
  echo "== build $target"
  cmake --preset "$target" >/dev/null
  cmake --build --preset "$target"
  cmake --install "build/$target" --prefix dist >/dev/null
done
tools/install-user-bundle.sh
echo "deliverables in dist/:"
find dist -maxdepth 3 -mindepth 1 | sort | sed 's/^/  /'
