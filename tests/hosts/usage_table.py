#!/usr/bin/env python3
"""Runs the test hosts on --help and on bad arguments, row by row: the host,
its arguments, the status it must answer, and a text that standard output or
standard error must hold. A usage error is one line on standard error with
status 2, a failure one line with status 1; either leaves the files as they
were: no output file, no temporary file, no input changed. --help prints the
usage on standard output with status 0. A few rows of good input hold the
checks to what they refuse; those change their output file alone. The rows of
a host or command not built for the target, or on a file the target's hosts
cannot be given (a FIFO for a Windows host, NUL for another, a bundle folder
where the module is a file), are reported as skipped.

Each host runs in a session of its own, for ROW_SECONDS at most (then its whole
process group is killed and the row fails), and of each stream the table keeps
the first 64 KiB (bounded_run.py). Rows run WORKERS at a time, each on files
of its own, which are kept when it fails. A Windows host may name a file the
Windows way (Z:\\...), as wine shows it a path from the root.

usage: usage_table.py WORKDIR EMULATOR(;-separated, may be empty) [HOST PROGRAM MODULE]...
"""
import base64
import hashlib
import os
import pty
import shutil
import struct
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from bounded_run import run
from given import emulator_words
from short_input import FRAMES, write_claims, write_input, write_rf64, write_rifx

# tests/hosts/CMakeLists.txt gives the whole table a TIMEOUT above this.
ROW_SECONDS = 120
# Rows that run side by side, each with files of its own.
WORKERS = min(4, os.cpu_count() or 1)

RENDER = ["render", "MODULE", "IN", "OUT"]
USAGE = "{host} render MODULE IN.wav OUT.wav"
# The effect's default plain values, with both sides unsynced.
STATE = struct.pack("<17d", 750, 500, 0, 10, 10, 0, 0, 0, 1, 0, 1, 0, 50, -100, 100, -100, 100)
SAME = "is the same file as"
# The bytes of audio data in the input, and those left in the inputs cut short.
WHOLE_HELD = 4 * FRAMES
CUT_HELD = 9000
# The words a row may write, and their files: LONGOUT the longest name a folder takes.
OUTPUTS = {"OUT": "out.wav", "OLD": "old.wav", "LONGOUT": "o" * 251 + ".wav", "JPOUT": "日本/出力.wav"}


def rows_for_every_render(host):
    """The rows on files, rates and blocks that every host's render answers alike."""
    return [
        (host, RENDER + ["--block", "65537"], 2, "stderr", '--block needs a whole number from 1 to 65536, not "65537"'),
        (host, RENDER + ["--block", "2147483647"], 2, "stderr", '--block needs a whole number from 1 to 65536, not'),
        (host, RENDER + ["--block", "1073741824"], 2, "stderr", '--block needs a whole number from 1 to 65536, not'),
        (host, RENDER + ["--block", "65536"], 0, *RENDERED[host]),
        *[(host, RENDER + ["--block", value], 2, "stderr",
           '--block needs a whole number from 1 to 65536, not "%s"' % value) for value in ["+64", "1e2", "0x40"]],
        (host, ["render", "MODULE", "MISSINGWAV", "OUT"], 1, "stderr", "cannot read {MISSINGWAV}"),
        (host, ["render", "MODULE", "FOLDER", "OUT"], 1, "stderr", "cannot read {FOLDER}"),
        (host, ["render", "MODULE", "EMPTYWAV", "OUT"], 1, "stderr", "cannot read {EMPTYWAV}"),
        (host, ["render", "EMPTYWAV", "IN", "OUT"], 1, "stderr", "{EMPTYWAV}"),
        (host, ["render", "MISSINGWAV", "IN", "OUT"], 1, "stderr", "{MISSINGWAV}"),
        (host, ["render", "MODULE", "IN", "IN"], 2, "stderr", "OUT.wav {IN} %s IN.wav" % SAME),
        (host, ["render", "MODULE", "IN", "INLINK"], 2, "stderr", "OUT.wav {INLINK} %s IN.wav" % SAME),
        (host, ["render", "MODULE", "IN", "INHARD"], 2, "stderr", "OUT.wav {INHARD} %s IN.wav" % SAME),
        (host, ["render", "MODULE", "INOTHER", "IN"], 2, "stderr", "OUT.wav {IN} %s IN.wav" % SAME),
        (host, ["render", "MODCOPY", "IN", "MODCOPY"], 2, "stderr", "OUT.wav {MODCOPY} %s MODULE" % SAME),
        (host, ["render", "MODULE", "IN", "NOFOLDER"], 1, "stderr", "cannot write {NOFOLDER}: No such file or directory"),
        (host, ["render", "MODULE", "IN", "FOLDER"], 1, "stderr", "cannot write {FOLDER}: it is a folder"),
        # The temporary name beside the longest name a folder takes must fit too.
        (host, ["render", "MODULE", "IN", "LONGOUT"], 0, *RENDERED[host]),
        # Windows' null device, by its name in the row's folder: written, not replaced.
        (host, ["render", "MODULE", "IN", "NULDEV"], 0, *RENDERED[host]),
        # Windows' console, which a WAV file's header cannot go back to, is refused before any work: with a
        # terminal as standard input wine gives the host a console; without, CON does not open.
        (host, ["render", "MODULE", "IN", "CONDEV"], 1, "stderr",
         "cannot write {CONDEV}: it is a pipe or terminal, and a WAV file's header is written last", {"stdin": "tty"}),
        (host, ["render", "MODULE", "IN", "CONDEV"], 1, "stderr", "cannot write {CONDEV}: Bad file descriptor"),
        (host, ["render", "MODULE", "IN", "FIFO"], 1, "stderr",
         "cannot write {FIFO}: it is a pipe or terminal, and a WAV file's header is written last"),
        (host, ["render", "MODULE", "FASTWAV", "OUT"], 1, "stderr",
         "cannot read {FASTWAV}: its rate, 2147483647 Hz, is outside 1 to 768000"),
        # Inputs cut short at rest, whose headers declare more audio than they hold; the earlier OUT.wav stays.
        # An RF64 file's size is ds64's, as libsndfile takes it, whatever its data chunk's own size says.
        *[(host, ["render", "MODULE", word, "OLD"], 1, "stderr",
           "cannot read {%s}: its header declares %d bytes of audio data, and the file holds %d" % (word, declared, held))
          for word, declared, held in (("CUTWAV", WHOLE_HELD, CUT_HELD), ("CUTRF64", WHOLE_HELD, CUT_HELD),
                                       ("CUTRIFX", WHOLE_HELD, CUT_HELD), ("DS64MORE", WHOLE_HELD, CUT_HELD),
                                       ("CLAIMWAV", 0x7FFFFFF0, WHOLE_HELD))],
        (host, ["render", "MODULE", "DS64HELD", "OUT"], 0, *RENDERED[host]),
        # A header that claims 2^28 frames over none; without FLAC (Windows) the file is no audio at all.
        (host, ["render", "MODULE", "CLAIMFLAC", "OUT"], 1, "stderr", "cannot read {CLAIMFLAC}: "),
        (host, ["render", "BUNDLE", "IN", "INBUNDLE"], 2, "stderr", "OUT.wav {INBUNDLE} is inside MODULE {BUNDLE}"),
        (host, ["render", "BUNDLE", "IN", "BUNDLEBINARY"], 2, "stderr", "OUT.wav {BUNDLEBINARY} %s MODULE" % SAME),
    ]


def rows_for_rate(host):
    """--rate, where the host gives the module a rate of its own."""
    needs = '--rate needs a whole number from 1 to 768000, not "%s"'
    return [(host, RENDER + ["--rate", value], 2, "stderr", needs % value)
            for value in ["0.5", "44100.7", "1e12", "1e3", "0x3E8", "768001", "0"]] + [
        (host, RENDER + ["--rate", "768000"], 0, "stderr", "rendered 4410 frames at 768000 Hz"),
        (host, ["render", "MODULE", "IN", "OLD", "--rate", "1e12"], 2, "stderr", needs % "1e12"),
    ]


RENDERED = {"qo-host": ("stderr", "rendered"), "qo-aax-host": ("stderr", "rendered"),
            "qo-rtas-host": ("stdout", "attaching channel")}
COMMANDS = {"qo-host": ["info", "render", "validate", "torture", "editor"], "qo-aax-host": ["info", "render", "validate"],
            "qo-rtas-host": ["info", "render", "validate"]}
# What info prints first, and where, once the module has loaded.
LOADED = {"qo-host": ("stdout", "module: "), "qo-aax-host": ("stdout", "module: "), "qo-rtas-host": ("stderr", "maker: ")}
# What --param takes: the row's parameter, a value within its range, and the usage error's form.
PARAM = {"qo-host": ("0", "500", '--param needs ID=PLAIN, not "0=%s"'),
         "qo-aax-host": ("1", "0.5", '--param needs ID=NORMALIZED (0 to 1), not "1=%s"'),
         "qo-rtas-host": ("0", "500", '--param needs INDEX=PLAIN, not "0=%s"')}


def rows_for_words_and_modules(host):
    """Every word that names a file, empty; a module named by a bare file name,
    BUNDLE/. or a name outside the ANSI code page, and a render of such names; a
    module binary cut short."""
    rows = []
    for command in COMMANDS[host]:
        words = ["MODULE", "IN", "OUT"] if command == "render" else ["MODULE"]
        for i, name in enumerate(["MODULE", "IN.wav", "OUT.wav"][:len(words)]):
            args = [command] + ["" if j == i else word for j, word in enumerate(words)]
            rows.append((host, args, 2, "stderr", "%s %s: %s is an empty word" % (host, command, name)))
    loaded = LOADED[host]
    rows += [
        (host, ["info", "MODNAME"], 0, *loaded, {"cwd": "MODFOLDER", "decoy": True}),
        (host, ["info", "JPMOD"], 0, *loaded),
        (host, ["info", "MODDOT"], 0, *loaded, {"needs": "bundle"}),
        (host, ["info", "."], 0, *loaded, {"needs": "bundle", "cwd": "MODULE"}),
        (host, ["info", "CUT"], 1, "stderr", "{CUT}"),
        (host, ["validate", "CUT"], 1, "stdout", "{CUT}"),
        (host, ["render", "CUT", "IN", "OUT"], 1, "stderr", "{CUT}"),
        (host, ["render", "MODULE", "JPMISSING", "OUT"], 1, "stderr", "cannot read {JPMISSING}"),
        (host, ["render", "JPMOD", "JPIN", "JPOUT"], 0, *RENDERED[host]),
    ]
    return rows


def rows_for_numbers(host):
    """Values are plain decimal: no hex, space, plus sign, inf, nan or bare point."""
    key, good, needs = PARAM[host]
    refused = ["0x1F4", "0x0.8p0", " " + good, good + " ", "+" + good, "nan", "1e999", ".5", "5.", "5,0", "5e", "--5"]
    rows = [(host, RENDER + ["--param", "%s=%s" % (key, value)], 2, "stderr", needs % value) for value in refused]
    mantissa, exponent = ("5", "2") if good == "500" else ("5", "-1")
    rows.append((host, RENDER + ["--param", "6=0", "--param", "%s=%se%s" % (key, mantissa, exponent)], 0,
                 *RENDERED[host]))
    return rows


def rows_for_tempo(host):
    """--tempo, where the host gives the module a tempo: 1 to 999 BPM, its ends taken."""
    needs = '--tempo needs a number from 1 to 999, not "%s"'
    return [(host, RENDER + ["--tempo", value], 2, "stderr", needs % value)
            for value in ["0x1p7", "1e308", "1e-320", "0.999", "999.001", "0", "-120", " 120"]] + [
        (host, RENDER + ["--tempo", value], 0, *RENDERED[host]) for value in ["1", "999", "1.2e2"]]


# A text the host echoes in a usage error, and how the error shows it on its one line.
ECHOED = [("5\n00", "5\\n00"), ("5\r00", "5\\r00"), ("5\x1b00", "5\\x1B00"), ("5\u202800", "5\\u202800"),
          ("5\x8500", "5\\u008500")]


# Bytes of no UTF-8 character (as Python passes them: surrogate escapes), each shown
# as \xNN: 0x85 and 0x9B are a line break and a control sequence's start in
# Latin-1; a character cut short; an overlong line feed.
NOT_UTF8 = [("5\udc8500", "5\\x8500"), ("5\udc9b00", "5\\x9B00"), ("5\udce6\udc9700", "5\\xE6\\x9700"),
            ("5\udcc0\udc8a00", "5\\xC0\\x8A00")]


def rows_for_line_breaks():
    """A word with a line break or another control character, or bytes of no
    UTF-8 character, stays on the error's one line: in a usage error, a failure,
    and a FAIL line of validate."""
    return [("qo-host", RENDER + ["--param", "0=" + typed], 2, "stderr", '--param needs ID=PLAIN, not "0=%s"' % shown)
            for typed, shown in ECHOED] + [
        ("qo-host", RENDER + ["--param", "0=" + typed], 2, "stderr", '--param needs ID=PLAIN, not "0=%s"' % shown,
         {"needs": "bytes"}) for typed, shown in NOT_UTF8] + [
        ("qo-host", ["render", "MODULE", "in\nput.wav", "OUT"], 1, "stderr", "cannot read in\\nput.wav"),
        ("qo-host", ["render", "MODULE", "in\udc85put.wav", "OUT"], 1, "stderr", "cannot read in\\x85put.wav",
         {"needs": "bytes"}),
        ("qo-host", ["validate", "no\nmodule"], 1, "stdout", "no\\nmodule"),
    ]


# ELF files of each class and byte order: whole; with a loadable segment past the
# file's end, or the program header table past it; or with a segment of no file
# bytes (zero-filled memory alone) placed past the end, which is whole too.
ELF_CASES = {"ELF%d%s_%s" % (bits, "LE" if order == "<" else "BE", fault.upper()): (bits, order, fault)
             for bits in (32, 64) for order in "<>" for fault in ("whole", "segment", "table", "empty")}


def elf_file(bits, order, fault):
    """A header and one loadable segment, for machine 0, which every loader refuses."""
    header_size, entry_size = (64, 56) if bits == 64 else (52, 32)
    size = header_size + entry_size
    table_at = size + 100 if fault == "table" else header_size
    offset = size + 4096 if fault == "empty" else 0
    filesz = {"segment": size + 4096, "empty": 0}.get(fault, size)
    memsz = max(filesz, 4096)
    ident = b"\x7fELF" + bytes([bits // 32, 1 if order == "<" else 2, 1]) + bytes(9)
    if bits == 64:
        header = struct.pack(order + "HHIQQQIHHHHHH", 3, 0, 1, 0, table_at, 0, 0, header_size, entry_size, 1, 0, 0, 0)
        segment = struct.pack(order + "IIQQQQQQ", 1, 5, offset, 0, 0, filesz, memsz, 4096)
    else:
        header = struct.pack(order + "HHIIIIIHHHHHH", 3, 0, 1, 0, table_at, 0, 0, header_size, entry_size, 1, 0, 0, 0)
        segment = struct.pack(order + "IIIIIIII", 1, offset, 0, 0, filesz, memsz, 5, 4096)
    return ident + header + segment


def rows_for_elf_layouts():
    """The check of a cut binary reads both classes in both byte orders: a file cut
    short is refused as such, a whole one is left to dlopen (which refuses machine 0)."""
    rows = [("qo-host", ["info", word], 1, "stderr", "is cut short" if fault in ("segment", "table") else "dlopen failed",
             {"needs": "elf"}) for word, (_, _, fault) in ELF_CASES.items()]
    return rows + [("qo-host", ["info", "ELFHEADER"], 1, "stderr", "is cut short", {"needs": "elf"})]

ROWS = [
    # host, arguments, status, stream, text ({WORD} stands for the word's file), and
    # optionally: cwd, a word that names the host's working folder; decoy, to run a
    # copy of the host that has a file named as the module's binary beside it (the
    # first folder Windows searches for a bare name); needs, "elf" or "bundle" for a
    # row that applies only where the module is an ELF file or a bundle folder, or
    # "bytes" for one whose words hold bytes that are no UTF-8 (POSIX hosts alone);
    # stdin, "tty" for a terminal as the host's standard input.
    ("qo-host", ["-h"], 0, "stdout", USAGE),
    ("qo-host", ["render", "--help"], 0, "stdout", USAGE),
    ("qo-host", ["info", "MODULE", "-h"], 0, "stdout", USAGE),
    ("qo-host", ["-h"], 0, "stdout", "--block N takes 1 to 65536 frames, --rate HZ a whole number of Hz from 1 to 768000"),
    ("qo-host", ["-h"], 0, "stdout", "ID is a decimal number or a four-character"),
    ("qo-host", RENDER + ["--param", "99=1"], 2, "stderr", "qo-host render: --param: the module has no parameter 99"),
    ("qo-host", RENDER + ["--param", "3="], 2, "stderr", '--param needs ID=PLAIN, not "3="'),
    ("qo-host", RENDER + ["--param", "x=1"], 2, "stderr", '--param needs ID=PLAIN, not "x=1"'),
    ("qo-host", RENDER + ["--param", "3=abc"], 2, "stderr", '--param needs ID=PLAIN, not "3=abc"'),
    ("qo-host", RENDER + ["--param", "3=inf"], 2, "stderr", '--param needs ID=PLAIN, not "3=inf"'),
    # Ids are decimal, leading zeros too; no sign, space, hex or exponent.
    ("qo-host", RENDER + ["--param", "017=0"], 2, "stderr", "qo-host render: --param: the module has no parameter 17"),
    ("qo-host", RENDER + ["--param", "08=1"], 0, "stderr", "rendered"),
    ("qo-host", RENDER + ["--param", "-18446744073709551615=500"], 2, "stderr",
     '--param needs ID=PLAIN, not "-18446744073709551615=500"'),
    ("qo-host", RENDER + ["--param", " 1=500"], 2, "stderr", '--param needs ID=PLAIN, not " 1=500"'),
    ("qo-host", RENDER + ["--param", "+1=500"], 2, "stderr", '--param needs ID=PLAIN, not "+1=500"'),
    ("qo-host", RENDER + ["--param", "0x1=500"], 2, "stderr", '--param needs ID=PLAIN, not "0x1=500"'),
    ("qo-host", RENDER + ["--param", "1e0=500"], 2, "stderr", '--param needs ID=PLAIN, not "1e0=500"'),
    ("qo-host", RENDER + ["--param", "4294967296=0"], 2, "stderr", '--param needs ID=PLAIN, not "4294967296=0"'),
    # A plain value outside the parameter's range is refused; its ends are taken.
    ("qo-host", RENDER + ["--param", "0=99999"], 2, "stderr", "qo-host render: --param: parameter 0 takes 10 to 5000, not 99999"),
    ("qo-host", RENDER + ["--param", "0=9.5"], 2, "stderr", "--param: parameter 0 takes 10 to 5000, not 9.5"),
    ("qo-host", RENDER + ["--param", "8=0.0999"], 2, "stderr", "--param: parameter 8 takes 0.1 to 10, not 0.0999"),
    ("qo-host", RENDER + ["--param", "11=6.001"], 2, "stderr", "--param: parameter 11 takes -30 to 6, not 6.001"),
    ("qo-host", RENDER + ["--param", "bpas=2"], 2, "stderr", "--param: parameter 1651532147 ('bpas') takes 0 to 1, not 2"),
    ("qo-host", RENDER + ["--param", "12=1e308"], 2, "stderr", "--param: parameter 12 takes 0 to 100, not 1e+308"),
    ("qo-host", ["render", "MODULE", "IN", "OLD", "--param", "0=99999"], 2, "stderr", "parameter 0 takes 10 to 5000"),
    ("qo-host", RENDER + ["--param", "0=10", "--param", "3=0", "--param", "6=0", "--param", "8=0.1", "--param", "11=-30",
                          "--param", "13=-100", "--param", "bpas=0"], 0, "stderr", "rendered"),
    ("qo-host", RENDER + ["--param", "1=5000", "--param", "4=100", "--param", "7=9", "--param", "8=10", "--param", "11=6",
                          "--param", "16=100", "--param", "10=1"], 0, "stderr", "rendered"),
    ("qo-host", RENDER + ["--preset", "99"], 2, "stderr", "--preset: the module has no program 99"),
    # 17 programs, though the parameter that chooses them has 18 values.
    ("qo-host", RENDER + ["--preset", "17"], 2, "stderr", "--preset: the module has no program 17"),
    *[("qo-host", RENDER + ["--preset", value], 2, "stderr", '--preset needs a whole number from 0, not "%s"' % value)
      for value in ["1e1", "0x3"]],
    ("qo-host", RENDER + ["--block", "0"], 2, "stderr", '--block needs a whole number from 1 to 65536, not "0"'),
    ("qo-host", RENDER + ["--rate", "-5"], 2, "stderr", '--rate needs a whole number from 1 to 768000, not "-5"'),
    ("qo-host", RENDER + ["--rate", "44100"], 0, "stderr", "rendered 4410 frames at 44100 Hz"),
    ("qo-host", RENDER + ["--tempo"], 2, "stderr", "--tempo needs a number from 1 to 999"),
    ("qo-host", RENDER + ["--frob"], 2, "stderr", "qo-host render: unknown option --frob"),
    ("qo-host", RENDER + ["extra"], 2, "stderr", "unexpected argument extra"),
    ("qo-host", ["render", "MODULE", "IN"], 2, "stderr", "qo-host render: missing OUT.wav"),
    ("qo-host", ["info"], 2, "stderr", "qo-host info: missing MODULE"),
    *[("qo-host", ["torture", "MODULE", "--seed", value], 2, "stderr",
       '--seed needs a whole number from 0, not "%s"' % value) for value in ["1.5", "1e2", "0x40"]],
    ("qo-host", ["torture", "MODULE", "--seconds", "0x0p0"], 2, "stderr", '--seconds needs a number from 0, not "0x0p0"'),
    ("qo-host", RENDER + ["--param", "6=0", "--param", "bpas=0", "--preset", "3", "--block", "100", "--rate", "44100",
                          "--tempo", "90", "--float64"], 0, "stderr", "rendered"),
    ("qo-host", ["editor", "MODCOPY", "--screenshot", "MODCOPY"], 2, "stderr",
     "qo-host editor: --screenshot {MODCOPY} %s MODULE" % SAME),
    ("qo-host", ["editor", "MODULE", "--screenshot", "NOFOLDER"], 1, "stderr",
     "qo-host editor: cannot write {NOFOLDER}: No such file or directory"),
    ("qo-host", ["editor", "MODULE", "--screenshot", "FOLDER"], 1, "stderr", "qo-host editor: cannot write {FOLDER}: it is a folder"),
    ("qo-host", ["editor", "BUNDLE", "--screenshot", "INBUNDLE"], 2, "stderr",
     "qo-host editor: --screenshot {INBUNDLE} is inside MODULE {BUNDLE}"),
    # Windows' console as IN.wav (given by a terminal as standard input): a Windows host reads no stream.
    ("qo-host", ["render", "MODULE", "CONIN", "OUT"], 1, "stderr",
     "cannot read CONIN$: a Windows host reads a file that can seek, not a pipe or a console", {"stdin": "tty"}),
    *rows_for_every_render("qo-host"),
    *rows_for_rate("qo-host"),
    *rows_for_words_and_modules("qo-host"),
    ("qo-host", ["validate", "JPMOD"], 0, "stdout", " 0 FAIL"),
    *rows_for_numbers("qo-host"),
    ("qo-host", RENDER + ["--param", "12=1e+2", "--param", "11=-25e-1"], 0, "stderr", "rendered"),
    *rows_for_tempo("qo-host"),
    *rows_for_line_breaks(),
    *rows_for_elf_layouts(),

    ("qo-aax-host", ["--help"], 0, "stdout", USAGE),
    ("qo-aax-host", ["info", "-h"], 0, "stdout", USAGE),
    ("qo-aax-host", RENDER + ["--block", "0", "--help"], 0, "stdout", USAGE),
    ("qo-aax-host", ["-h"], 0, "stdout", "--block N takes 1 to 65536 frames, --rate HZ a whole number of Hz from 1 to 768000"),
    ("qo-aax-host", RENDER + ["--param", "99=0.5"], 2, "stderr", "qo-aax-host render: --param: the module has no parameter 99"),
    # Decimal identifiers by their number, leading zeros too; any other exactly as written.
    ("qo-aax-host", RENDER + ["--param", "01=0.5"], 0, "stderr", "rendered"),
    ("qo-aax-host", RENDER + ["--param", "0099=0.5"], 2, "stderr", "qo-aax-host render: --param: the module has no parameter 99"),
    # 020 is 16 in octal, which the module has: read as decimal it is 20, which it lacks.
    ("qo-aax-host", RENDER + ["--param", "020=0.5"], 2, "stderr", "qo-aax-host render: --param: the module has no parameter 20"),
    # Read as a number, each of these would be 1, which the module has.
    *[("qo-aax-host", RENDER + ["--param", key + "=0.5"], 2, "stderr", "--param: the module has no parameter " + key)
      for key in ["1e0", "0x1"]],
    ("qo-aax-host", RENDER + ["--param", "MasterBypassID=1"], 0, "stderr", "rendered"),
    ("qo-aax-host", RENDER + ["--param", "masterbypassid=1"], 2, "stderr", "--param: the module has no parameter masterbypassid"),
    ("qo-aax-host", RENDER + ["--param", "4="], 2, "stderr", '--param needs ID=NORMALIZED (0 to 1), not "4="'),
    ("qo-aax-host", RENDER + ["--param", "4=abc"], 2, "stderr", '--param needs ID=NORMALIZED (0 to 1), not "4=abc"'),
    ("qo-aax-host", RENDER + ["--param", "4=1.5"], 2, "stderr", '--param needs ID=NORMALIZED (0 to 1), not "4=1.5"'),
    ("qo-aax-host", RENDER + ["--param", "4=-0.001"], 2, "stderr", '--param needs ID=NORMALIZED (0 to 1), not "4=-0.001"'),
    ("qo-aax-host", RENDER + ["--param", "4=0", "--param", "5=1"], 0, "stderr", "rendered"),
    ("qo-aax-host", RENDER + ["--param", "=0.5"], 2, "stderr", '--param needs ID=NORMALIZED (0 to 1), not "=0.5"'),
    ("qo-aax-host", RENDER + ["--component", "7"], 2, "stderr", "--component: the module has no component 7"),
    *[("qo-aax-host", RENDER + ["--component", value], 2, "stderr",
       '--component needs a whole number from 0, not "%s"' % value) for value in ["1e0", "0x1"]],
    ("qo-aax-host", RENDER + ["--chunk"], 2, "stderr", "--chunk needs a file"),
    ("qo-aax-host", RENDER + ["--chunk", "MISSING"], 2, "stderr", "--chunk: cannot read {MISSING}"),
    ("qo-aax-host", RENDER + ["--chunk", "FOLDER"], 2, "stderr", "qo-aax-host render: --chunk: cannot read {FOLDER}"),
    ("qo-aax-host", RENDER + ["--chunk", "EMPTYCHUNK"], 2, "stderr", "holds 0 bytes; the module's state is 136"),
    ("qo-aax-host", RENDER + ["--chunk", "SHORT"], 2, "stderr", "holds 100 bytes; the module's state is 136"),
    ("qo-aax-host", RENDER + ["--chunk", "ZERO"], 2, "stderr",
     "qo-aax-host render: --chunk: {ZERO} holds more than 65536 bytes, the most it takes"),
    ("qo-aax-host", ["-h"], 0, "stdout", "--chunk takes a file of at most 65536 bytes."),
    ("qo-aax-host", ["render", "MODULE", "IN", "CHUNK", "--chunk", "CHUNK"], 2, "stderr",
     "OUT.wav {CHUNK} %s --chunk" % SAME),
    ("qo-aax-host", RENDER + ["--block", "0"], 2, "stderr", '--block needs a whole number from 1 to 65536, not "0"'),
    ("qo-aax-host", RENDER + ["--rate", "-5"], 2, "stderr", '--rate needs a whole number from 1 to 768000, not "-5"'),
    ("qo-aax-host", RENDER + ["--frob"], 2, "stderr", "qo-aax-host render: unknown option --frob"),
    ("qo-aax-host", ["validate"], 2, "stderr", "qo-aax-host validate: missing MODULE"),
    ("qo-aax-host", RENDER + ["--chunk", "CHUNK", "--param", "7=0", "--param", "1=0.5", "--component", "1", "--block",
                              "100", "--rate", "44100", "--tempo", "90", "--bypass"], 0, "stderr",
     "rendered 4410 frames at 44100 Hz"),
    *rows_for_every_render("qo-aax-host"),
    *rows_for_rate("qo-aax-host"),
    *rows_for_words_and_modules("qo-aax-host"),
    *rows_for_numbers("qo-aax-host"),
    *rows_for_tempo("qo-aax-host"),

    ("qo-rtas-host", ["--help"], 0, "stdout", USAGE),
    ("qo-rtas-host", ["-h"], 0, "stdout", USAGE),
    ("qo-rtas-host", ["render", "--help"], 0, "stdout", USAGE),
    ("qo-rtas-host", ["validate", "MODULE", "-h"], 0, "stdout", USAGE),
    ("qo-rtas-host", ["-h"], 0, "stdout", "--block N takes 1 to 65536 frames."),
    ("qo-rtas-host", RENDER + ["--param", "99=1"], 2, "stderr", "qo-rtas-host render: --param: the module has no parameter 99"),
    ("qo-rtas-host", RENDER + ["--param", "x=1"], 2, "stderr", '--param needs INDEX=PLAIN, not "x=1"'),
    ("qo-rtas-host", RENDER + ["--param", "3="], 2, "stderr", '--param needs INDEX=PLAIN, not "3="'),
    ("qo-rtas-host", RENDER + ["--param", "3=abc"], 2, "stderr", '--param needs INDEX=PLAIN, not "3=abc"'),
    ("qo-rtas-host", RENDER + ["--param", "-1=1"], 2, "stderr", '--param needs INDEX=PLAIN, not "-1=1"'),
    # Indexes are decimal, leading zeros too; no sign, space, hex or exponent.
    ("qo-rtas-host", RENDER + ["--param", "012=150"], 2, "stderr", "--param: parameter 12 takes 0 to 100, not 150"),
    ("qo-rtas-host", RENDER + ["--param", " 1=500"], 2, "stderr", '--param needs INDEX=PLAIN, not " 1=500"'),
    ("qo-rtas-host", RENDER + ["--param", "+1=500"], 2, "stderr", '--param needs INDEX=PLAIN, not "+1=500"'),
    ("qo-rtas-host", RENDER + ["--param", "-0=500"], 2, "stderr", '--param needs INDEX=PLAIN, not "-0=500"'),
    ("qo-rtas-host", RENDER + ["--param", "0x1=500"], 2, "stderr", '--param needs INDEX=PLAIN, not "0x1=500"'),
    ("qo-rtas-host", RENDER + ["--param", "1e0=500"], 2, "stderr", '--param needs INDEX=PLAIN, not "1e0=500"'),
    # A plain value outside the control's range is refused; its ends are taken.
    ("qo-rtas-host", RENDER + ["--param", "0=99999"], 2, "stderr",
     "qo-rtas-host render: --param: parameter 0 takes 10 to 5000, not 99999"),
    ("qo-rtas-host", RENDER + ["--param", "0=9.5"], 2, "stderr", "--param: parameter 0 takes 10 to 5000, not 9.5"),
    ("qo-rtas-host", RENDER + ["--param", "6=10"], 2, "stderr", "--param: parameter 6 takes 0 to 9, not 10"),
    ("qo-rtas-host", RENDER + ["--param", "11=-1e308"], 2, "stderr", "--param: parameter 11 takes -30 to 6, not -1e+308"),
    ("qo-rtas-host", RENDER + ["--param", "0=10", "--param", "6=0", "--param", "8=0.1", "--param", "11=-30", "--param",
                               "13=-100"], 0, "stdout", "attaching channel"),
    ("qo-rtas-host", RENDER + ["--param", "1=5000", "--param", "7=9", "--param", "8=10", "--param", "11=6", "--param",
                               "16=100"], 0, "stdout", "attaching channel"),
    ("qo-rtas-host", RENDER + ["--state", ""], 2, "stderr", '--state needs a state in base64, not ""'),
    ("qo-rtas-host", RENDER + ["--state", "not base64!"], 2, "stderr", '--state needs a state in base64, not "not base64!"'),
    ("qo-rtas-host", RENDER + ["--state", "QUJD="], 2, "stderr", '--state needs a state in base64, not "QUJD="'),
    ("qo-rtas-host", RENDER + ["--state", "AAAAAAAAAAA="], 2, "stderr", "--state: 8 bytes; the module's state is 136"),
    ("qo-rtas-host", RENDER + ["--type", "5"], 2, "stderr", "--type: the module has no type 5"),
    *[("qo-rtas-host", RENDER + ["--type", value], 2, "stderr", '--type needs a whole number from 0, not "%s"' % value)
      for value in ["1e0", "0x1"]],
    ("qo-rtas-host", RENDER + ["--block", "0"], 2, "stderr", '--block needs a whole number from 1 to 65536, not "0"'),
    ("qo-rtas-host", RENDER + ["--block"], 2, "stderr", "--block needs a whole number from 1 to 65536"),
    ("qo-rtas-host", RENDER + ["--rate", "48000"], 2, "stderr", "qo-rtas-host render: unknown option --rate"),
    ("qo-rtas-host", ["info", "MODULE", "extra"], 2, "stderr", "qo-rtas-host info: unexpected argument extra"),
    ("qo-rtas-host", RENDER + ["--state", "STATE", "--param", "6=0", "--type", "1", "--block", "100", "--bypass"], 0,
     "stdout", "attaching channel"),
    *rows_for_every_render("qo-rtas-host"),
    *rows_for_words_and_modules("qo-rtas-host"),
    *rows_for_numbers("qo-rtas-host"),
]


def module_binary(module):
    """The module's binary: the module itself, or the file a bundle folder names after itself."""
    module = Path(module)
    if not module.is_dir():
        return module
    found = sorted(p for p in module.glob("Contents/*/%s.*" % module.stem) if p.is_file())
    if len(found) != 1:
        raise SystemExit("usage_table: no single binary in %s: %s" % (module, found))
    return found[0]


def write_fast(path):
    """A WAV file whose header says 2147483647 Hz."""
    data = struct.pack("<8h", *range(8))
    fmt = struct.pack("<HHIIHH", 1, 2, 2147483647, 400, 4, 16)
    path.write_bytes(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt " + struct.pack("<I", len(fmt)) + fmt +
                     b"data" + struct.pack("<I", len(data)) + data)


def patched(data, marker, skip, packed):
    """data with packed written skip bytes after the first marker."""
    at = data.find(marker) + skip
    return data[:at] + packed + data[at + len(packed):]


def write_cut(files):
    """The input as WAV, RF64 and RIFX cut CUT_HELD bytes into its audio; the RF64
    cut with its data chunk saying CUT_HELD bytes (ds64 still the whole), and with
    ds64 saying CUT_HELD bytes (the data chunk the whole); and the input with its
    data chunk claiming 0x7FFFFFF0 bytes."""
    write_rf64(files / "whole.rf64")
    write_rifx(files / "whole.rifx")
    for whole, cut in (("in.wav", "cut.wav"), ("whole.rf64", "cut.rf64"), ("whole.rifx", "cut.rifx")):
        data = (files / whole).read_bytes()
        (files / cut).write_bytes(data[:data.find(b"data") + 8 + CUT_HELD])
    cut = (files / "cut.rf64").read_bytes()
    for name, ds64_bytes, data_bytes in (("ds64-more.rf64", WHOLE_HELD, CUT_HELD),
                                         ("ds64-held.rf64", CUT_HELD, WHOLE_HELD)):
        # ds64's data size and frames follow its id, its size and the RIFF size.
        sized = patched(cut, b"ds64", 16, struct.pack("<QQ", ds64_bytes, ds64_bytes // 4))
        (files / name).write_bytes(patched(sized, b"data", 4, struct.pack("<I", data_bytes)))
    claim = patched((files / "in.wav").read_bytes(), b"data", 4, struct.pack("<I", 0x7FFFFFF0))
    (files / "claim.wav").write_bytes(claim)


def make_files(files, module, args):
    """The files the rows name, laid anew, and those that args alone name (a
    FIFO, a copy of the bundle, cut and Japanese-named modules); words name them."""
    shutil.rmtree(files, ignore_errors=True)
    (files / "folder").mkdir(parents=True)
    write_input(files / "in.wav")
    (files / "old.wav").write_bytes(b"an earlier render\n" * 64)
    (files / "chunk.bin").write_bytes(STATE)
    (files / "short.bin").write_bytes(STATE[:100])
    (files / "empty.bin").write_bytes(b"")
    (files / "empty.wav").write_bytes(b"")
    os.symlink("in.wav", files / "in-link.wav")
    os.link(files / "in.wav", files / "in-hard.wav")
    write_fast(files / "fast.wav")
    write_cut(files)
    write_claims(files / "claims.flac")
    binary = module_binary(module)
    (files / "module").mkdir()
    shutil.copyfile(binary, files / "module" / binary.name)
    (files / "日本").mkdir()
    if "JPMOD" in args:
        shutil.copyfile(binary, files / "日本" / binary.name)
    if "JPIN" in args:
        shutil.copyfile(files / "in.wav", files / "日本" / "入力.wav")
    if "CUT" in args:
        (files / "cut").mkdir()
        with open(binary, "rb") as whole:
            (files / "cut" / binary.name).write_bytes(whole.read(4096))
    for word, case in ELF_CASES.items():
        if word in args:
            (files / (word.lower() + ".so")).write_bytes(elf_file(*case))
    if "ELFHEADER" in args:
        (files / "elfheader.so").write_bytes(elf_file(64, "<", "whole")[:40])
    if "FIFO" in args:
        os.mkfifo(files / "fifo")
    if "BUNDLE" in args:
        shutil.copytree(module, files / "bundle" / Path(module).name, symlinks=True)


def words_for(files, module):
    paths = {"IN": "in.wav", "CHUNK": "chunk.bin", "SHORT": "short.bin", "EMPTYCHUNK": "empty.bin",
             "MISSING": "missing.bin", "MISSINGWAV": "missing.wav", "EMPTYWAV": "empty.wav", "FOLDER": "folder",
             "INLINK": "in-link.wav", "INHARD": "in-hard.wav", "INOTHER": "folder/../in.wav",
             "NOFOLDER": "no-folder/out.wav", "FIFO": "fifo", "FASTWAV": "fast.wav", "CLAIMFLAC": "claims.flac",
             "CUTWAV": "cut.wav", "CUTRF64": "cut.rf64", "CUTRIFX": "cut.rifx", "CLAIMWAV": "claim.wav",
             "DS64MORE": "ds64-more.rf64", "DS64HELD": "ds64-held.rf64",
             **OUTPUTS}
    words = {word: str(files / name) for word, name in paths.items()}
    words["MODULE"] = module
    binary = module_binary(module).name
    words["MODCOPY"] = str(files / "module" / binary)
    words["MODNAME"] = binary
    words["MODFOLDER"] = str(files / "module")
    words["MODDOT"] = os.path.join(module, ".")
    words["JPMOD"] = str(files / "日本" / binary)
    words["JPMISSING"] = str(files / "日本" / "入力.wav")
    words["JPIN"] = words["JPMISSING"]
    words["CUT"] = str(files / "cut" / binary)
    words.update({word: str(files / (word.lower() + ".so")) for word in ELF_CASES})
    words["ELFHEADER"] = str(files / "elfheader.so")
    words["STATE"] = base64.b64encode(STATE).decode()
    words["ZERO"] = "/dev/zero"
    words["NULDEV"] = str(files / "NUL")
    words["CONDEV"] = "CON"
    words["CONIN"] = "CONIN$"
    bundle = files / "bundle" / Path(module).name
    image = bundle / "Contents" / "Resources" / "bg.png"
    words["BUNDLE"] = str(bundle)
    words["INBUNDLE"] = str(image if (Path(module) / image.relative_to(bundle)).exists() else bundle / "Contents" / "out.wav")
    words["BUNDLEBINARY"] = str(bundle / module_binary(module).relative_to(module))
    return words


def unavailable(args, program, module):
    """Why the target's host cannot be given a file the row names; None when it can."""
    if program.endswith(".exe") and {"FIFO", "ZERO"} & set(args):
        return "a Windows host takes no FIFO or /dev/zero"
    if not program.endswith(".exe") and {"NULDEV", "CONDEV", "CONIN"} & set(args):
        return "NUL, CON and CONIN$ are devices on Windows alone (hosts_write_devices_and_refuse_pipes writes Linux devices)"
    if "BUNDLE" in args and not Path(module).is_dir():
        return "the module is a file, not a bundle folder"
    return None


def snapshot(folder):
    """Every file and folder below folder, with what it holds."""
    seen = {}
    for root, folders, names in os.walk(folder):
        for name in folders + names:
            path = Path(root) / name
            key = str(path.relative_to(folder))
            if path.is_symlink():
                seen[key] = "a link to " + os.readlink(path)
            elif path.is_dir():
                seen[key] = "a folder"
            elif path.is_fifo():
                seen[key] = "a FIFO"
            else:
                seen[key] = hashlib.sha256(path.read_bytes()).hexdigest()
    return seen


def changes(before, after, allowed):
    faults = []
    for key in sorted(set(before) | set(after)):
        if key in allowed:
            continue
        if key not in before:
            faults.append("%s was left behind" % key)
        elif key not in after:
            faults.append("%s was removed" % key)
        elif before[key] != after[key]:
            faults.append("%s was changed" % key)
    return faults


def check(row, texts, command, cwd, stdin, files, before, output):
    """texts: the row's text in the forms the host may print; before: the files
    as laid; output: the one the row may write, or None."""
    host, args, status, stream = row[:4]
    got, stdout, stderr = run(command, ROW_SECONDS, cwd=cwd, stdin=stdin)
    if got is None:
        return ["did not finish within %d s" % ROW_SECONDS]
    printed = {"stdout": stdout, "stderr": stderr}
    faults = []
    if got != status:
        faults.append("status %d, not %d" % (got, status))
    if not any(text in printed[stream] for text in texts):
        faults.append("%s lacks %r" % (stream, texts[0]))
    # A failure is one line on standard error, or FAIL lines of validate on standard output.
    lines = 1 if stream == "stderr" else 0
    if status != 0 and len(stderr.splitlines()) != lines:
        faults.append("standard error holds %d lines, not %d" % (len(stderr.splitlines()), lines))
    after = snapshot(files)
    faults += changes(before, after, {output} if output else set())
    if output and output not in after:
        faults.append("%s was not written" % output)
    if faults:
        faults.append("stdout %r, stderr %r" % (stdout[-300:], stderr[-300:]))
    return faults


def shown(args):
    return " ".join(a if a and a.strip() == a and a.isprintable() else repr(a) for a in args)


def windows_form(path):
    """How a Windows program under wine names a path from the root."""
    return "Z:" + path.replace("/", "\\") if path.startswith("/") else path


def skip_reason(host, args, extra, hosts, commands):
    """Why a row does not apply to this target; None when it does."""
    if host not in hosts:
        return "not built for this target"
    if args[0] in ("render", "editor", "info", "validate", "torture") and args[0] not in commands[host]:
        return "no %s command on this target" % args[0]
    module = hosts[host][1]
    if extra.get("needs") == "bundle" and not Path(module).is_dir():
        return "the module is no bundle folder on this target"
    if extra.get("needs") == "bytes" and hosts[host][0].endswith(".exe"):
        return "a Windows host's words arrive as UTF-16, which holds no such bytes"
    if extra.get("needs") == "elf":
        with open(module_binary(module), "rb") as binary:
            if binary.read(4) != b"\x7fELF":
                return "the module is no ELF file on this target"
    return None


def decoy_host(work, host, index):
    """The folder of the copy of the host that a row runs with a decoy beside it."""
    return work / host / ("decoy%03d" % index)


def make_decoy_hosts(work, hosts):
    """The copies of the hosts that rows run with a file named as the module's
    binary beside them. Made before the rows run side by side: a copy still open
    for writing in one row's process while another starts a program would keep
    the copy from being run ("Text file busy")."""
    for index, (host, _, _, _, _, *more) in enumerate(ROWS):
        if host in hosts and more and more[0].get("decoy"):
            program, module = hosts[host]
            folder = decoy_host(work, host, index)
            folder.mkdir(parents=True)
            shutil.copy(program, folder)
            (folder / module_binary(module).name).write_bytes(b"a decoy\n")


def run_row(index, row, work, run_with, hosts, commands):
    """What to print of one row: its outcome ("pass", "FAIL" or "skip") and lines."""
    host, args, status, stream, text, *more = row
    extra = more[0] if more else {}
    why = skip_reason(host, args, extra, hosts, commands)
    if why:
        return "skip", ["skip  %s %s: %s" % (host, shown(args), why)]
    program, module = hosts[host]
    why = unavailable(args, program, module)
    if why:
        return "skip", ["skip  %s %s: %s" % (host, shown(args), why)]
    # Each row its own files, so that rows run side by side.
    files = work / host / ("row%03d" % index)
    make_files(files, module, args)
    words = words_for(files, module)
    texts = [text.format(host=host, **words)]
    if program.endswith(".exe"):
        texts.append(text.format(host=host, **{word: windows_form(path) for word, path in words.items()}))
    output = next((OUTPUTS[a] for a in args if a in OUTPUTS), None)
    renders = status == 0 and text != USAGE
    if extra.get("decoy"):
        program = decoy_host(work, host, index) / Path(program).name
    command = run_with + [str(program)] + [words.get(a, a) for a in args]
    cwd = words[extra["cwd"]] if "cwd" in extra else None
    terminal = pty.openpty() if extra.get("stdin") == "tty" else None
    try:
        faults = check(row, texts, command, cwd, terminal[1] if terminal else subprocess.DEVNULL, files,
                       snapshot(files), output if renders else None)
    finally:
        for end in terminal or ():
            os.close(end)
    if not faults:
        shutil.rmtree(files)
    outcome = "FAIL" if faults else "pass"
    return outcome, ["%s  %s %s" % (outcome, host, shown(args))] + ["        " + fault for fault in faults]


def main():
    work, emulator, listed = Path(sys.argv[1]), sys.argv[2], sys.argv[3:]
    run_with = emulator_words(emulator)
    hosts = {listed[i]: (listed[i + 1], listed[i + 2]) for i in range(0, len(listed), 3)}
    commands = {}
    for host, (program, module) in hosts.items():
        _, usage, _ = run(run_with + [program, "--help"], ROW_SECONDS)
        commands[host] = {line.split()[1] for line in usage.splitlines() if line.startswith("  " + host + " ")}
    for host in hosts:
        shutil.rmtree(work / host, ignore_errors=True)
    make_decoy_hosts(work, hosts)
    counts = {"pass": 0, "FAIL": 0, "skip": 0}
    with ThreadPoolExecutor(max_workers=WORKERS) as pool:
        rows = pool.map(lambda numbered: run_row(*numbered, work, run_with, hosts, commands), enumerate(ROWS))
        for outcome, lines in rows:
            print("\n".join(lines), flush=True)
            counts[outcome] += 1
    print("%d rows: %d passed, %d failed, %d skipped" % (len(ROWS), counts["pass"], counts["FAIL"], counts["skip"]))
    return 1 if counts["FAIL"] else 0


if __name__ == "__main__":
    sys.exit(main())
