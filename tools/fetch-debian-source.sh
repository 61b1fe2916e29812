#!/usr/bin/env bash
# Downloads Debian's source package PACKAGE and unpacks its upstream tarball
# into DEST (once). Usage: fetch-debian-source.sh PACKAGE DEST
set -euo pipefail
package=$1
dest=$(realpath -m "$2")
[ -f "$dest/.unpacked" ] && exit 0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# The orig tarball arrives even when a security patch file is missing: check for it, not the exit code.
apt-get source --download-only "$package" >/dev/null 2>&1 || true
tarball=$(ls "${package}"_*.orig.tar.* 2>/dev/null | head -n 1)
if [ -z "$tarball" ]; then
  echo "fetch-debian-source: could not download Debian's $package source (is a deb-src line set? run tools/install-deps.sh)" >&2
  exit 1
fi
rm -rf "$dest"
mkdir -p "$dest"
tar xf "$tarball" -C "$dest" --strip-components=1
touch "$dest/.unpacked"
