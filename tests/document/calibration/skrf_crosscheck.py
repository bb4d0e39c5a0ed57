#!/usr/bin/env python3
"""Cross-checks the one-port terms and the 12-term correction against scikit-rf. Reads the table the
C++ test writes (one line a point, see SkrfCrossCheckTest.cpp), prints the largest differences and
exits 1 when one exceeds the tolerance."""
import sys

import numpy as np
import skrf
from skrf.calibration import SOLT, OnePort

TOLERANCE = 1e-9

rows = np.loadtxt(sys.argv[1], ndmin=2)
f = rows[:, 0]
c = rows[:, 1::2] + 1j * rows[:, 2::2]  # complex columns
go, gs, gl = c[:, 0], c[:, 1], c[:, 2]
col = 3


def take(k):
    global col
    v = c[:, col:col + k]
    col += k
    return v


def two_port(v):
    """Columns s11, s21, s12, s22 into an N x 2 x 2 array."""
    s = np.empty((len(f), 2, 2), complex)
    s[:, 0, 0], s[:, 1, 0], s[:, 0, 1], s[:, 1, 1] = v[:, 0], v[:, 1], v[:, 2], v[:, 3]
    return s


open_m, short_m, load_m, thru_m, dut_m = (two_port(take(4)) for _ in range(5))
ours_terms = take(3)  # EDF, ESF, ERF
ours_dut = two_port(take(4))

freq = skrf.Frequency.from_f(f, unit="Hz")
net = lambda s: skrf.Network(frequency=freq, s=s)
one = lambda s: skrf.Network(frequency=freq, s=s.reshape(-1, 1, 1))


def reflect(g):
    s = np.zeros((len(f), 2, 2), complex)
    s[:, 0, 0] = s[:, 1, 1] = g
    return s


thru = np.zeros((len(f), 2, 2), complex)
thru[:, 0, 1] = thru[:, 1, 0] = 1.0

cal1 = OnePort(measured=[one(m[:, 0, 0]) for m in (open_m, short_m, load_m)], ideals=[one(g) for g in (go, gs, gl)])
cal1.run()
k = cal1.coefs
e_terms = max(np.abs(k["directivity"] - ours_terms[:, 0]).max(), np.abs(k["source match"] - ours_terms[:, 1]).max(),
              np.abs(k["reflection tracking"] - ours_terms[:, 2]).max())

cal2 = SOLT(measured=[net(m) for m in (open_m, short_m, load_m, thru_m)],
            ideals=[net(reflect(g)) for g in (go, gs, gl)] + [net(thru)])
cal2.run()
e_dut = np.abs(cal2.apply_cal(net(dut_m)).s - ours_dut).max()
print(f"one-port terms {e_terms:.3e}, corrected two-port {e_dut:.3e}")
sys.exit(0 if e_terms < TOLERANCE and e_dut < TOLERANCE else 1)
