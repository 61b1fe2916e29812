#!/usr/bin/env python3
"""Renders one WAV through the VST 3 module with qo-host and through the RTAS
module with qo-rtas-host, and checks that the outputs are the same samples and
hold the echo: energy where the input is silent. Then checks qo-rtas-host's
--type on a file of another channel count, the type's input channel c taking
the file's channel c modulo its count: the mono type on the stereo file renders
as on its left channel alone, the stereo type on that mono file as on the
stereo file of that channel twice, and the stereo type bypassed on a file of
three different channels gives its first two as they are (a render of another
file would read it through the same reader).

usage: same_as_vst3.py WORKDIR PRESETS_HEADER EMULATOR(;-separated, may be empty) QO-HOST VST3-MODULE QO-RTAS-HOST RTAS-MODULE
"""
import re
import struct
import subprocess
import sys
import wave
from pathlib import Path

FRAMES = 30000
RATE = 44100
# Bursts of noise, each followed by as long a silence.
BURST = 2000
# Both sides unsynced, at 10 ms: an echo well inside the input, and a time that an RTAS control
# (32 bits over the linear range) and a VST 3 parameter (the curve's fraction) both hold exactly.
UNSYNCED = ["--param", "6=0", "--param", "7=0", "--param", "0=10", "--param", "1=10"]
# A render's energy where the input is silent, against its energy in all, at least.
ECHO_SHARE = 0.01
RUN_SECONDS = 120


def noise():
    """The left side's samples; the right side is -left // 3."""
    samples, seed = [], 1
    for i in range(FRAMES):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        samples.append((seed % 20000 - 10000) if (i // BURST) % 2 == 0 else 0)
    return samples


def write_wav(path, channels):
    """channels: the samples of each channel, as many of each."""
    with wave.open(str(path), "wb") as w:
        w.setnchannels(len(channels))
        w.setsampwidth(2)
        w.setframerate(RATE)
        frames = [s for frame in zip(*channels) for s in frame]
        w.writeframes(struct.pack("<%dh" % len(frames), *frames))


def samples_of(path):
    data = Path(path).read_bytes()
    at = 12
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if cid == b"data":
            return data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    raise ValueError("no data in %s" % path)


def float_samples(channels):
    """16-bit channels as a render that changes nothing writes them: interleaved 32-bit floats."""
    samples = [s / 32768 for frame in zip(*channels) for s in frame]
    return struct.pack("<%df" % len(samples), *samples)


def echo_share(path, channels):
    """The render's energy in the frames where the input is silent, against its energy in all."""
    samples = struct.unpack("<%df" % (len(samples_of(path)) // 4), samples_of(path))
    silent = sum(s * s for i, s in enumerate(samples) if (i // channels // BURST) % 2 == 1)
    total = sum(s * s for s in samples)
    return silent / total if total else 0.0


def factory_presets(header):
    text = Path(header).read_text()
    return [(m.group(1), "".join(re.findall(r'"([^"]*)"', m.group(2))))
            for m in re.finditer(r'\{"([^"]+)",\s*((?:"[^"]*"\s*)+)\}', text)]


def render(command, out):
    # A host that writes nothing must not leave an earlier run's file to compare.
    out.unlink(missing_ok=True)
    subprocess.run(command + [str(out), "--block", "512"], check=True, stdout=subprocess.DEVNULL,
                   timeout=RUN_SECONDS)


def main():
    work, header, emulator, qo_host, vst3, rtas_host, rtas = sys.argv[1:8]
    work = Path(work)
    work.mkdir(parents=True, exist_ok=True)
    left = noise()
    stereo, mono, twice, three = work / "in.wav", work / "mono.wav", work / "twice.wav", work / "three.wav"
    channels = [left, [-s // 3 for s in left], [s // 2 for s in left]]
    write_wav(stereo, channels[:2])
    write_wav(mono, [left])
    write_wav(twice, [left, left])
    write_wav(three, channels)
    run = [part for part in emulator.split(";") if part]
    # The first factory preset whose delays are not synced: RTAS hosts give no tempo.
    name, state = next((n, s) for n, s in factory_presets(header) if n == "Bouncing Robot")
    index = 1 + [n for n, _ in factory_presets(header)].index(name)
    cases = [
        ("default", UNSYNCED, UNSYNCED),
        (name, ["--preset", str(index)], ["--state", state]),
    ]
    failed = False
    for number, (label, vst3_args, rtas_args) in enumerate(cases):
        a, b = work / ("vst3-%d.wav" % number), work / ("rtas-%d.wav" % number)
        render(run + [qo_host, "render", vst3, str(stereo)] + vst3_args, a)
        render(run + [rtas_host, "render", rtas, str(stereo)] + rtas_args, b)
        same = samples_of(a) == samples_of(b)
        share = echo_share(b, 2)
        print("%s  %s, %.3f of the energy where the input is silent" % ("same" if same else "DIFFERENT", label, share))
        failed = failed or not same or share < ECHO_SHARE
    # The --type words, the file given them, and a file of that type's own channel count.
    typed = [("mono type on the stereo file", ["--type", "0"], stereo, mono),
             ("stereo type on the mono file", ["--type", "1"], mono, twice)]
    for number, (label, type_args, given, own) in enumerate(typed):
        a, b = work / ("typed-%d.wav" % number), work / ("own-%d.wav" % number)
        render(run + [rtas_host, "render", rtas, str(given)] + UNSYNCED + type_args, a)
        render(run + [rtas_host, "render", rtas, str(own)] + UNSYNCED, b)
        same = samples_of(a) == samples_of(b)
        print("%s  %s" % ("same" if same else "DIFFERENT", label))
        failed = failed or not same
    bypassed = work / "typed-bypassed.wav"
    render(run + [rtas_host, "render", rtas, str(three), "--type", "1", "--bypass"], bypassed)
    same = samples_of(bypassed) == float_samples(channels[:2])
    print("%s  stereo type bypassed on the three-channel file, against its first two channels" %
          ("same" if same else "DIFFERENT"))
    return 1 if failed or not same else 0


if __name__ == "__main__":
    sys.exit(main())
