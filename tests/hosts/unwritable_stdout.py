#!/usr/bin/env python3
"""Commands whose result is on standard output, run with a standard output that
cannot be written: as standard tools do, each must end with status 1 and one
line on standard error, "HOST: write error on standard output: REASON", the
system's reason for the write that failed. So must a validate whose checks fail
as well. The same command with standard output a file gives its usual status
and text, which shows standard output is what failed it.

Standard output is a node of the full device made with mknod in the test's
folder, or /dev/full itself where the runner may make no node: the host gets a
descriptor of it, never its name, so even a root host cannot replace it. A
Windows host under wine gets the same node, whose ENOSPC wine passes on as a
full disk, and a pipe whose reader has gone before the host starts, which a
Windows program meets as a failed write ("Broken pipe"); on Linux such a pipe
ends a program by SIGPIPE, as it should.

usage: unwritable_stdout.py WORKDIR EMULATOR(;-separated, may be empty) FAULTY_MODULE [HOST PROGRAM MODULE]...
FAULTY_MODULE is a VST 3 module that fails some of qo-host validate's checks.
"""
import os
import stat
import sys
from pathlib import Path

from bounded_run import run
from given import emulator_words, hosts_in_folders
from outcomes import Outcomes

SECONDS = 300
FULL = os.makedev(1, 7)


def commands(host, module, faulty, windows):
    """(what, words, status with standard output a file) of each command whose result is on standard output."""
    listed = [("--help", ["--help"], 0)]
    if host != "qo-rtas-host":
        listed.append(("info", ["info", module], 0))
    listed.append(("validate", ["validate", module], 0))
    if host == "qo-host":
        listed += [("validate failing its checks", ["validate", faulty], 1),
                   ("torture", ["torture", module], 0)]
        if windows:
            listed.append(("editor", ["editor", module], 0))
    return listed


def full_device(folder):
    full = folder / "full"
    try:
        os.mknod(full, 0o666 | stat.S_IFCHR, FULL)
    except PermissionError:
        return Path("/dev/full")
    return full


def into_full(full):
    def start(command):
        with open(full, "wb") as out:
            return run(command, SECONDS, stdout=out)
    return start


def into_gone_reader(command):
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        return run(command, SECONDS, stdout=write_end)
    finally:
        os.close(write_end)


def failed_write(start, command, host, reason):
    status, _, stderr = start(command)
    line = "%s: write error on standard output: %s" % (host, reason)
    faults = [] if status == 1 else ["status %s, not 1" % status]
    if stderr.splitlines() != [line]:
        faults.append("standard error is not the one line %r: %r" % (line, stderr[-300:]))
    return faults


def into_file(command, folder, wanted):
    """The command with standard output a file: its status and some text there."""
    out = folder / "stdout.txt"
    out.unlink(missing_ok=True)
    with open(out, "wb") as stdout:
        status, _, stderr = run(command, SECONDS, stdout=stdout)
    if status == wanted and out.stat().st_size > 0:
        return []
    return ["with standard output a file: status %s, %d bytes there: %r" % (status, out.stat().st_size,
                                                                         stderr[-300:])]


def main():
    work, emulator, faulty, listed = Path(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4:]
    run_with = emulator_words(emulator)
    outcomes = Outcomes()
    for host, program, module, folder in hosts_in_folders(work, listed):
        windows = program.endswith(".exe")
        kinds = [("a full device", "No space left on device", into_full(full_device(folder)))]
        if windows:
            kinds.append(("a pipe whose reader has gone", "Broken pipe", into_gone_reader))
        for what, words, status in commands(host, module, faulty, windows):
            command = run_with + [program] + words
            control = into_file(command, folder, status)
            for kind, reason, start in kinds:
                outcomes.case("%s %s, standard output %s" % (host, what, kind),
                              control + failed_write(start, command, host, reason))
    return outcomes.finish()


if __name__ == "__main__":
    sys.exit(main())
