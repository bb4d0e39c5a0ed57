#!/usr/bin/env python3
"""Independent reference for the Touchstone tests, using scikit-rf.

write DIR  -- writes skrf_ri.s2p, skrf_ma.s2p, skrf_db.s1p and prints the values written
read FILE  -- reads FILE and prints its frequencies (Hz) and S-parameters, then the normalised
              Z and Y matrices of each point (two-port files)
Every line: a tag and numbers in full precision, real and imaginary parts in the order 11 21 12 22.
"""
import sys
import warnings

warnings.filterwarnings("ignore")
import numpy as np

# scikit-rf 0.15 still names the alias that NumPy 1.24 removed.
if not hasattr(np, "complex"):
    np.complex = complex
import skrf


def values(row):
    return " ".join("%r %r" % (c.real, c.imag) for c in row)


def order(m):
    return [m[0, 0], m[1, 0], m[0, 1], m[1, 1]] if m.shape[0] == 2 else [m[0, 0]]


def write(folder):
    f = skrf.Frequency(1.0, 1.8, 5, "ghz")
    k = np.arange(5)
    s = np.zeros((5, 2, 2), complex)
    s[:, 0, 0] = 0.3 * np.exp(-1j * 0.7 * k)
    s[:, 1, 0] = 0.9 * np.exp(-1j * (0.4 + 0.5 * k))
    s[:, 0, 1] = 0.05 + 0.01j * k
    s[:, 1, 1] = -0.2 + 0.1j
    for name, form, ports in (("skrf_ri", "ri", 2), ("skrf_ma", "ma", 2), ("skrf_db", "db", 1)):
        net = skrf.Network(frequency=f, s=s[:, :ports, :ports], z0=50, name=name)
        net.write_touchstone(name, dir=folder, form=form)
    for i in range(5):
        print("s", f.f[i], values(order(s[i])))


def read(path):
    net = skrf.Network(path)
    for i in range(len(net.f)):
        print("s", net.f[i], values(order(net.s[i])))
    if net.s.shape[1] == 2:
        z = skrf.s2z(net.s, 50.0) / 50.0
        y = skrf.s2y(net.s, 50.0) * 50.0
        for i in range(len(net.f)):
            print("z", net.f[i], values(order(z[i])))
            print("y", net.f[i], values(order(y[i])))


if __name__ == "__main__":
    {"write": write, "read": read}[sys.argv[1]](sys.argv[2])
