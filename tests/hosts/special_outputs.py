#!/usr/bin/env python3
"""Renders whose OUT is no regular file. A character device is written as it
is and stays the same device: nodes made with mknod of the system's null and
full devices, so a host that replaced its output would replace a node of the
test's, not /dev/null; where the runner may not make nodes, /dev/null and
/dev/full themselves, which a host that is not root cannot replace (as root
those cases are skipped). The full device fails with one line. A FIFO cannot
take a WAV file, whose header is written last: the host refuses it with one
line and status 1, the FIFO stays a FIFO, and a reader already waiting on it
sees its end. A FIFO made at OUT while the render runs (its input, a pipe the
test holds open until then) is kept: the host fails with one line and leaves
no temporary file.

A name under /proc/ is written in place, and only once the render is whole:
/proc/self/fd/3 given the shell's `3<>keep.wav` takes the render in keep.wav's
own inode, and a run refused for a bad option or a missing input, one whose
input fails once the render has begun (a FLAC header that claims frames it
lacks), or one stopped midway leaves keep.wav whole. A folder that links into
/dev/ is /dev/ too: no new name is made there.

usage: special_outputs.py WORKDIR EMULATOR(;-separated, may be empty) [HOST PROGRAM MODULE]...
"""
import fcntl
import os
import signal
import stat
import struct
import sys
import termios
import threading
import time
from pathlib import Path

from bounded_run import run
from given import emulator_words, hosts_in_folders
from outcomes import Outcomes
from short_input import write_claims, write_input

SECONDS = 120
# How long a reader is given to reach its open of the FIFO, where /proc does not
# show that it waits there, and how long it may take where it does.
READER_START = 0.5
READER_LIMIT = 5
NULL, FULL = os.makedev(1, 3), os.makedev(1, 7)
EARLIER = b"an earlier render\n" * 64


def still(path, kind, device=None):
    """What became of the node at path; empty when it is as made."""
    mode = os.lstat(path)
    if kind(mode.st_mode) and (device is None or mode.st_rdev == device):
        return []
    return ["%s is no longer the node it was (mode %o)" % (path.name, mode.st_mode)]


def one_line(status, stderr, wanted, text):
    faults = [] if status == wanted else ["status %s, not %d" % (status, wanted)]
    if len(stderr.splitlines()) != 1 or text not in stderr:
        faults.append("standard error is not one line holding %r: %r" % (text, stderr[-300:]))
    return faults


def devices(render, folder):
    """(name, faults) of each device case; None for faults when the runner may make no nodes and is root."""
    null, full = folder / "null", folder / "full"
    try:
        os.mknod(null, 0o666 | stat.S_IFCHR, NULL)
        os.mknod(full, 0o666 | stat.S_IFCHR, FULL)
    except PermissionError:
        if os.geteuid() == 0:
            return [("a device node", None)]
        null, full = Path("/dev/null"), Path("/dev/full")
    status, _, stderr = run(render(null), SECONDS)
    faults = ([] if status == 0 and "rendered" in stderr else ["status %s: %r" % (status, stderr[-300:])])
    cases = [("the null device", faults + still(null, stat.S_ISCHR, NULL))]
    status, _, stderr = run(render(full), SECONDS)
    faults = one_line(status, stderr, 1, "cannot write %s: No space left on device" % full)
    cases.append(("the full device", faults + still(full, stat.S_ISCHR, FULL)))
    return cases


def wait_in_open(thread):
    """Returns once thread sleeps in a FIFO's open (the kernel's wait_for_partner), or after READER_LIMIT."""
    wchan = Path("/proc/self/task/%d/wchan" % thread.native_id)
    deadline = time.monotonic() + READER_LIMIT
    while time.monotonic() < deadline and thread.is_alive():
        try:
            if wchan.read_text() == "wait_for_partner":
                return
        except OSError:
            thread.join(READER_START)
            return
        time.sleep(0.005)


def fifo_made_while_rendering(render, folder):
    """The render's input is a pipe that gives its header and half its samples,
    and is held open until the temporary file exists; then a FIFO takes OUT's
    name and the input ends."""
    out = folder / "swapped.wav"
    out.write_bytes(b"an earlier render\n")
    write_input(folder / "swap-in.wav")
    data = (folder / "swap-in.wav").read_bytes()
    read_end, write_end = os.pipe()
    half = len(data) // 2
    os.write(write_end, data[:half])
    made = []

    def swap_once_written(process):
        if not made and any(name.startswith(".swapped.wav.") for name in os.listdir(folder)):
            out.unlink()
            os.mkfifo(out)
            made.append(True)
            os.write(write_end, data[half:])
            os.close(write_end)

    try:
        status, _, stderr = run(render(out, "/dev/stdin"), SECONDS, while_running=swap_once_written, stdin=read_end)
    finally:
        os.close(read_end)
        if not made:
            os.close(write_end)
    if not made:
        return ["no temporary file appeared (status %s): %r" % (status, stderr[-300:])]
    faults = one_line(status, stderr, 1, "cannot write %s: it became a pipe while it was written" % out)
    left = [name for name in os.listdir(folder) if name.startswith(".swapped.wav.")]
    return faults + ["left %s" % name for name in left] + still(out, stat.S_ISFIFO)


def fifo_with_reader(render, folder):
    fifo = folder / "fifo"
    os.mkfifo(fifo)
    read = []

    def reader():
        with open(fifo, "rb") as f:
            read.append(f.read())

    thread = threading.Thread(target=reader, daemon=True)
    thread.start()
    wait_in_open(thread)
    status, _, stderr = run(render(fifo), SECONDS)
    faults = one_line(status, stderr, 1, "cannot write %s: it is a pipe" % fifo)
    thread.join(5)
    if thread.is_alive():
        faults.append("the reader still waits after the host ended")
        # Let it go: a writer that comes and goes.
        os.close(os.open(fifo, os.O_WRONLY | os.O_NONBLOCK))
        thread.join(5)
    elif read != [b""]:
        faults.append("the reader got %d bytes" % len(read[0]))
    return faults + still(fifo, stat.S_ISFIFO)


def through_descriptor(render, folder, extra=(), read="in.wav", **bounds):
    """A render into /proc/self/fd/3, which the shell opens on keep.wav: the
    status, standard error, and keep.wav's inode before and after. bounds go
    to run."""
    keep = folder / "keep.wav"
    keep.write_bytes(EARLIER)
    inode = keep.stat().st_ino
    command = ["bash", "-c", 'exec "${@:2}" 3<>"$1"', "bash", str(keep)] + render("/proc/self/fd/3", folder / read)
    status, _, stderr = run(command + list(extra), SECONDS, **bounds)
    return status, stderr, inode, keep.stat().st_ino


def written_in_place(render, folder, expected):
    status, stderr, before, after = through_descriptor(render, folder)
    faults = [] if status == 0 else ["status %s: %r" % (status, stderr[-300:])]
    if (folder / "keep.wav").read_bytes() != expected:
        faults.append("keep.wav does not hold the render")
    if after != before:
        faults.append("keep.wav was replaced (inode %d, then %d), not written" % (before, after))
    return faults


def kept_when_refused(render, folder, extra, read, wanted):
    status, stderr, _, _ = through_descriptor(render, folder, extra, read)
    faults = [] if status == wanted else ["status %s, not %d: %r" % (status, wanted, stderr[-300:])]
    if (folder / "keep.wav").read_bytes() != EARLIER:
        faults.append("keep.wav was changed (%d bytes)" % (folder / "keep.wav").stat().st_size)
    return faults


def stopped_in_place(render, folder):
    """The render's input is a pipe that gives its header and half its samples;
    once the host has read them all, and so writes the render, SIGTERM."""
    write_input(folder / "stop-in.wav")
    data = (folder / "stop-in.wav").read_bytes()
    read_end, write_end = os.pipe()
    os.write(write_end, data[:len(data) // 2])
    sent = []

    def stop_once_drained(process):
        if not sent and unread(write_end) == 0:
            process.send_signal(signal.SIGTERM)
            sent.append(True)

    try:
        status, stderr, _, _ = through_descriptor(
            render, folder, read="/dev/stdin", stdin=read_end, while_running=stop_once_drained,
            before_start=lambda: signal.signal(signal.SIGTERM, signal.SIG_DFL))
    finally:
        os.close(read_end)
        os.close(write_end)
    faults = [] if status == -signal.SIGTERM else ["status %s, not death by SIGTERM: %r" % (status, stderr[-300:])]
    if (folder / "keep.wav").read_bytes() != EARLIER:
        faults.append("keep.wav was changed (%d bytes)" % (folder / "keep.wav").stat().st_size)
    return faults


def unread(end):
    """The bytes waiting in the pipe whose end this is."""
    return struct.unpack("i", fcntl.ioctl(end, termios.FIONREAD, b"\0" * 4))[0]


def linked_into_dev(render, folder):
    """OUT.wav a new name in a folder that links to /dev/shm."""
    link, name = folder / "shm", "qo-new-%d.wav" % os.getpid()
    os.symlink("/dev/shm", link)
    status, _, stderr = run(render(link / name), SECONDS)
    faults = one_line(status, stderr, 1, "cannot write %s: No such file or directory" % (link / name))
    made = [entry for entry in os.listdir("/dev/shm") if name in entry]
    for entry in made:
        os.unlink(os.path.join("/dev/shm", entry))
    return faults + ["/dev/shm/%s was made" % entry for entry in made]


def main():
    work, emulator, listed = Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
    run_with = emulator_words(emulator)
    outcomes = Outcomes()
    for host, program, module, folder in hosts_in_folders(work, listed):
        write_input(folder / "in.wav")
        write_claims(folder / "claims.flac")

        def render(out, read=folder / "in.wav"):
            return run_with + [program, "render", module, str(read), str(out)]

        status, _, stderr = run(render(folder / "file.wav"), SECONDS)
        expected = (folder / "file.wav").read_bytes() if status == 0 else None
        param = "--param", "99=1"
        cases = devices(render, folder) + [
            ("a FIFO with a reader", fifo_with_reader(render, folder)),
            ("a FIFO made at OUT as it renders", fifo_made_while_rendering(render, folder)),
            ("/proc/self/fd/3, written in place", written_in_place(render, folder, expected)),
            ("/proc/self/fd/3 with a parameter it lacks", kept_when_refused(render, folder, param, "in.wav", 2)),
            ("/proc/self/fd/3 with a missing IN.wav", kept_when_refused(render, folder, (), "missing.wav", 1)),
            ("/proc/self/fd/3 with a FLAC IN.wav that lacks the frames it claims",
             kept_when_refused(render, folder, (), "claims.flac", 1)),
            ("/proc/self/fd/3, stopped midway", stopped_in_place(render, folder)),
            ("a new name in a folder linked to /dev/shm", linked_into_dev(render, folder))]
        for name, faults in cases:
            what = "%s render to %s" % (host, name)
            if faults is None:
                outcomes.skip(what, "mknod is refused, and a root host must not be given /dev's own nodes")
            else:
                outcomes.case(what, faults)
    return outcomes.finish()


if __name__ == "__main__":
    sys.exit(main())
