#!/usr/bin/env python3
"""A render whose output cannot be written to its end: each host runs with a
file size limit below its output's size (and SIGXFSZ ignored, so the write that
crosses the limit fails with EFBIG). It must fail with one line naming the
output, leave the OUT.wav that was there byte for byte, and leave no other
file in its folder. The same render without the limit replaces OUT.wav, which
shows the limit is what failed it.

usage: failed_write.py WORKDIR EMULATOR(;-separated, may be empty) [HOST PROGRAM MODULE]...
"""
import os
import resource
import shutil
import signal
import sys
from pathlib import Path

from bounded_run import run
from given import emulator_words
from short_input import write_input

SECONDS = 120
# The input's output: 4410 stereo frames of 32-bit floats, about 35 kB.
LIMIT = 16384
EARLIER = b"an earlier render\n" * 64


def limited():
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, LIMIT))
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)


def check(host, command, folder):
    out = folder / "out.wav"
    faults = []
    status, _, stderr = run(command, SECONDS, limited)
    if status is None:
        return ["did not finish within %d s under the limit" % SECONDS]
    lines = stderr.splitlines()
    if status != 1:
        faults.append("status %d, not 1" % status)
    if len(lines) != 1 or "cannot write %s: " % out not in stderr or "File too large" not in stderr:
        faults.append("standard error is not one line on writing %s past the limit: %r" % (out, stderr[-500:]))
    if out.read_bytes() != EARLIER:
        faults.append("OUT.wav changed (%d bytes)" % out.stat().st_size)
    left = sorted(set(os.listdir(folder)) - {"in.wav", "out.wav"})
    if left:
        faults.append("left in the folder: %s" % ", ".join(left))
    status, _, stderr = run(command, SECONDS)
    if status != 0 or out.read_bytes() == EARLIER:
        faults.append("without the limit: status %s, OUT.wav %s; %r" % (
            status, "unchanged" if out.read_bytes() == EARLIER else "replaced", stderr[-300:]))
    return faults


def main():
    work, emulator, listed = Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
    run_with = emulator_words(emulator)
    failed = 0
    hosts = [listed[i:i + 3] for i in range(0, len(listed), 3)]
    for host, program, module in hosts:
        folder = work / host
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        write_input(folder / "in.wav")
        (folder / "out.wav").write_bytes(EARLIER)
        command = run_with + [program, "render", module, str(folder / "in.wav"), str(folder / "out.wav")]
        faults = check(host, command, folder)
        print("%s  %s render past the file size limit" % ("FAIL" if faults else "pass", host))
        for fault in faults:
            print("        " + fault)
        failed += bool(faults)
    print("%d passed, %d failed" % (len(hosts) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
