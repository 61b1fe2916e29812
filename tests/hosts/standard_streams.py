#!/usr/bin/env python3
"""Renders through the standard streams' names, as a shell gives them.

- IN.wav /dev/stdin, fed by `cat IN.wav |`: the pipe cannot seek, and its
  header's frame count is not taken as the length, so the host reads to the
  end and writes a WAV file of unknown length (RF64, made a plain WAV file
  again once it fits), holding the same samples as a render of the file. An
  RF64 or CAF file there, which libsndfile reads wrong from a pipe, is refused
  with one line.
- OUT.wav the file of standard output or standard error, by any name that
  leads there (/dev/stdout, /dev/fd/1, /proc/self/fd/1, /dev/stderr): the
  host writes the file through the name, the same bytes as a render to a
  file, with no text of the host's or the module's in it (that goes to the
  other stream, or nowhere when both streams are the file), and /dev/stdout
  stays the system's link; a pipe or a terminal there is refused with one
  line. A new name under /dev is not created.
- Standard input, output or error closed: the render to a file is the same;
  so is a render into /proc/self/fd/3, given `3<>keep.wav`, with standard
  output or error closed, which lands in keep.wav; and with standard input
  closed, IN.wav /dev/stdin is empty, so the render fails and leaves an
  earlier OUT.wav as it was (a host that left the descriptor closed would
  hold OUT.wav there and read it as its input).

qo-host renders each case with 32-bit samples (the module then prints on
standard output), with 64-bit samples, and with --bench.

A host that replaced /dev/stdout by a rename would put its temporary file in
/dev: as root, the cases where /dev/stdout or the new name is a regular file's
run the host as nobody, which may not, so a faulty host fails them without
touching /dev. The refused cases run as the runner, to open its own pipe and
terminal; after every case a /dev/stdout that is no longer the system's link
is a fault, and the link is put back.

usage: standard_streams.py WORKDIR EMULATOR(;-separated, may be empty) [HOST PROGRAM MODULE]...
"""
import os
import pty
import pwd
import shutil
import struct
import sys
from pathlib import Path

from bounded_run import run
from given import emulator_words
from outcomes import Outcomes
from short_input import write_caf, write_input, write_rf64

SECONDS = 120
# What /dev/stdout links to, which no render may change.
LINK = os.readlink("/dev/stdout")
REFUSED = "cannot write /dev/stdout: it is a pipe or terminal, and a WAV file's header is written last"


def as_nobody():
    """Not root, where the runner is: no folder of the system's is the host's to write."""
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        os.setgroups([])
        os.setgid(nobody.pw_gid)
        os.setuid(nobody.pw_uid)


def chunks(data):
    """The container's id and each chunk's id and bytes."""
    found, at = {}, 12
    while at + 8 <= len(data):
        name, size = struct.unpack("<4sI", data[at:at + 8])
        found[name] = data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    return data[:4], found


def rendered(command, out):
    """The render's file, or a fault."""
    out.unlink(missing_ok=True)
    status, _, stderr = run(command, SECONDS)
    if status != 0 or not out.exists():
        return None, "the render of the file: status %s: %r" % (status, stderr[-300:])
    return out.read_bytes(), None


def piped_input(render, folder, expected, sizes_unknown):
    """cat IN.wav | render /dev/stdin; sizes_unknown: the header's sizes as a
    writer to a pipe leaves them, 0xFFFFFFFF."""
    read = folder / "in.wav"
    if sizes_unknown:
        data = bytearray(read.read_bytes())
        at = data.find(b"data")
        data[4:8] = data[at + 4:at + 8] = struct.pack("<I", 0xFFFFFFFF)
        read = folder / "stream.wav"
        read.write_bytes(data)
    out = folder / "piped.wav"
    out.unlink(missing_ok=True)
    status, _, stderr = run(["bash", "-c", 'cat "$1" | "${@:2}"', "bash", str(read)] + render("/dev/stdin", out),
                            SECONDS)
    if status != 0 or not out.exists():
        return ["status %s: %r" % (status, stderr[-300:])]
    container, found = chunks(out.read_bytes())
    faults = [] if container == b"RIFF" else ["the file is %r, not a plain WAV file" % container]
    if found.get(b"data") != chunks(expected)[1][b"data"]:
        faults.append("its samples are not those of the file's render")
    return faults


def stream_file(render, folder, expected, name, streams):
    """OUT.wav name, with the streams ("stdout", "stderr" or both) one file that
    the host, as nobody, may write: it holds the render alone, and the host's
    lines went to the other stream where there is one."""
    target = folder / "stream.wav"
    target.unlink(missing_ok=True)
    with open(target, "wb") as f:
        os.chmod(target, 0o666)
        status, stdout, stderr = run(render(folder / "in.wav", name), SECONDS, as_nobody,
                                     **{stream: f for stream in streams})
    faults = [] if status == 0 else ["status %s: %r" % (status, stderr[-300:])]
    if target.read_bytes() != expected:
        faults.append("the streams' file holds %d bytes, not the render's %d%s" % (
            target.stat().st_size, len(expected), ", starting %r" % target.read_bytes()[:40]))
    # What the stream that is not the file received.
    other = {("stdout",): stderr, ("stderr",): stdout}.get(tuple(streams))
    if other is not None and "rendered" not in other:
        faults.append("the other stream lacks the host's line: %r" % other[-300:])
    return faults


def closed_stream(render, folder, expected, closed):
    """A render to a file with a standard stream closed ("<&-", ">&-", "2>&-")."""
    out = folder / "closed.wav"
    out.unlink(missing_ok=True)
    status, _, stderr = run(["bash", "-c", 'exec "$@" %s' % closed, "bash"] + render(folder / "in.wav", out), SECONDS)
    faults = [] if status == 0 else ["status %s: %r" % (status, stderr[-300:])]
    if not out.exists() or out.read_bytes() != expected:
        faults.append("the output is not the render (%s bytes)" % (out.stat().st_size if out.exists() else "no"))
    return faults


def closed_beside_descriptor(render, folder, expected, closed):
    """A render into /proc/self/fd/3, which the shell opens on keep.wav, with a
    standard stream closed: keep.wav holds the render, in its own inode."""
    keep = folder / "keep.wav"
    keep.write_bytes(b"an earlier render\n")
    inode = keep.stat().st_ino
    command = ["bash", "-c", 'exec "${@:2}" 3<>"$1" %s' % closed, "bash", str(keep)]
    status, _, stderr = run(command + render(folder / "in.wav", "/proc/self/fd/3"), SECONDS)
    faults = [] if status == 0 else ["status %s: %r" % (status, stderr[-300:])]
    if keep.read_bytes() != expected or keep.stat().st_ino != inode:
        faults.append("keep.wav does not hold the render in its own inode (%d bytes)" % keep.stat().st_size)
    return faults


def closed_input_read(render, folder, expected):
    """IN.wav /dev/stdin with standard input closed, and an earlier OUT.wav
    that would render: the input is empty, and OUT.wav stays as it was."""
    out = folder / "earlier.wav"
    out.write_bytes(expected)
    command = ["bash", "-c", 'exec "$@" <&-', "bash"] + render("/dev/stdin", out)
    status, _, stderr = run(command, SECONDS)
    wanted = "cannot read /dev/stdin"
    faults = [] if status == 1 and len(stderr.splitlines()) == 1 and wanted in stderr else [
        "status %s, not 1 with one line %r: %r" % (status, wanted, stderr[-300:])]
    if out.read_bytes() != expected:
        faults.append("the earlier OUT.wav was replaced")
    return faults


def pipe_refused(render, folder, write, format):
    """An RF64 or CAF file through a pipe: one line, no output; the file itself renders."""
    source, out = folder / ("in." + format.lower()), folder / "piped.wav"
    write(source)
    out.unlink(missing_ok=True)
    status, _, stderr = run(render(source, out), SECONDS)
    if status != 0:
        return ["the %s file itself does not render: status %s: %r" % (format, status, stderr[-300:])]
    out.unlink()
    status, _, stderr = run(["bash", "-c", 'cat "$1" | "${@:2}"', "bash", str(source)] + render("/dev/stdin", out),
                            SECONDS)
    wanted = "cannot read /dev/stdin: its format, %s, is read from a file that can seek, not a pipe" % format
    faults = [] if status == 1 and len(stderr.splitlines()) == 1 and wanted in stderr else [
        "status %s, not 1 with one line %r: %r" % (status, wanted, stderr[-300:])]
    return faults + (["%s was written" % out.name] if out.exists() else [])


def link_kept():
    """A fault, and the link put back, where a render replaced /dev/stdout."""
    if os.path.islink("/dev/stdout") and os.readlink("/dev/stdout") == LINK:
        return []
    os.unlink("/dev/stdout")
    os.symlink(LINK, "/dev/stdout")
    return ["/dev/stdout is no longer the link it was"]


def standard_output_refused(render, folder, terminal):
    """OUT.wav /dev/stdout with standard output a pipe (the runner's) or a terminal."""
    ends = pty.openpty() if terminal else None
    try:
        status, _, stderr = run(render(folder / "in.wav", "/dev/stdout"), SECONDS,
                                **({"stdout": ends[1]} if ends else {}))
    finally:
        for end in ends or ():
            os.close(end)
    if status == 1 and len(stderr.splitlines()) == 1 and REFUSED in stderr:
        return []
    return ["status %s, not 1 with one line %r: %r" % (status, REFUSED, stderr[-300:])]


def new_name_under_dev(render, folder):
    name = Path("/dev/qo-absent-%d.wav" % os.getpid())
    status, _, stderr = run(render(folder / "in.wav", name), SECONDS, as_nobody)
    wanted = "cannot write %s: No such file or directory" % name
    faults = [] if status == 1 and wanted in stderr else ["status %s, not 1 with %r: %r" % (status, wanted,
                                                                                           stderr[-300:])]
    if os.path.lexists(name):
        os.unlink(name)
        faults.append("%s was made" % name)
    return faults


# What qo-host's render is given besides the files, for each way it renders a case.
FLAVOURS = {"qo-host": [[], ["--float64"], ["--bench"]], "qo-aax-host": [[]]}


def cases(render, folder, expected):
    return [
        ("IN.wav from a pipe", lambda: piped_input(render, folder, expected, False)),
        ("IN.wav from a pipe, its header's sizes unknown", lambda: piped_input(render, folder, expected, True)),
        ("IN.wav an RF64 file from a pipe", lambda: pipe_refused(render, folder, write_rf64, "RF64")),
        ("IN.wav a CAF file from a pipe", lambda: pipe_refused(render, folder, write_caf, "CAF")),
        *[("OUT.wav %s, standard output a file" % name,
           lambda name=name: stream_file(render, folder, expected, name, ["stdout"]))
          for name in ("/dev/stdout", "/dev/fd/1", "/proc/self/fd/1")],
        ("OUT.wav /dev/stderr, standard error a file",
         lambda: stream_file(render, folder, expected, "/dev/stderr", ["stderr"])),
        ("OUT.wav /dev/stdout, standard output and error one file",
         lambda: stream_file(render, folder, expected, "/dev/stdout", ["stdout", "stderr"])),
        ("OUT.wav /dev/stdout, standard output a pipe", lambda: standard_output_refused(render, folder, False)),
        ("OUT.wav /dev/stdout, standard output a terminal", lambda: standard_output_refused(render, folder, True)),
        ("OUT.wav a new name under /dev", lambda: new_name_under_dev(render, folder)),
        *[("standard %s closed" % stream, lambda closed=closed: closed_stream(render, folder, expected, closed))
          for stream, closed in (("input", "<&-"), ("output", ">&-"), ("error", "2>&-"))],
        *[("standard %s closed, OUT.wav /proc/self/fd/3" % stream,
           lambda closed=closed: closed_beside_descriptor(render, folder, expected, closed))
          for stream, closed in (("output", ">&-"), ("error", "2>&-"))],
        ("standard input closed, IN.wav /dev/stdin, OUT.wav an earlier render",
         lambda: closed_input_read(render, folder, expected)),
    ]


def main():
    work, emulator, listed = Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
    run_with = emulator_words(emulator)
    outcomes = Outcomes()
    for host, program, module in (listed[i:i + 3] for i in range(0, len(listed), 3)):
        for flavour in FLAVOURS.get(host, [[]]):
            folder = work / host / ("_".join(option.strip("-") for option in flavour) or "default")
            shutil.rmtree(folder, ignore_errors=True)
            folder.mkdir(parents=True)
            # The host may run as nobody: its files readable, its folders open to it.
            for made in [folder] + list(folder.parents)[:2]:
                made.chmod(0o755)
            write_input(folder / "in.wav")

            def render(read, out, flavour=flavour):
                return run_with + [program, "render", module, str(read), str(out)] + flavour

            expected, fault = rendered(render(folder / "in.wav", folder / "file.wav"), folder / "file.wav")
            for name, case in cases(render, folder, expected):
                faults = [fault] if fault else case() + link_kept()
                outcomes.case("%s render %s, %s" % (host, " ".join(flavour) or "(32-bit)", name), faults)
    return outcomes.finish()


if __name__ == "__main__":
    sys.exit(main())
