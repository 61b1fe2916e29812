#!/usr/bin/env python3
"""A render stopped while it writes: every signal whose default ends a process
but for a fault of its own (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ, ...)
sent once its temporary file exists, and SIGPIPE when the reader of its
standard output (`| head -n 1`) goes after one line. The host must remove its
temporary file, leave the earlier OUT.wav byte for byte, and die of the signal.
A signal ignored when the host starts (SIGHUP under nohup) stays ignored.

The output's folder moved away while the host writes keeps the host's files:
the render ends there under OUT.wav's name, or a stopped host removes its
temporary file from there. Another file put at the temporary file's name while
the host writes (a file renamed onto it, a FIFO, a symbolic link) is not the
host's: the render fails with one line, or the host dies of SIGTERM, and the
other file stays at that name, OUT.wav as it was. A file at the temporary
file's first name already, as a killed host leaves it, is kept, and the
render takes the next name.

A Windows host under wine gets the console's Ctrl-C as wine delivers it, from
SIGINT; what wine cannot deliver is reported as skipped with the reason, as is the
Ctrl-C itself where 32-bit programs run through qemu-i386 (tools/test-env.sh
tells). With nothing checked, the run ends with status 77, skipped.

usage: stopped_render.py WORKDIR EMULATOR(;-separated, may be empty) [HOST PROGRAM MODULE]...
"""
import os
import resource
import shutil
import signal
import stat
import struct
import subprocess
import sys
import time
from pathlib import Path

from bounded_run import run
from given import emulator_words, hosts_in_folders
from outcomes import Outcomes
from short_input import write_input

SECONDS = 120
EARLIER = b"an earlier render\n" * 64
# Its header claims 2^24 stereo frames over a sparse file: minutes of 1-frame blocks.
FRAMES = 1 << 24
# 4-frame blocks of these take seconds under wine (5 s for win64, 18 s for win32 under qemu-i386).
WINDOWS_SWAP_FRAMES = 1 << 21
UNDER_WINE = {
    signal.SIGTERM: "wine ends a Windows program on SIGTERM with no console event",
    signal.SIGHUP: "wine ends a Windows program on SIGHUP with no console event",
    signal.SIGPIPE: "a Windows program's write to a closed pipe fails; no signal comes",
}
EMULATED_REAL_TIME = "qemu-user hands the host's real-time signals to the emulated program as others"
NO_COUNTERPART = "Windows has no such signal; a console event is all a Windows program is given"
NOT_UNDER_WINE = ["Ctrl-Break", "the console's close event"]
WINE_CANNOT = "wine delivers neither (GenerateConsoleCtrlEvent does not reach another process)"
# Wine makes the event's thread inside its SIGINT handler; under qemu-i386 the
# interrupted thread then goes on with that thread's data.
CTRL_C_UNDER_QEMU = "under qemu-i386, wine's Ctrl-C leaves a 32-bit program to crash or hang at random"


# Every signal whose default action ends the process, but those the system sends for the process's own fault.
STOPS = [signal.SIGINT, signal.SIGTERM, signal.SIGHUP, signal.SIGQUIT, signal.SIGXFSZ, signal.SIGXCPU, signal.SIGUSR1,
         signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF, signal.SIGIO, signal.SIGPWR, signal.SIGSTKFLT,
         signal.SIGRTMIN, signal.SIGRTMAX]


def default_stops():
    """The stop signals' default actions for the host: a runner may have inherited
    them ignored (a script's `&` ignores SIGINT, nohup SIGHUP), and a host keeps
    an ignored signal ignored. No core file: a signal that dumps one still ends the host."""
    for sig in STOPS + [signal.SIGPIPE]:
        signal.signal(sig, signal.SIG_DFL)
    resource.setrlimit(resource.RLIMIT_CORE, (0, 0))


def as_under_nohup():
    default_stops()
    signal.signal(signal.SIGHUP, signal.SIG_IGN)


def write_long_input(path, frames=FRAMES):
    data = frames * 4
    header = b"WAVEfmt " + struct.pack("<IHHIIHH", 16, 1, 2, 48000, 192000, 4, 16) + b"data" + struct.pack("<I", data)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(header) + data) + header)
        f.truncate(len(header) + 8 + data)


def temporaries(folder):
    return sorted(name for name in os.listdir(folder) if name.startswith(".out.wav."))


def start_clean(folder, out):
    for name in temporaries(folder):
        (folder / name).unlink()
    out.write_bytes(EARLIER)


def left(folder, out):
    faults = ["left %s" % name for name in temporaries(folder)]
    if out.read_bytes() != EARLIER:
        faults.append("OUT.wav changed (%d bytes)" % out.stat().st_size)
    return faults


def stopped(command, folder, out, sig, windows):
    """Sends sig to the render once its temporary file exists."""
    sent = []

    def stop_once_written(process):
        if not sent and temporaries(folder):
            process.send_signal(sig)
            sent.append(True)

    start_clean(folder, out)
    status, _, stderr = run(command, SECONDS, before_start=default_stops, while_running=stop_once_written)
    if not sent:
        return ["no temporary file appeared before the render ended (status %s): %r" % (status, stderr[-300:])]
    # wine's default Ctrl-C handling ends the process with status 0.
    if status is None or "rendered" in stderr or (not windows and status != -sig):
        return ["status %s, not death by signal %d: %r" % (status, sig, stderr[-300:])] + left(folder, out)
    return left(folder, out)


def ignored_from_start(command, folder, out):
    """SIGHUP ignored when the host starts, then sent: the host goes on; SIGINT then stops it."""
    sent = []

    def hang_up_then_interrupt(process):
        if not sent and temporaries(folder):
            process.send_signal(signal.SIGHUP)
            sent.append(time.monotonic())
        elif len(sent) == 1 and time.monotonic() > sent[0] + 1:
            sent.append(process.poll())
            process.send_signal(signal.SIGINT)

    start_clean(folder, out)
    status, _, stderr = run(command, SECONDS, before_start=as_under_nohup, while_running=hang_up_then_interrupt)
    if len(sent) < 2:
        return ["the render ended before both signals were sent (status %s): %r" % (status, stderr[-300:])]
    faults = [] if sent[1] is None else ["SIGHUP ended the host (status %s)" % sent[1]]
    if status != -signal.SIGINT:
        faults.append("status %s, not death by SIGINT: %r" % (status, stderr[-300:]))
    return faults + left(folder, out)


def fed_in_halves(command, watched, data, act):
    """Runs command with a pipe as its standard input that gives the first half
    of data (no pipe when data is None); once a temporary file shows in the
    folder watched, act(process) runs, and the rest of data follows when it
    answers True. The status and standard error, or None for the status when no
    temporary file appeared."""
    read_end, write_end = os.pipe() if data is not None else (subprocess.DEVNULL, None)
    if write_end is not None:
        os.write(write_end, data[:len(data) // 2])
    done = []

    def act_once_written(process):
        if not done and temporaries(watched):
            done.append(act(process))
            if done[0] and write_end is not None:
                os.write(write_end, data[len(data) // 2:])
                os.close(write_end)

    try:
        status, _, stderr = run(command, SECONDS, before_start=default_stops, while_running=act_once_written,
                                stdin=read_end)
    finally:
        if write_end is not None:
            os.close(read_end)
            if not done or not done[0]:
                os.close(write_end)
    if not done:
        return None, "no temporary file appeared (status %s): %r" % (status, stderr[-300:])
    return status, stderr


def moved_away(command_for, folder, stop):
    """The render's input is a pipe that gives its header and half its samples;
    once the temporary file exists the output's folder is renamed, then the
    input ends (stop None) or the host gets stop. The moved folder then holds
    the whole render under OUT.wav's name, or nothing of it."""
    shutil.rmtree(folder, ignore_errors=True)
    (folder / "out").mkdir(parents=True)
    write_input(folder / "in.wav")
    moved = folder / "moved"
    expected = None
    if stop is None:
        status, _, stderr = run(command_for(folder / "in.wav", folder / "out" / "whole.wav"), SECONDS)
        if status != 0:
            return ["the render of the file: status %s: %r" % (status, stderr[-300:])]
        expected = (folder / "out" / "whole.wav").read_bytes()
        (folder / "out" / "whole.wav").unlink()

    def move(process):
        (folder / "out").rename(moved)
        if stop is not None:
            process.send_signal(stop)
        return stop is None

    status, stderr = fed_in_halves(command_for("/dev/stdin", folder / "out" / "out.wav"), folder / "out",
                                   (folder / "in.wav").read_bytes(), move)
    if status is None:
        return [stderr]
    faults = ["left %s" % name for name in temporaries(moved)]
    if stop is not None:
        return faults + ([] if status == -stop else ["status %s, not death by %s" % (status, stop.name)])
    if status != 0:
        faults.append("status %s: %r" % (status, stderr[-300:]))
    samples = lambda data: data[data.find(b"data") + 8:]
    if not (moved / "out.wav").exists() or samples((moved / "out.wav").read_bytes()) != samples(expected):
        faults.append("the moved folder does not hold the render's samples as out.wav")
    return faults


OTHER = b"another program's file\n"
# How another file takes the temporary's name, and what then stands there.
SWAPS = {
    "another file renamed to": (lambda temporary, other: other.rename(temporary), stat.S_ISREG),
    "a FIFO made at": (lambda temporary, other: (temporary.unlink(), os.mkfifo(temporary)), stat.S_ISFIFO),
    "a symbolic link made at": (lambda temporary, other: (temporary.unlink(), os.symlink(other.name, temporary)),
                        stat.S_ISLNK),
}


def swapped(command_for, folder, swap, stop, windows):
    """The render's input is a pipe that gives half its samples; once the
    temporary file exists, swap puts another file at its name, then the input
    ends (stop None) or the host gets stop. A Windows host, which reads no
    pipe, renders seconds of 4-frame blocks instead."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    out, other = folder / "out.wav", folder / "other.wav"
    if windows:
        write_long_input(folder / "in.wav", WINDOWS_SWAP_FRAMES)
        command, data = command_for(folder / "in.wav", out) + ["--block", "4"], None
    else:
        write_input(folder / "in.wav")
        command, data = command_for("/dev/stdin", out), (folder / "in.wav").read_bytes()
    out.write_bytes(EARLIER)
    other.write_bytes(OTHER)
    put, kind = SWAPS[swap]
    at = []

    def take_its_place(process):
        at.append(folder / temporaries(folder)[0])
        put(at[0], other)
        if stop is not None:
            process.send_signal(stop)
        return stop is None

    status, stderr = fed_in_halves(command, folder, data, take_its_place)
    if status is None:
        return [stderr]
    if stop is not None:
        faults = [] if status == -stop else ["status %s, not death by %s: %r" % (status, stop.name, stderr[-300:])]
    elif status != 1 or len(stderr.splitlines()) != 1 or "another file took the place of its temporary file" not in stderr:
        faults = ["status %s, not 1 with one line on the other file: %r" % (status, stderr[-300:])]
    else:
        faults = []
    # Not read unless a regular file: a FIFO there would hold the test.
    if not stat.S_ISREG(os.lstat(out).st_mode) or out.read_bytes() != EARLIER:
        faults.append("OUT.wav changed (mode %o, %d bytes)" % (os.lstat(out).st_mode, os.lstat(out).st_size))
    if not os.path.lexists(at[0]) or not kind(os.lstat(at[0]).st_mode):
        faults.append("the file put at %s is gone or another" % at[0].name)
    elif kind == stat.S_ISREG and at[0].read_bytes() != OTHER:
        faults.append("the file at %s no longer holds what it held" % at[0].name)
    return faults


def closed_pipe(command, folder, out):
    start_clean(folder, out)
    piped = ["bash", "-c", '"$@" | head -n 1; exit "${PIPESTATUS[0]}"', "bash"] + command
    status, stdout, stderr = run(piped, SECONDS, before_start=default_stops)
    faults = [] if status == 128 + signal.SIGPIPE else ["status %s, not %d: %r" % (status, 128 + signal.SIGPIPE,
                                                                                    stderr[-300:])]
    if len(stdout.splitlines()) != 1:
        faults.append("the reader got %r" % stdout[-300:])
    return faults + left(folder, out)


def name_taken(command_for, folder):
    """The host's first temporary name, .out.wav.PID.0, holds a file when it
    starts: its shell makes it, then becomes the host."""
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    write_input(folder / "in.wav")
    status, _, stderr = run(command_for(folder / "in.wav", folder / "whole.wav"), SECONDS)
    if status != 0:
        return ["the render of the file: status %s: %r" % (status, stderr[-300:])]
    out = folder / "out.wav"
    make_then_run = ["bash", "-c", 'printf %s "$1" > "$2/.out.wav.$$.0" && exec "${@:3}"', "bash", OTHER.decode(),
                     str(folder)]
    status, _, stderr = run(make_then_run + command_for(folder / "in.wav", out), SECONDS)
    faults = [] if status == 0 else ["status %s: %r" % (status, stderr[-300:])]
    if not out.exists() or out.read_bytes() != (folder / "whole.wav").read_bytes():
        faults.append("OUT.wav is not the render")
    kept = temporaries(folder)
    if len(kept) != 1 or (folder / kept[0]).read_bytes() != OTHER:
        faults.append("the file at the first name was not kept alone: %s" % kept)
    return faults


def main():
    work, emulator, listed = Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
    run_with = emulator_words(emulator)
    # The emulator ends with wine-run.sh's word for the loader, 32 for 32-bit programs.
    wine_skips = dict(UNDER_WINE)
    if os.environ.get("QO_I386_EMULATED") and run_with[-1:] == ["32"]:
        wine_skips[signal.SIGINT] = CTRL_C_UNDER_QEMU
    outcomes = Outcomes()
    for host, program, module, folder in hosts_in_folders(work, listed):
        write_long_input(folder / "in.wav")
        out = folder / "out.wav"
        command = run_with + [program, "render", module, str(folder / "in.wav"), str(out), "--block", "1"]
        windows = program.endswith(".exe")
        for sig in STOPS:
            what = "%s render stopped by %s" % (host, sig.name)
            if windows and (sig != signal.SIGINT or sig in wine_skips):
                outcomes.skip(what, wine_skips.get(sig, NO_COUNTERPART))
                continue
            if run_with and not windows and sig in (signal.SIGRTMIN, signal.SIGRTMAX):
                outcomes.skip(what, EMULATED_REAL_TIME)
                continue
            faults = stopped(command, folder, out, sig, windows)
            outcomes.case(what + (" (Ctrl-C under wine)" if windows else ""), faults)

        def command_for(read, write):
            return run_with + [program, "render", module, str(read), str(write)]

        if not windows:
            outcomes.case("%s render under nohup: SIGHUP ignored, SIGINT stops it" % host,
                          ignored_from_start(command, folder, out))
            for stop in (None, signal.SIGINT):
                faults = moved_away(command_for, work / host / "moving", stop)
                outcomes.case("%s render whose folder is moved away, then %s" % (
                    host, "its input ends" if stop is None else "stopped by " + stop.name), faults)
            outcomes.case("%s render whose first temporary name is taken" % host,
                          name_taken(command_for, work / host / "taken"))
        # Under wine, qo-host alone: the hosts share the file layer, and the others print a line for
        # every block, which takes wine minutes over seconds of 4-frame blocks.
        swaps = [] if windows and host != "qo-host" else [(swap, None) for swap in SWAPS]
        if not windows:
            swaps.append(("another file renamed to", signal.SIGTERM))
        for swap, stop in swaps:
            faults = swapped(command_for, work / host / "swapped", swap, stop, windows)
            outcomes.case("%s render with %s its temporary file's name, then %s" % (
                host, swap, "it ends" if stop is None else "stopped by " + stop.name), faults)
        # Only qo-host's render lets the module's lines through to standard output.
        what = "%s render whose standard output closes after one line" % host
        if windows:
            outcomes.skip(what, UNDER_WINE[signal.SIGPIPE])
            for event in NOT_UNDER_WINE:
                outcomes.skip("%s render stopped by %s" % (host, event), WINE_CANNOT)
        elif host == "qo-host":
            outcomes.case(what, closed_pipe(command, folder, out))
    return outcomes.finish(skipped_when_none_passed=True)


if __name__ == "__main__":
    sys.exit(main())
