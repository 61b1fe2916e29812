#!/usr/bin/env python3
"""Checks a screenshot of the editor that qo-host editor wrote.

check-editor-screenshot.py BACKGROUND.png SHOT.png [OTHER.png]

SHOT must be an opaque 8-bit RGBA image of the background's size that shows
the background wherever no control covers it (most of the editor). With OTHER,
a screenshot of the same editor with other settings, the two must differ: the
controls show the values they were given.
"""
import struct
import sys
import zlib


def read_png(path):
    """Width, height, channels and the unfiltered pixel rows of an 8-bit PNG."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        sys.exit(f"{path}: not an 8-bit RGB or RGBA image")
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def pixels(image):
    width, height, channels, rows = image
    return [row[x * channels:x * channels + 3] for row in rows for x in range(width)]


def main():
    background, shot = read_png(sys.argv[1]), read_png(sys.argv[2])
    failures = []
    if shot[2] != 4 or any(row[3::4] != b"\xff" * shot[0] for row in shot[3]):
        failures.append("the screenshot is not an opaque RGBA image")
    if shot[:2] != background[:2]:
        sys.exit(f"FAIL: the screenshot is {shot[0]} x {shot[1]}, the editor {background[0]} x {background[1]}")
    shown = pixels(shot)
    same = sum(a == b for a, b in zip(shown, pixels(background))) / len(shown)
    if same < 0.75:
        failures.append(f"only {same:.0%} of the screenshot shows the background")
    if len(sys.argv) > 3:
        changed = sum(a != b for a, b in zip(shown, pixels(read_png(sys.argv[3])))) / len(shown)
        if changed < 0.005:
            failures.append(f"other settings change {changed:.2%} of the editor")
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"pass: {shot[0]} x {shot[1]}, {same:.0%} background")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
