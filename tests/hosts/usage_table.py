#!/usr/bin/env python3
"""Runs the test hosts on --help and on bad arguments, row by row: the host,
its arguments, the status it must answer, and a text that standard output or
standard error must hold. A usage error is one line on standard error with
status 2 and no output file; --help prints the usage on standard output with
status 0. A few rows of good input hold the checks to what they refuse. The
rows of a host not built for the target are reported as skipped.

usage: usage_table.py WORKDIR EMULATOR(;-separated, may be empty) [HOST PROGRAM MODULE]...
"""
import base64
import struct
import subprocess
import sys
import wave
from pathlib import Path

RENDER = ["render", "MODULE", "IN", "OUT"]
USAGE = "{host} render MODULE IN.wav OUT.wav"
# The effect's default plain values, with both sides unsynced.
STATE = struct.pack("<17d", 750, 500, 0, 10, 10, 0, 0, 0, 1, 0, 1, 0, 50, -100, 100, -100, 100)

ROWS = [
    # host, arguments, status, stream, text
    ("qo-host", ["-h"], 0, "stdout", USAGE),
    ("qo-host", ["render", "--help"], 0, "stdout", USAGE),
    ("qo-host", ["info", "MODULE", "-h"], 0, "stdout", USAGE),
    ("qo-host", RENDER + ["--param", "99=1"], 2, "stderr", "qo-host render: --param: the module has no parameter 99"),
    ("qo-host", RENDER + ["--param", "3="], 2, "stderr", '--param needs ID=PLAIN, not "3="'),
    ("qo-host", RENDER + ["--param", "x=1"], 2, "stderr", '--param needs ID=PLAIN, not "x=1"'),
    ("qo-host", RENDER + ["--param", "3=abc"], 2, "stderr", '--param needs ID=PLAIN, not "3=abc"'),
    ("qo-host", RENDER + ["--param", "3=inf"], 2, "stderr", '--param needs ID=PLAIN, not "3=inf"'),
    ("qo-host", RENDER + ["--preset", "99"], 2, "stderr", "--preset: the module has no program 99"),
    # 17 programs, though the parameter that chooses them has 18 values.
    ("qo-host", RENDER + ["--preset", "17"], 2, "stderr", "--preset: the module has no program 17"),
    ("qo-host", RENDER + ["--block", "0"], 2, "stderr", '--block needs a positive whole number, not "0"'),
    ("qo-host", RENDER + ["--rate", "-5"], 2, "stderr", '--rate needs a positive number, not "-5"'),
    ("qo-host", RENDER + ["--tempo"], 2, "stderr", "--tempo needs a positive number"),
    ("qo-host", RENDER + ["--frob"], 2, "stderr", "qo-host render: unknown option --frob"),
    ("qo-host", RENDER + ["extra"], 2, "stderr", "unexpected argument extra"),
    ("qo-host", ["render", "MODULE", "IN"], 2, "stderr", "qo-host render: missing OUT.wav"),
    ("qo-host", ["info"], 2, "stderr", "qo-host info: missing MODULE"),
    ("qo-host", ["torture", "MODULE", "--seed", "1.5"], 2, "stderr", '--seed needs a whole number from 0, not "1.5"'),
    ("qo-host", RENDER + ["--param", "6=0", "--param", "bpas=0", "--preset", "3", "--block", "100", "--rate", "44100",
                          "--tempo", "90", "--float64"], 0, "stderr", "rendered"),

    ("qo-aax-host", ["--help"], 0, "stdout", USAGE),
    ("qo-aax-host", ["info", "-h"], 0, "stdout", USAGE),
    ("qo-aax-host", RENDER + ["--block", "0", "--help"], 0, "stdout", USAGE),
    ("qo-aax-host", RENDER + ["--param", "99=0.5"], 2, "stderr", "qo-aax-host render: --param: the module has no parameter 99"),
    ("qo-aax-host", RENDER + ["--param", "4="], 2, "stderr", '--param needs ID=NORMALIZED (0 to 1), not "4="'),
    ("qo-aax-host", RENDER + ["--param", "4=abc"], 2, "stderr", '--param needs ID=NORMALIZED (0 to 1), not "4=abc"'),
    ("qo-aax-host", RENDER + ["--param", "4=1.5"], 2, "stderr", '--param needs ID=NORMALIZED (0 to 1), not "4=1.5"'),
    ("qo-aax-host", RENDER + ["--param", "=0.5"], 2, "stderr", '--param needs ID=NORMALIZED (0 to 1), not "=0.5"'),
    ("qo-aax-host", RENDER + ["--component", "7"], 2, "stderr", "--component: the module has no component 7"),
    ("qo-aax-host", RENDER + ["--chunk"], 2, "stderr", "--chunk needs a file"),
    ("qo-aax-host", RENDER + ["--chunk", "MISSING"], 2, "stderr", "--chunk: cannot read"),
    ("qo-aax-host", RENDER + ["--chunk", "SHORT"], 2, "stderr", "holds 100 bytes; the module's state is 136"),
    ("qo-aax-host", RENDER + ["--block", "0"], 2, "stderr", '--block needs a positive whole number, not "0"'),
    ("qo-aax-host", RENDER + ["--rate", "-5"], 2, "stderr", '--rate needs a positive number, not "-5"'),
    ("qo-aax-host", RENDER + ["--frob"], 2, "stderr", "qo-aax-host render: unknown option --frob"),
    ("qo-aax-host", ["validate"], 2, "stderr", "qo-aax-host validate: missing MODULE"),
    ("qo-aax-host", RENDER + ["--chunk", "CHUNK", "--param", "7=0", "--param", "1=0.5", "--component", "1", "--block",
                              "100", "--rate", "44100", "--tempo", "90", "--bypass"], 0, "stderr", "rendered"),

    ("qo-rtas-host", ["--help"], 0, "stdout", USAGE),
    ("qo-rtas-host", ["-h"], 0, "stdout", USAGE),
    ("qo-rtas-host", ["render", "--help"], 0, "stdout", USAGE),
    ("qo-rtas-host", ["validate", "MODULE", "-h"], 0, "stdout", USAGE),
    ("qo-rtas-host", RENDER + ["--param", "99=1"], 2, "stderr", "qo-rtas-host render: --param: the module has no parameter 99"),
    ("qo-rtas-host", RENDER + ["--param", "x=1"], 2, "stderr", '--param needs INDEX=PLAIN, not "x=1"'),
    ("qo-rtas-host", RENDER + ["--param", "3="], 2, "stderr", '--param needs INDEX=PLAIN, not "3="'),
    ("qo-rtas-host", RENDER + ["--param", "3=abc"], 2, "stderr", '--param needs INDEX=PLAIN, not "3=abc"'),
    ("qo-rtas-host", RENDER + ["--param", "-1=1"], 2, "stderr", '--param needs INDEX=PLAIN, not "-1=1"'),
    ("qo-rtas-host", RENDER + ["--state", ""], 2, "stderr", '--state needs a state in base64, not ""'),
    ("qo-rtas-host", RENDER + ["--state", "not base64!"], 2, "stderr", '--state needs a state in base64, not "not base64!"'),
    ("qo-rtas-host", RENDER + ["--state", "QUJD="], 2, "stderr", '--state needs a state in base64, not "QUJD="'),
    ("qo-rtas-host", RENDER + ["--state", "AAAAAAAAAAA="], 2, "stderr", "--state: 8 bytes; the module's state is 136"),
    ("qo-rtas-host", RENDER + ["--type", "5"], 2, "stderr", "--type: the module has no type 5"),
    ("qo-rtas-host", RENDER + ["--block", "0"], 2, "stderr", '--block needs a positive whole number, not "0"'),
    ("qo-rtas-host", RENDER + ["--block"], 2, "stderr", "--block needs a positive whole number"),
    ("qo-rtas-host", RENDER + ["--rate", "48000"], 2, "stderr", "qo-rtas-host render: unknown option --rate"),
    ("qo-rtas-host", ["info", "MODULE", "extra"], 2, "stderr", "qo-rtas-host info: unexpected argument extra"),
    ("qo-rtas-host", RENDER + ["--state", "STATE", "--param", "6=0", "--type", "1", "--block", "100", "--bypass"], 0,
     "stdout", "attaching channel"),
]


def write_input(path):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(struct.pack("<%dh" % 8820, *[(i * 37) % 2000 - 1000 for i in range(8820)]))


def shown(args):
    return " ".join(a if a else "''" for a in args)


def check(row, command, work, renders):
    host, args, status, stream, text = row
    out = work / "out.wav"
    out.unlink(missing_ok=True)
    result = subprocess.run(command, capture_output=True, text=True, errors="replace")
    printed = {"stdout": result.stdout, "stderr": result.stderr}
    faults = []
    if result.returncode != status:
        faults.append("status %d, not %d" % (result.returncode, status))
    if text not in printed[stream]:
        faults.append("%s lacks %r" % (stream, text))
    if status == 2 and len(result.stderr.splitlines()) != 1:
        faults.append("standard error holds %d lines, not one" % len(result.stderr.splitlines()))
    if "OUT" in args and out.exists() != renders:
        faults.append("the output file was %swritten" % ("" if out.exists() else "not "))
    if faults:
        faults.append("stdout %r, stderr %r" % (result.stdout[-300:], result.stderr[-300:]))
    return faults


def main():
    work, emulator, listed = Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
    work.mkdir(parents=True, exist_ok=True)
    run = [part for part in emulator.split(";") if part]
    hosts = {listed[i]: (listed[i + 1], listed[i + 2]) for i in range(0, len(listed), 3)}
    write_input(work / "in.wav")
    (work / "chunk.bin").write_bytes(STATE)
    (work / "short.bin").write_bytes(STATE[:100])
    words = {"IN": str(work / "in.wav"), "OUT": str(work / "out.wav"), "CHUNK": str(work / "chunk.bin"),
             "SHORT": str(work / "short.bin"), "MISSING": str(work / "missing.bin"),
             "STATE": base64.b64encode(STATE).decode()}
    failed = skipped = 0
    for row in ROWS:
        host, args, status, stream, text = row
        row = (host, args, status, stream, text.format(host=host))
        renders = status == 0 and text != USAGE
        if host not in hosts:
            print("skip  %s %s: not built for this target" % (host, shown(args)))
            skipped += 1
            continue
        program, module = hosts[host]
        command = run + [program] + [module if a == "MODULE" else words.get(a, a) for a in args]
        faults = check(row, command, work, renders)
        print("%s  %s %s" % ("FAIL" if faults else "pass", host, shown(args)))
        for fault in faults:
            print("        " + fault)
        failed += bool(faults)
    print("%d rows: %d passed, %d failed, %d skipped" % (len(ROWS), len(ROWS) - failed - skipped, failed, skipped))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
