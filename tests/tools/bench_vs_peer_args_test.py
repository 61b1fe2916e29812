#!/usr/bin/env python3
"""Runs tools/bench-vs-peer.sh on --help and on wrong arguments, which it
answers before it looks for the programs it times.

usage: bench_vs_peer_args_test.py BENCH-VS-PEER.SH
"""
import re
import subprocess
import sys

WRONG = 2
# arguments, exit status, standard output, standard error (regular expressions, whole).
CASES = [
    (["--help"], 0, r"Times our block processor.*\nusage: tools/bench-vs-peer\.sh \[BUILD_DIR .*", ""),
    (["-h"], 0, r"Times our block processor.*", ""),
    (["--frames"], WRONG, "", r"bench-vs-peer: unknown option --frames \(--help\)\n"),
    (["build/linux", "abc"], WRONG, "", r"bench-vs-peer: FRAMES is abc, not a whole number of at least 1 \(--help\)\n"),
    (["build/linux", "0"], WRONG, "", r"bench-vs-peer: FRAMES is 0, .*\n"),
    (["build/linux", "1e6"], WRONG, "", r"bench-vs-peer: FRAMES is 1e6, .*\n"),
    (["build/linux", "1000", "abc"], WRONG, "", r"bench-vs-peer: RUNS is abc, .*\n"),
    (["build/linux", "1000", "4"], WRONG, "", r"bench-vs-peer: RUNS is 4, not a whole number of at least 5 \(--help\)\n"),
    (["build/linux", "1000", "5", "-1"], WRONG, "", r"bench-vs-peer: CPU is -1, .*\n"),
    (["build/linux", "1000", "5", "0", "more"], WRONG, "", r"bench-vs-peer: at most 4 arguments: .*\n"),
    # Right numbers, leading zeros too, go on to the programs, which this folder lacks.
    (["/nonexistent", "08", "09", "0"], 1, "", r"bench-vs-peer: (.* missing|build .* first) \(.*\)\n"),
]


def main():
    script = sys.argv[1]
    failures = []
    for args, status, out, err in CASES:
        result = subprocess.run(["bash", script] + args, capture_output=True, text=True, timeout=60,
                                stdin=subprocess.DEVNULL)
        if result.returncode != status or not re.fullmatch(out, result.stdout, re.S) \
                or not re.fullmatch(err, result.stderr, re.S):
            failures.append("%s: status %d, output %r, errors %r"
                            % (" ".join(args), result.returncode, result.stdout[:200], result.stderr[:200]))
    for failure in failures:
        print("FAIL ", failure)
    print("%d of %d cases as expected" % (len(CASES) - len(failures), len(CASES)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
