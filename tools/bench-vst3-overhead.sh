#!/usr/bin/env bash
# Cost of the VST 3 float32 process path over the effect's block processor alone.
# Usage: tools/bench-vst3-overhead.sh [RUNS]   (after a linux build; default 15 runs)
#        tools/bench-vst3-overhead.sh --instructions
# For the cases of bench/effect_bench.cpp it runs the effect's bench and
# `qo-host render --bench --float32` on the module at 48 kHz in 512-frame blocks
# with standard output sent to /dev/null, alternately, and keeps the best run of
# each: the machine is shared, and the best run is the one least disturbed.
# --instructions counts instead, under callgrind (valgrind), the instructions of
# the module's process calls and of the effect's block processor within them,
# in one render of 4 s per case and sample size: the same on a busy machine.
set -euo pipefail
cd "$(dirname "$0")/.."
count=false
if [ "${1:-}" = --instructions ]; then
  count=true
  command -v valgrind >/dev/null || { echo "valgrind is not installed: nothing counted" >&2; exit 1; }
  shift
fi
runs=${1:-15}
host=build/linux/hosts/qo-host/qo-host
module=build/linux/vst3/QuorlaOrvane.vst3
bench=build/linux/bench/qo_effect_bench
for f in "$host" "$bench" "$module"; do
  [ -e "$f" ] || { echo "missing $f: build the linux preset first" >&2; exit 1; }
done
pin=()
command -v taskset >/dev/null && pin=(taskset -c "$(( $(nproc) - 1 ))")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 20 s of stereo float32 input: silence, and the bench's noise (uniform, +-0.5).
seconds=20
$count && seconds=4
python3 - "$work" "$seconds" <<'PY'
import struct, sys
def noise(seed, n):
    out = []
    for _ in range(n):
        seed = (seed * 1664525 + 1013904223) & 0xFFFFFFFF
        out.append((seed - (1 << 32) if seed >= 1 << 31 else seed) / 2147483648.0 * 0.5)
    return out
def write(path, left, right, rate=48000):
    data = b''.join(struct.pack('<ff', l, r) for l, r in zip(left, right))
    fmt = struct.pack('<HHIIHH', 3, 2, rate, rate * 8, 8, 32)
    body = (b'WAVE' + b'fmt ' + struct.pack('<I', len(fmt)) + fmt + b'fact' + struct.pack('<II', 4, len(left)) +
            b'data' + struct.pack('<I', len(data)) + data)
    open(path, 'wb').write(b'RIFF' + struct.pack('<I', len(body)) + body)
n = 48000 * int(sys.argv[2])
write(sys.argv[1] + '/noise.wav', noise(1, n), noise(2, n))
write(sys.argv[1] + '/noise2.wav', noise(7, n), noise(8, n))
write(sys.argv[1] + '/silence.wav', [0.0] * n, [0.0] * n)
PY

cases() {
  cat <<'CASES'
defaults_silence|silence.wav|
vintage_lfo50_feedback87_noise|noise.wav|--param 9=50 --param 3=87 --param 4=87
vintage_off_noise|noise.wav|--param 10=0
bouncing_robot_noise|noise2.wav|--preset 1
CASES
}

# Inclusive instructions of the first function whose name matches $2 in the
# callgrind profile $1.
inclusive() {
  callgrind_annotate --inclusive=yes "$1" 2>/dev/null | grep -m1 -F "$2" | awk '{ gsub(",", "", $1); print $1 }'
}

if $count; then
  printf '%-34s %8s %14s %14s %9s\n' case samples "process calls" "processor" overhead
  while IFS='|' read -r name input params; do
    for size in float32 float64; do
      rm -f "$work/profile"
      # shellcheck disable=SC2086
      valgrind --tool=callgrind --callgrind-out-file="$work/profile" "$host" render "$module" "$work/$input" \
        "$work/out.wav" --rate 48000 --block 512 --$size --tempo 120 $params >/dev/null 2>&1
      p=$(inclusive "$work/profile" '???:PlugVST3::process(')
      e=$(inclusive "$work/profile" 'QuorlaOrvane::ProcessBlockDouble(')
      awk -v n="$name" -v s="$size" -v p="$p" -v e="$e" \
        'BEGIN { printf "%-34s %8s %14d %14d %8.2f%%\n", n, s, p, e, (p / e - 1) * 100 }'
    done
  done < <(cases)
  exit 0
fi

best() { sort -g | head -n 1; }
printf '%-34s %12s %12s %9s\n' case "effect ns" "float32 ns" overhead
while IFS='|' read -r name input params; do
  effect=() module_ns=()
  for _ in $(seq "$runs"); do
    effect+=("$("${pin[@]}" "$bench" --benchmark_filter="^$name\$" 2>/dev/null | grep -o 'per_frame=[0-9.]*' | cut -d= -f2)")
    # shellcheck disable=SC2086
    module_ns+=("$("${pin[@]}" "$host" render "$module" "$work/$input" "$work/out.wav" --rate 48000 --block 512 \
      --float32 --tempo 120 $params --bench 2>&1 >/dev/null | grep -o 'bench: [0-9.]*' | cut -d' ' -f2)")
  done
  e=$(printf '%s\n' "${effect[@]}" | best)
  m=$(printf '%s\n' "${module_ns[@]}" | best)
  awk -v n="$name" -v e="$e" -v m="$m" 'BEGIN { printf "%-34s %12.2f %12.2f %8.1f%%\n", n, e, m, (m / e - 1) * 100 }'
done < <(cases)
