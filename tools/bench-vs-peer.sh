#!/usr/bin/env bash
# Times our block processor and a peer stereo delay (Debian's Calf Vintage
# Delay, run by lilv's lv2bench) in the same run, at 48 kHz in 512-frame
# blocks over the same number of frames, and prints both times per frame
# (medians of wall-clock time, as lv2bench measures) and their ratio. Both are timed on their default settings with
# a silent input.
#   tools/bench-vs-peer.sh [BUILD_DIR] [FRAMES] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/linux}
frames=${2:-4800000}
runs=${3:-9}
block=512
peer=http://calf.sourceforge.net/plugins/VintageDelay
ours=$build/bench/qo_effect_bench

for tool in lv2bench lv2ls; do
  command -v "$tool" >/dev/null || { echo "bench-vs-peer: $tool missing (package lilv-utils)" >&2; exit 1; }
done
lv2ls | grep -qx "$peer" || { echo "bench-vs-peer: $peer missing (package calf-plugins)" >&2; exit 1; }
[ -x "$ours" ] || { echo "bench-vs-peer: build $ours first (cmake --build --preset linux)" >&2; exit 1; }

ours_times=()
peer_times=()
for _ in $(seq "$runs"); do
  # Alternate the two so that both see the same machine load.
  ours_times+=("$("$ours" --frames="$frames" --benchmark_filter='^defaults_silence' --benchmark_format=json |
    python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print(b["real_time"]*1e-9*b["iterations"])')")
  peer_times+=("$(lv2bench -b "$block" -n "$frames" "$peer" | awk -v uri="$peer" '$NF == uri { print $(NF-1) }')")
done

python3 - "$frames" "$block" "${ours_times[*]}" "${peer_times[*]}" <<'PY'
import statistics, sys
frames, block = int(sys.argv[1]), int(sys.argv[2])
ours = statistics.median(float(t) for t in sys.argv[3].split())
peer = statistics.median(float(t) for t in sys.argv[4].split())
print("frames %d, block %d, 48 kHz, medians of %d runs" % (frames, block, len(sys.argv[3].split())))
print("QuorlaOrvane (defaults, silence): %8.2f ns/frame" % (ours / frames * 1e9))
print("Calf Vintage Delay (lv2bench):    %8.2f ns/frame" % (peer / frames * 1e9))
print("ratio ours/peer: %.3f (%s)" % (ours / peer, "no slower" if ours <= peer else "slower"))
PY
