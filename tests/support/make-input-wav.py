#!/usr/bin/env python3
"""Writes the input of the render comparisons: 1.5 s of stereo 16-bit audio at
48 kHz, impulses and bursts of noise, different on each side.

Usage: make-input-wav.py OUTPUT
"""
import random
import struct
import sys
import wave

RATE = 48000
rng = random.Random(20261214)
frames = []
for n in range(RATE * 3 // 2):
    left = 30000 if n % 9000 == 0 else (rng.randint(-12000, 12000) if (n // 6000) % 2 == 0 else 0)
    right = -25000 if n % 7000 == 100 else (rng.randint(-9000, 9000) if (n // 5000) % 3 == 1 else 0)
    frames.append(struct.pack("<hh", left, right))
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2)
    out.setsampwidth(2)
    out.setframerate(RATE)
    out.writeframes(b"".join(frames))
