#!/usr/bin/env python3
"""Writes the calibration-file fixtures of versions 7 to 11 from the byte layout, independently of
the C++ writer, and a reference file. Run from this folder; the outputs are committed."""
import struct

SIG = (0x28A46E23, 0x7F2E39B8)
START, STOP, POINTS = 1e6, 3e6, 3
# through, load, short, open, LLC
FLAGS = (15, 10, 10, 15, 10)
MODELS = (0.05, 0.1, 0.2, 49.9, 0.3, 0.4, 5000.0, 2.0)
LLC_Q_MODE = 1
Z0 = 75.0
HARDWARE = (1, 3, 2, 1, 0, 1)
MODE_WORDS = {7: 0x00000305, 8: 0x00000201, 9: 0x00020301, 10: 0x00000103, 11: 0x00000301}
NOTES = b"Bench cal\r\nport 1 \x80"  # Windows-1252 euro sign


def value(standard, array, i):
    """Point i of array (0 S11, 1 S21, 2 S22, 3 S12) of standard 0-4."""
    return (0.1 * standard + 0.01 * i + 0.001 * array, -0.02 * i + 0.5 * array - 0.003 * standard)


def record(standard):
    flags = FLAGS[standard]
    out = struct.pack("<ddIi", START, STOP, flags, POINTS)
    arrays = [0, 1] + ([2] if flags & 8 else []) + ([3] if flags & 4 else [])
    for a in arrays:
        for i in range(POINTS):
            out += struct.pack("<dd", *value(standard, a, i))
    return out


def records():
    return b"".join(record(s) for s in range(5))


def models(with_z0):
    out = struct.pack("<8di", *MODELS, LLC_Q_MODE)
    return out + (struct.pack("<d", Z0) if with_z0 else b"")


def older(version):
    out = struct.pack("<III", SIG[0], SIG[1], version)
    if version in (9, 10):
        out += struct.pack("<6i", *HARDWARE)
    out += struct.pack("<I", MODE_WORDS[version])
    if version in (8, 10):
        out += models(False)
    return out + records()


def version11():
    hw = struct.pack("<6i", *HARDWARE)
    mb = models(True)
    data = records()
    notes = NOTES + b"\0"
    words = [0] * 20
    words[0:4] = [SIG[0], SIG[1], 11, MODE_WORDS[11]]
    words[12:14] = [80, len(hw)]
    words[14:16] = [80 + len(hw), len(mb)]
    words[16:18] = [80 + len(hw) + len(mb), len(data)]
    words[18:20] = [words[16] + len(data), len(notes)]
    return struct.pack("<20I", *words) + hw + mb + data + notes


REFERENCE = (
    "[Load Data]\r\nLoad Resistance=49.500000\r\nLoad Inductance=0.250000\r\nLoad Capacitance=0.100000\r\n"
    "[Short Data]\r\nShort Inductance=0.300000\r\nShort Resistance=0.020000\r\n"
    "[Open Data]\r\nOpen Capacitance=0.060000\r\n"
    "[Low Loss Capacitor]\r\nLLC Q=8000.000000\r\nLLC F=5.000000\r\nLLC C=330.000000\r\n"
    "[System Data]\r\nZ0=75.000000\r\n"
)

if __name__ == "__main__":
    for v in (7, 8, 9, 10):
        with open(f"cal/v{v}.Corvane.cal", "wb") as f:
            f.write(older(v))
    with open("cal/v11.Corvane.cal", "wb") as f:
        f.write(version11())
    with open("ref/standards.Corvane.ref", "wb") as f:
        f.write(REFERENCE.encode("ascii"))
    with open("ref/open-only.Corvane.ref", "wb") as f:
        f.write(b"[Open Data]\nOpen Capacitance=0.05\n")
