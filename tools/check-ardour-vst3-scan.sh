#!/usr/bin/env bash
# Runs Ardour's VST 3 scanner on a bundle and checks what it recorded.
# Usage: check-ardour-vst3-scan.sh BUNDLE KEY=VALUE...
# Each KEY=VALUE must appear as an attribute of the VST3Info record in the
# scanner's cache file (uid, name, vendor, category, version, n_inputs, ...).
# The scanner exits 0 even when it refuses a module, so only the record counts.
set -uo pipefail
bundle=$1
shift
scanner=${QO_ARDOUR_VST3_SCANNER:-/usr/lib/ardour7/ardour-vst3-scanner}
cache=$(mktemp -d)
trap 'rm -rf "$cache"' EXIT

echo "LD_LIBRARY_PATH=/usr/lib/ardour7 $scanner -f -v $bundle"
XDG_CACHE_HOME=$cache LD_LIBRARY_PATH=/usr/lib/ardour7${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH} \
  "$scanner" -f -v "$bundle" 2>&1
record=$(find "$cache" -name '*.v3i' -exec grep -h '<VST3Info ' {} + 2>/dev/null)
if [ -z "$record" ]; then
  echo "FAIL  the scanner recorded no plug-in"
  exit 1
fi
echo "record: $record"
failed=0
for expected in "$@"; do
  key=${expected%%=*}
  value=${expected#*=}
  if grep -qF " $key=\"$value\"" <<<"$record"; then
    echo "PASS  $key=\"$value\""
  else
    echo "FAIL  $key is not \"$value\""
    failed=1
  fi
done
exit $failed
