#!/usr/bin/env python3
"""Renders a known WAV through the gain fixture with qo-host and checks the samples.

usage: check_render.py WORKDIR MODULE QO-HOST-COMMAND...
"""
import math
import struct
import subprocess
import sys
import wave
from pathlib import Path

FRAMES = 1000
RATE = 44100


def write_input(path):
    samples = []
    for i in range(FRAMES):
        left = (i * 37) % 20000 - 10000
        samples += [left, -left // 2]
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))
    return [s / 32768.0 for s in samples]


def read_float_wav(path):
    """Channels, rate and samples of a 32-bit or 64-bit float WAV."""
    data = Path(path).read_bytes()
    assert data[:4] == b"RIFF" and data[8:12] == b"WAVE", "not a WAV file"
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if cid == b"fmt ":
            tag, channels, rate = struct.unpack("<HHI", body[:8])
            bits = struct.unpack("<H", body[14:16])[0]
            if tag == 0xFFFE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif cid == b"data":
            samples = body
        at += 8 + size + (size & 1)
    tag, channels, rate, bits = fmt
    assert tag == 3, "not floating point: format %d" % tag
    code = "d" if bits == 64 else "f"
    return channels, rate, list(struct.unpack("<%d%s" % (len(samples) * 8 // bits, code), samples))


def render(host, module, source, target, *options):
    # Every case writes the same file: a host that writes nothing must not leave an earlier one to read.
    target.unlink(missing_ok=True)
    result = subprocess.run(host + ["render", module, str(source), str(target)] + list(options),
                            capture_output=True, text=True)
    if result.returncode != 0:
        sys.exit("render %s failed: %s" % (" ".join(options), result.stderr))
    if not target.exists():
        sys.exit("render %s wrote no %s" % (" ".join(options), target))
    return result.stderr


def expect(ok, message):
    print(("PASS  " if ok else "FAIL  ") + message)
    return ok


def main():
    work, module, host = Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
    work.mkdir(parents=True, exist_ok=True)
    source = work / "in.wav"
    dry = write_input(source)
    tenth = math.pow(10.0, -20.0 / 20.0)
    ok = True

    # Each render is a program start under wine (seconds on 32-bit): few, each checking several options.
    for name, options, expected, exact, rate in [
        ("--param 0=-20 --param 1=1 --float64 --block 64",
         ["--param", "0=-20", "--param", "1=1", "--float64", "--block", "64"], [-x * tenth for x in dry], False, RATE),
        ("--preset 1 (\"Quiet\", -20 dB) --block 333 --rate 48000 --bench",
         ["--preset", "1", "--block", "333", "--rate", "48000", "--bench"], [x * tenth for x in dry], False, 48000),
        ("--bypass --param 0=6 --float32", ["--bypass", "--param", "0=6", "--float32"], dry, True, RATE),
    ]:
        target = work / "out.wav"
        log = render(host, module, source, target, *options)
        channels, wav_rate, wet = read_float_wav(target)
        tolerance = 0.0 if exact else 1e-7
        worst = max(abs(a - b) for a, b in zip(wet, expected))
        ok &= expect(channels == 2 and wav_rate == rate and len(wet) == len(expected) and worst <= tolerance,
                     "%s: %d channels at %d Hz, %d samples, largest error %g"
                     % (name, channels, wav_rate, len(wet), worst))
        if "--bench" in options:
            ok &= expect("bench: " in log and "ns per frame" in log, "--bench reports: " + log.strip())
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
