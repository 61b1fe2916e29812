#!/usr/bin/env python3
"""Renders one WAV through the VST 3 module with qo-host and through the RTAS
module with qo-rtas-host, and checks that the outputs are the same samples.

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
SYNC_OFF = ["--param", "6=0", "--param", "7=0"]


def write_input(path):
    samples, seed = [], 1
    for i in range(FRAMES):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        burst = (i // 2000) % 2 == 0
        left = (seed % 20000 - 10000) if burst else 0
        samples += [left, -left // 3]
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


def samples_of(path):
    data = Path(path).read_bytes()
    at = 12
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if cid == b"data":
            return data[at + 8:at + 8 + size]
        at += 8 + size + (size & 1)
    raise ValueError("no data in %s" % path)


def factory_presets(header):
    text = Path(header).read_text()
    return [(m.group(1), "".join(re.findall(r'"([^"]*)"', m.group(2))))
            for m in re.finditer(r'\{"([^"]+)",\s*((?:"[^"]*"\s*)+)\}', text)]


def main():
    work, header, emulator, qo_host, vst3, rtas_host, rtas = sys.argv[1:8]
    work = Path(work)
    work.mkdir(parents=True, exist_ok=True)
    source = work / "in.wav"
    write_input(source)
    run = [part for part in emulator.split(";") if part]
    # The first factory preset whose delays are not synced: RTAS hosts give no tempo.
    name, state = next((n, s) for n, s in factory_presets(header) if n == "Bouncing Robot")
    index = 1 + [n for n, _ in factory_presets(header)].index(name)
    cases = [
        ("default", SYNC_OFF, SYNC_OFF),
        (name, ["--preset", str(index)], ["--state", state]),
    ]
    failed = False
    for label, vst3_args, rtas_args in cases:
        a, b = work / ("vst3-%d.wav" % len(label)), work / ("rtas-%d.wav" % len(label))
        # A host that writes nothing must not leave an earlier run's file to compare.
        a.unlink(missing_ok=True)
        b.unlink(missing_ok=True)
        subprocess.run(run + [qo_host, "render", vst3, str(source), str(a), "--block", "512"] + vst3_args,
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(run + [rtas_host, "render", rtas, str(source), str(b), "--block", "512"] + rtas_args,
                       check=True, stdout=subprocess.DEVNULL)
        same = samples_of(a) == samples_of(b)
        print("%s  %s" % ("same" if same else "DIFFERENT", label))
        failed = failed or not same
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
