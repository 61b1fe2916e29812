"""The input the hosts' tests render: 0.1 s of stereo 16-bit audio at 44.1 kHz,
as a WAV file, and its samples in the other containers the tests give; and a
FLAC header that claims frames it lacks."""
import struct
import wave

FRAMES = 4410
SAMPLES = [(i * 37) % 2000 - 1000 for i in range(FRAMES * 2)]
# The fmt chunk's body: PCM, 2 channels, 44.1 kHz, 4 bytes a frame, 16 bits.
FMT = struct.pack("<HHIIHH", 1, 2, 44100, 176400, 4, 16)


def write_input(path):
    with wave.open(str(path), "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(struct.pack("<%dh" % len(SAMPLES), *SAMPLES))


def write_rf64(path):
    """The same samples as RF64: the sizes in ds64, 0xFFFFFFFF in their places."""
    data = struct.pack("<%dh" % len(SAMPLES), *SAMPLES)
    fmt = b"fmt " + struct.pack("<I", len(FMT)) + FMT
    ds64 = b"ds64" + struct.pack("<IQQQI", 28, 4 + 36 + len(fmt) + 8 + len(data), len(data), FRAMES, 0)
    path.write_bytes(b"RF64" + struct.pack("<I", 0xFFFFFFFF) + b"WAVE" + ds64 + fmt + b"data" +
                     struct.pack("<I", 0xFFFFFFFF) + data)


def write_rifx(path):
    """The same samples as RIFX: the WAV file with its sizes, fields and samples big-endian."""
    data = struct.pack(">%dh" % len(SAMPLES), *SAMPLES)
    fmt = b"fmt " + struct.pack(">I", len(FMT)) + struct.pack(">HHIIHH", *struct.unpack("<HHIIHH", FMT))
    path.write_bytes(b"RIFX" + struct.pack(">I", 4 + len(fmt) + 8 + len(data)) + b"WAVE" + fmt + b"data" +
                     struct.pack(">I", len(data)) + data)


def write_caf(path):
    """The same samples as CAF: big-endian 16-bit linear PCM."""
    data = struct.pack(">%dh" % len(SAMPLES), *SAMPLES)
    desc = struct.pack(">d4sIIIII", 44100.0, b"lpcm", 0, 4, 1, 2, 16)
    path.write_bytes(b"caff" + struct.pack(">HH", 1, 0) + b"desc" + struct.pack(">q", len(desc)) + desc + b"data" +
                     struct.pack(">qI", 4 + len(data), 0) + data)


def write_claims(path):
    """A FLAC stream header alone, which claims 2^28 stereo 16-bit frames at 44.1 kHz."""
    fields = (44100 << 44) | (1 << 41) | (15 << 36) | (1 << 28)
    info = struct.pack(">HH", 4096, 4096) + bytes(6) + fields.to_bytes(8, "big") + bytes(16)
    path.write_bytes(b"fLaC" + bytes([0x80, 0, 0, len(info)]) + info)
