#!/usr/bin/env python3
"""Runs tools/bench-vs-peer.sh on --help and on wrong arguments, which it
answers before it looks for the programs it times.

usage: bench_vs_peer_args_test.py BENCH-VS-PEER.SH
"""
import os
import re
import subprocess
import sys

from outcome import finish

WRONG = 2
CORES = sorted(os.sched_getaffinity(0))
# arguments, exit status, standard output, standard error (regular expressions, whole),
# and optionally the cores the script may run on (all of this test's by default).
CASES = [
    (["--help"], 0, r"Times our block processor.*\nusage: tools/bench-vs-peer\.sh \[BUILD_DIR .*", ""),
    (["-h"], 0, r"Times our block processor.*", ""),
    (["--frames"], WRONG, "", r"bench-vs-peer: unknown option --frames \(--help\)\n"),
    (["build/linux", "abc"], WRONG, "", r"bench-vs-peer: FRAMES is abc, not a whole number of at least 512 \(--help\)\n"),
    (["build/linux", "0"], WRONG, "", r"bench-vs-peer: FRAMES is 0, .*\n"),
    (["build/linux", "1e6"], WRONG, "", r"bench-vs-peer: FRAMES is 1e6, .*\n"),
    # Fewer frames than one 512-frame block time nothing.
    (["build/linux", "511"], WRONG, "", r"bench-vs-peer: FRAMES is 511, not a whole number of at least 512 \(--help\)\n"),
    # Both benches run whole blocks, 512 of the 1000 frames here, while the figures divide by FRAMES.
    (["/nonexistent", "1000"], WRONG, "", r"bench-vs-peer: FRAMES is 1000, not a whole number of 512-frame blocks \(--help\)\n"),
    (["build/linux", "1024", "abc"], WRONG, "", r"bench-vs-peer: RUNS is abc, .*\n"),
    (["build/linux", "1024", "4"], WRONG, "", r"bench-vs-peer: RUNS is 4, not a whole number of at least 5 \(--help\)\n"),
    (["build/linux", "1024", "5", "-1"], WRONG, "", r"bench-vs-peer: CPU is -1, .*\n"),
    # A core this process may not run on, and one that a 64-bit count would wrap to core 0.
    (["build/linux", "1024", "5", str(CORES[-1] + 1)], WRONG, "",
     r"bench-vs-peer: CPU is %d, not one of the cores this process may run on: [0-9 ]+ \(--help\)\n" % (CORES[-1] + 1)),
    (["build/linux", "1024", "5", str(2**64 + CORES[0])], WRONG, "", r"bench-vs-peer: CPU is %d, not one .*\n" % (2**64 + CORES[0])),
    (["build/linux", "1024", "5", "0", "more"], WRONG, "", r"bench-vs-peer: at most 4 arguments: .*\n"),
    # Right numbers, leading zeros too, go on to the programs, which this folder lacks;
    # so does no CPU, which is the last core the script may run on, also where that is
    # not the count of its cores less one.
    (["/nonexistent", "0512", "09", "0%d" % CORES[0]], 1, "", r"bench-vs-peer: (.* missing|build .* first) \(.*\)\n"),
    (["/nonexistent", "512"], 1, "", r"bench-vs-peer: (.* missing|build .* first) \(.*\)\n", {CORES[-1]}),
]


def main():
    script = sys.argv[1]
    failures = []
    for args, status, out, err, *cores in CASES:
        result = subprocess.run(["bash", script] + args, capture_output=True, text=True, timeout=60,
                                stdin=subprocess.DEVNULL, preexec_fn=lambda: os.sched_setaffinity(0, cores[0] if cores else CORES))
        if result.returncode != status or not re.fullmatch(out, result.stdout, re.S) \
                or not re.fullmatch(err, result.stderr, re.S):
            failures.append("%s: status %d, output %r, errors %r"
                            % (" ".join(args), result.returncode, result.stdout[:200], result.stderr[:200]))
    return finish(failures, len(CASES))


if __name__ == "__main__":
    sys.exit(main())
