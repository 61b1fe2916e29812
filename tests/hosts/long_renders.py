#!/usr/bin/env python3
"""Renders of long inputs, each a WAV file whose header claims its frames over
a sparse file, so nothing is written to make them.

- Memory: the peak resident size of a host (its rusage) rendering 1 s and
  rendering 8 Mi frames differs by less than FLAT_KIB; a host that held its
  input or output whole would grow by 256 MiB.
- Past 4 GiB: qo-host renders a mono 16-bit input of 2^28 + 1000 frames to
  stereo 64-bit floats (--float64 --bypass), 4 GiB and 16000 bytes of data: the
  file must be RF64, its ds64 sizes whole, and its last frames the input's.
  Skipped when the disk holds less than three times that.

The figures are those of the native linux build alone: elsewhere (an emulator,
the sanitizers, another C++ library) the test reports skipped.

usage: long_renders.py WORKDIR yes|no [HOST PROGRAM MODULE]...
"""
import os
import shutil
import struct
import sys
from pathlib import Path

from bounded_run import run, run_measured
from given import hosts_in_folders
from outcomes import SKIP, Outcomes

SECONDS = 120
FLAT_KIB = 32 * 1024
LONG_FRAMES = 8 << 20
BIG_FRAMES = (1 << 28) + 1000
TAIL = [(i * 37) % 2000 - 1000 for i in range(1000)]


def write_sparse(path, channels, frames, tail=()):
    """A 16-bit WAV file of frames at 48 kHz, silent but for its last samples."""
    data = frames * channels * 2
    fmt = struct.pack("<HHIIHH", 1, channels, 48000, 48000 * channels * 2, channels * 2, 16)
    header = b"WAVEfmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", data)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(header) + data) + header)
        f.seek(len(header) + 8 + data - 2 * len(tail))
        f.write(struct.pack("<%dh" % len(tail), *tail))
        f.truncate(len(header) + 8 + data)


def peak_kib(command):
    status, _, stderr, usage = run_measured(command, SECONDS)
    if status != 0:
        raise RuntimeError("status %s: %r" % (status, stderr[-300:]))
    return usage.ru_maxrss


def memory(program, module, folder):
    short, long = folder / "short.wav", folder / "long.wav"
    write_sparse(short, 2, 48000)
    write_sparse(long, 2, LONG_FRAMES)
    out = folder / "out.wav"
    try:
        peaks = [peak_kib([program, "render", module, str(i), str(out)]) for i in (short, long)]
    except RuntimeError as e:
        return [str(e)]
    finally:
        for path in (short, long, out):
            path.unlink(missing_ok=True)
    grew = peaks[1] - peaks[0]
    return [] if grew < FLAT_KIB else ["the peak grew by %d KiB, from %d KiB" % (grew, peaks[0])]


def chunks(f, start, end):
    """The (id, offset of its data, size field) of each chunk from start to end."""
    found = []
    while start + 8 <= end:
        f.seek(start)
        name, size = struct.unpack("<4sI", f.read(8))
        found.append((name, start + 8, size))
        if name == b"data":
            break
        start += 8 + size + (size & 1)
    return found


def past_4_gib(program, module, folder):
    source, out = folder / "big.wav", folder / "big-out.wav"
    out.unlink(missing_ok=True)
    write_sparse(source, 1, BIG_FRAMES, TAIL)
    try:
        status, _, stderr = run([program, "render", module, str(source), str(out), "--float64", "--bypass", "--block",
                                 "65536"], SECONDS)
        if status != 0 or "rendered %d frames" % BIG_FRAMES not in stderr:
            return ["status %s: %r" % (status, stderr[-300:])]
        return rf64_faults(out)
    finally:
        source.unlink(missing_ok=True)
        out.unlink(missing_ok=True)


def rf64_faults(path):
    size = path.stat().st_size
    data_bytes = BIG_FRAMES * 2 * 8
    with open(path, "rb") as f:
        head = f.read(12)
        if head[:4] != b"RF64" or head[8:] != b"WAVE":
            return ["the file starts %r, not an RF64 header" % head]
        found = {name: (at, field) for name, at, field in chunks(f, 12, size)}
        if b"ds64" not in found or b"data" not in found:
            return ["chunks %s, without ds64 or data" % sorted(found)]
        f.seek(found[b"ds64"][0])
        riff, data, frames = struct.unpack("<QQQ", f.read(24))
        data_at = found[b"data"][0]
        f.seek(data_at + data_bytes - 16 * len(TAIL))
        last = struct.unpack("<%dd" % (2 * len(TAIL)), f.read(16 * len(TAIL)))
    faults = []
    if (riff, data, frames) != (size - 8, data_bytes, BIG_FRAMES):
        faults.append("ds64 says %d, %d, %d; the file is %d bytes of %d frames" % (riff, data, frames, size,
                                                                                   BIG_FRAMES))
    if b"PEAK" in found:
        faults.append("a PEAK chunk, which carries the time of writing")
    if data_at + data_bytes != size:
        faults.append("the data ends at %d of %d bytes" % (data_at + data_bytes, size))
    if list(last) != [v / 32768 for v in TAIL for _ in (0, 1)]:
        faults.append("the last frames are not the input's")
    return faults


def main():
    work, measure, listed = Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
    if measure != "yes":
        print("skip: the figures are the native linux build's own")
        return SKIP
    outcomes = Outcomes()
    for host, program, module, folder in hosts_in_folders(work, listed):
        cases = [("memory stays flat as the input grows", memory)]
        if host == "qo-host":
            cases.append(("a render past 4 GiB is RF64, whole", past_4_gib))
        for name, case in cases:
            if case is past_4_gib and shutil.disk_usage(folder).free < 3 * BIG_FRAMES * 16:
                outcomes.skip("%s: %s" % (host, name), "less than %d bytes free" % (3 * BIG_FRAMES * 16))
                continue
            outcomes.case("%s: %s" % (host, name), case(program, module, folder))
    return outcomes.finish(skipped_when_none_passed=True)


if __name__ == "__main__":
    sys.exit(main())
