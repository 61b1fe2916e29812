#!/usr/bin/env bash
# Checks the C++ layout and README's code blocks, then builds and runs every
# test on every target; ends with one summary line for each check and one per
# target.
set -uo pipefail
. "$(dirname "$0")/tools/macos-sdk.sh"
cd "$(dirname "$0")"
tools/install-deps.sh || exit 1
targets=(${QO_TARGETS:-linux linux-clang linux-asan linux-tsan gnustep linux-arm64 win64 win32 macos-cross})
# Whether one of the targets is named by the pattern.
runs() { [[ " ${targets[*]} " =~ \ ($1)\  ]]; }

# The run's own display, wine prefix and GNUstep server, started only for the
# targets whose tests need them, and stopped with the run's folder at the end.
. tools/test-env.sh
trap qo_stop_started EXIT
qo_run_dir || exit 1
if runs 'gnustep|win64|win32'; then qo_start_display || exit 1; fi
if runs 'win64|win32'; then qo_start_wine || exit 1; fi
if runs gnustep; then qo_start_gnustep || exit 1; fi

summary=()
failed=0
jobs=$(nproc)
mkdir -p build

# One style: the tracked C++ and Objective-C++ sources as the tree's
# .clang-format lays them out.
echo "== format"
log=build/test-format.log
sources=('*.cpp' '*.h' '*.mm')
if git ls-files -z "${sources[@]}" | xargs -0 clang-format --dry-run --Werror >"$log" 2>&1; then
  summary+=("format: PASS ($(git ls-files "${sources[@]}" | wc -l) files)")
else
  cat "$log"
  summary+=("format: FAIL (clang-format --dry-run; clang-format -i the files named above)")
  failed=1
fi

# README's code blocks are pasted into shells as they stand: zsh, macOS's
# shell, takes a comment's words for arguments.
echo "== readme"
log=build/test-readme.log
if tools/check-readme-code.py README.md >"$log" 2>&1; then
  summary+=("readme: PASS ($(tail -n 1 "$log"))")
else
  cat "$log"
  summary+=("readme: FAIL (a code line named above holds a # comment: say it in the prose beside the block)")
  failed=1
fi

for target in "${targets[@]}"; do
  echo "== $target"
  # The Mac bundle needs an Apple SDK folder, which not every machine has.
  if [ "$target" = macos-cross ]; then
    if ! qo_macos_sdk_found; then
      summary+=("macos-cross: SKIPPED (Mac bundle not built: QO_MACOS_SDK names no Apple SDK folder; README, \"The Mac bundle\")")
      continue
    fi
  fi
  start=$(date +%s)
  log=build/test-$target.log
  if ! { cmake --preset "$target" >/dev/null && cmake --build --preset "$target"; }; then
    summary+=("$target: FAIL (build)")
    failed=1
    continue
  fi
  ctest --preset "$target" -j "$jobs" 2>&1 | tee "$log"
  status=${PIPESTATUS[0]}
  counts=$(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  secs=$(( $(date +%s) - start ))
  # Whether 32-bit programs ran on the processor or through qemu-i386.
  how=""
  if [ "$target" = win32 ]; then
    how="; 32-bit programs $([ -n "${QO_I386_EMULATED:-}" ] && echo "through qemu-i386" || echo "native")"
  fi
  if [ "$status" -eq 0 ]; then
    summary+=("$target: PASS ($counts; ${secs} s$how)")
  else
    summary+=("$target: FAIL ($counts; ${secs} s$how)")
    failed=1
  fi
done

echo
echo "== summary"
printf '%s\n' "${summary[@]}"
exit $failed
