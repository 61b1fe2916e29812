#!/usr/bin/env bash
# Times our block processor against two peer stereo delays from Debian, the
# Calf Vintage Delay and the LSP Artistic Delay (stereo), both run by lilv's
# lv2bench, at 48 kHz in 512-frame blocks over the same number of frames, on
# their default settings with a silent input (wall-clock time, as lv2bench
# measures). All three run pinned to one core, interleaved run by run; the
# figures are medians of RUNS runs. Prints each time per frame, our ratio to
# each peer, and our time for the heaviest factory preset on noise (processor
# time, which a busy machine disturbs less; no peer is timed on that preset).
# Ours runs as hosts run it, with its editor made (the input meter shows each
# frame), and bare, without an editor.
#
# usage: tools/bench-vs-peer.sh [BUILD_DIR [FRAMES [RUNS [CPU]]]]
#   BUILD_DIR  the linux build to time (build/linux)
#   FRAMES     frames per run, a whole number of 512-frame blocks (4800000)
#   RUNS       runs of each, at least 5 (9)
#   CPU        the core to run on, one this process may run on (the last of them)
# A wrong argument is one line on standard error, with exit status 2.
set -euo pipefail
usage() { awk 'NR > 1 && !/^#/ { exit } NR > 1 { sub(/^# ?/, ""); print }' "$0"; }
fail_usage() { echo "bench-vs-peer: $1 (--help)" >&2; exit 2; }
case ${1:-} in
  -h | --help) usage; exit 0 ;;
  -*) fail_usage "unknown option $1" ;;
esac
(( $# <= 4 )) || fail_usage "at most 4 arguments: BUILD_DIR FRAMES RUNS CPU"
# A whole number of at least $3, by the name $1 and the value $2.
whole() { [[ $2 =~ ^[0-9]+$ ]] && (( 10#$2 >= $3 )) || fail_usage "$1 is $2, not a whole number of at least $3"; }
block=512
# The cores this process may run on, in order; taskset refuses any other.
cores=$(python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)))')
build=${1:-build/linux}
frames=${2:-4800000}
runs=${3:-9}
cpu=${4:-${cores##* }}
whole FRAMES "$frames" "$block"
# Both benches run whole blocks only; the figures divide by FRAMES.
(( 10#$frames % block == 0 )) || fail_usage "FRAMES is $frames, not a whole number of $block-frame blocks"
whole RUNS "$runs" 5
whole CPU "$cpu" 0
# Compared as text, leading zeros dropped: arithmetic would wrap a long number.
core=${cpu#"${cpu%%[!0]*}"}
[[ " $cores " == *" ${core:-0} "* ]] || fail_usage "CPU is $cpu, not one of the cores this process may run on: $cores"
frames=$((10#$frames)) runs=$((10#$runs)) cpu=${core:-0}
cd "$(dirname "$0")/.."
calf=http://calf.sourceforge.net/plugins/VintageDelay
lsp=http://lsp-plug.in/plugins/lv2/art_delay_stereo
ours=$build/bench/qo_effect_bench

for tool in lv2bench lv2ls taskset; do
  command -v "$tool" >/dev/null || { echo "bench-vs-peer: $tool missing (tools/install-deps.sh)" >&2; exit 1; }
done
installed=$(lv2ls)
for uri in "$calf" "$lsp"; do
  grep -qx "$uri" <<<"$installed" || { echo "bench-vs-peer: $uri missing (tools/install-deps.sh)" >&2; exit 1; }
done
[ -x "$ours" ] || { echo "bench-vs-peer: build $ours first (cmake --build --preset linux)" >&2; exit 1; }

# Seconds for the frames of one bench case: real_time (wall clock) or cpu_time.
ours_seconds() {
  taskset -c "$cpu" "$ours" --frames="$frames" --benchmark_filter="^$1(/|$)" --benchmark_format=json ${3:-} |
    python3 -c 'import json,sys; b=json.load(sys.stdin)["benchmarks"][0]; print(b[sys.argv[1]]*1e-9*b["iterations"])' "$2"
}
peer_seconds() {
  taskset -c "$cpu" lv2bench -b "$block" -n "$frames" "$1" | awk -v uri="$1" '$NF == uri { print $(NF-1) }'
}

ours_times=() bare_times=() heavy_times=() heavy_bare_times=() calf_times=() lsp_times=()
for _ in $(seq "$runs"); do
  ours_times+=("$(ours_seconds defaults_silence real_time)")
  bare_times+=("$(ours_seconds defaults_silence real_time --no-editor)")
  calf_times+=("$(peer_seconds "$calf")")
  lsp_times+=("$(peer_seconds "$lsp")")
  heavy_times+=("$(ours_seconds bouncing_robot_noise cpu_time)")
  heavy_bare_times+=("$(ours_seconds bouncing_robot_noise cpu_time --no-editor)")
done

python3 - "$frames" "$block" "$cpu" "${ours_times[*]}" "${bare_times[*]}" "${calf_times[*]}" "${lsp_times[*]}" \
  "${heavy_times[*]}" "${heavy_bare_times[*]}" <<'PY'
import os, statistics, sys
frames, block, cpu = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
ours, bare, calf, lsp, heavy, heavy_bare = (statistics.median(float(t) for t in a.split()) for a in sys.argv[4:10])
runs = len(sys.argv[4].split())
ns = lambda seconds: seconds / frames * 1e9
print("frames %d, block %d, 48 kHz, cpu %s, medians of %d interleaved runs, load average %.1f"
      % (frames, block, cpu, runs, os.getloadavg()[0]))
print("QuorlaOrvane (defaults, silence):        %7.2f ns/frame, bare %.2f" % (ns(ours), ns(bare)))
print("Calf Vintage Delay (lv2bench):           %7.2f ns/frame" % ns(calf))
print("LSP Artistic Delay stereo (lv2bench):    %7.2f ns/frame" % ns(lsp))
print("ratio ours/Calf: %.3f, bare %.3f" % (ours / calf, bare / calf))
print("ratio ours/LSP:  %.3f, bare %.3f" % (ours / lsp, bare / lsp))
print("QuorlaOrvane \"Bouncing Robot\" on noise: %7.2f ns/frame, bare %.2f (processor time)" % (ns(heavy), ns(heavy_bare)))
PY
