"""The input the hosts' tests render: 0.1 s of stereo 16-bit audio at 44.1 kHz."""
import struct
import wave


def write_input(path):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(struct.pack("<%dh" % 8820, *[(i * 37) % 2000 - 1000 for i in range(8820)]))
