#!/usr/bin/env python3
"""Runs tools/gen-factory-presets.py in an empty folder on --help and on wrong
arguments: the usage with status 0, or one line with status 2, and no file
written either way (it once wrote the header into a file named --help).

usage: gen_factory_presets_args_test.py GEN-FACTORY-PRESETS.PY WORKDIR
"""
import re
import shutil
import subprocess
import sys
from pathlib import Path

from outcome import finish

WRONG = 2
USAGE = r"Writes effect/FactoryPresets\.h.*\nUsage: tools/gen-factory-presets\.py \[OUTPUT\].*"
# arguments, exit status, standard output, standard error (regular expressions,
# whole), and the files the folder holds afterwards, with their sizes.
CASES = [
    (["--help"], 0, USAGE, "", {}),
    (["-h"], 0, USAGE, "", {}),
    (["out.h", "--help"], 0, USAGE, "", {}),
    (["--bogus"], WRONG, "", r"gen-factory-presets: unknown option --bogus \(--help\)\n", {}),
    (["--values", "out.txt", "-x"], WRONG, "", r"gen-factory-presets: unknown option -x \(--help\)\n", {}),
    (["--values"], WRONG, "", r"gen-factory-presets: missing OUTPUT \(--help\)\n", {}),
    (["--state", "15", "out.bin"], WRONG, "",
     r"gen-factory-presets: INDEX is 15, not a whole number from 0 to 14 \(--help\)\n", {}),
    (["--state", "-1", "out.bin"], WRONG, "", r"gen-factory-presets: INDEX is -1, .*\n", {}),
    (["out.h", "more.h"], WRONG, "", r"gen-factory-presets: unexpected argument more\.h \(--help\)\n", {}),
    # The right words write their one file.
    (["--state", "03", "out.bin"], 0, "", "", {"out.bin": 136}),
]


def main():
    script, work = str(Path(sys.argv[1]).resolve()), Path(sys.argv[2])
    failures = []
    for args, status, out, err, files in CASES:
        shutil.rmtree(work, ignore_errors=True)
        work.mkdir(parents=True)
        result = subprocess.run([sys.executable, script] + args, capture_output=True, text=True, timeout=60,
                                stdin=subprocess.DEVNULL, cwd=work)
        written = {p.name: p.stat().st_size for p in work.iterdir()}
        if result.returncode != status or not re.fullmatch(out, result.stdout, re.S) \
                or not re.fullmatch(err, result.stderr, re.S) or written != files:
            failures.append("%s: status %d, output %r, errors %r, files %r"
                            % (" ".join(args), result.returncode, result.stdout[:200], result.stderr[:200], written))
    return finish(failures, len(CASES))


if __name__ == "__main__":
    sys.exit(main())
