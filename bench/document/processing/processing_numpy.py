#!/usr/bin/env python3
"""numpy doing the work of bench_processing: the display-quantity set of 2001 points and an FFT
impulse response of the same data. Prints microseconds per run, to read as ratios against it."""
import timeit
import numpy as np

n = 2001
f = np.linspace(1e6, 2001e6, n)
ph = -2 * np.pi * f * 3e-9
s11, s21, s22 = 0.3 * np.exp(1j * ph), 0.8 * np.exp(0.5j * ph), 0.2 * np.exp(0.7j * ph)
s12 = s21
z0 = 50.0


def quantities():
    z = z0 * (1 + s11) / (1 - s11)
    y = 1 / z
    rs, xs = z.real, z.imag
    rp, xp = xs**2 / rs + rs, rs**2 / xs + xs
    w = 2 * np.pi * f
    rho = np.abs(s11)
    out = [rs, xs, rp, xp, np.abs(z), np.angle(z, deg=True), (1 + rho) / (1 - rho), -20 * np.log10(rho), rho,
           np.angle(s11, deg=True), np.abs(xs) / rs, -1e12 / (w * xs), xs / w * 1e6, -1e12 / (w * xp),
           xp / w * 1e6, y.real, y.imag, np.abs(y), np.angle(y, deg=True), s11.real, s11.imag]
    for s in (s11, s21, s22, s12):
        out += [s.real, s.imag, np.abs(s), np.angle(s, deg=True), 20 * np.log10(np.abs(s))]
    g = np.angle(s21, deg=True)
    d = (np.diff(g) + 180) % 360 - 180
    out += [d / (np.diff(f) * -360) * 1e6, np.abs(s21), 20 * np.log10(np.abs(s21) / 0.2236067)]
    return out


def impulse():
    return np.fft.ifft(s11 * np.hamming(n), 2 * n)[:1001]


for name, fn in (("display quantities", quantities), ("fft impulse response", impulse)):
    runs = 2000
    t = timeit.timeit(fn, number=runs) / runs
    print("%-22s %9.1f us" % (name, t * 1e6))
