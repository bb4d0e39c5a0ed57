#!/usr/bin/env python3
"""Times scikit-rf's one-port and SOLT calibrations (run and apply_cal) on 2001 points, the data
shape of bench_calibration, for the speed ratio against it. Needs python3-scikit-rf."""
import time

import numpy as np
import skrf
from skrf.calibration import SOLT, OnePort

POINTS = 2001
rng = np.random.default_rng(1)
freq = skrf.Frequency(1, 180, POINTS, unit="MHz")


def rand(lo, hi):
    return rng.uniform(lo, hi, POINTS) * np.exp(1j * rng.uniform(-np.pi, np.pi, POINTS))


t = {k: rand(*r) for k, r in dict(edf=(.01, .2), esf=(.01, .3), erf=(.5, 1.5), elf=(.01, .3), etf=(.5, 1.5),
                                 edr=(.01, .2), esr=(.01, .3), err=(.5, 1.5), elr=(.01, .3), etr=(.5, 1.5)).items()}
t["exf"] = np.zeros(POINTS, complex)
t["exr"] = np.zeros(POINTS, complex)


def measure(s):
    """12-term model: raw two-port readings of true S (POINTS x 2 x 2)."""
    s11, s21, s12, s22 = s[:, 0, 0], s[:, 1, 0], s[:, 0, 1], s[:, 1, 1]
    ds = s11 * s22 - s21 * s12
    df = 1 - t["esf"] * s11 - t["elf"] * s22 + t["esf"] * t["elf"] * ds
    dr = 1 - t["esr"] * s22 - t["elr"] * s11 + t["esr"] * t["elr"] * ds
    m = np.empty_like(s)
    m[:, 0, 0] = t["edf"] + t["erf"] * (s11 - t["elf"] * ds) / df
    m[:, 1, 0] = t["exf"] + t["etf"] * s21 / df
    m[:, 1, 1] = t["edr"] + t["err"] * (s22 - t["elr"] * ds) / dr
    m[:, 0, 1] = t["exr"] + t["etr"] * s12 / dr
    return m


def reflect(g):
    s = np.zeros((POINTS, 2, 2), complex)
    s[:, 0, 0] = s[:, 1, 1] = g
    return s


ideal = {"short": reflect(-1.0), "open": reflect(1.0), "load": reflect(0.0)}
thru = np.zeros((POINTS, 2, 2), complex)
thru[:, 0, 1] = thru[:, 1, 0] = 1.0
ideal["thru"] = thru
dut = rng.uniform(0.1, 0.9, (POINTS, 2, 2)) * np.exp(1j * rng.uniform(-np.pi, np.pi, (POINTS, 2, 2)))
net = lambda s: skrf.Network(frequency=freq, s=s)
order = ["short", "open", "load", "thru"]


def best(fn, repeat=7):
    times = []
    for _ in range(repeat):
        t0 = time.perf_counter()
        fn()
        times.append(time.perf_counter() - t0)
    return min(times)


def one_port():
    cal = OnePort(measured=[skrf.Network(frequency=freq, s=measure(ideal[k])[:, 0, 0]) for k in order[:3]],
                  ideals=[skrf.Network(frequency=freq, s=ideal[k][:, 0, 0]) for k in order[:3]])
    cal.run()
    return cal


def solt():
    cal = SOLT(measured=[net(measure(ideal[k])) for k in order], ideals=[net(ideal[k]) for k in order])
    cal.run()
    return cal


cal1, cal2 = one_port(), solt()
raw1 = skrf.Network(frequency=freq, s=measure(dut)[:, 0, 0])
raw2 = net(measure(dut))
print(f"skrf OnePort run      {best(one_port) * 1e6:10.0f} us")
print(f"skrf OnePort apply    {best(lambda: cal1.apply_cal(raw1)) * 1e6:10.0f} us")
print(f"skrf SOLT run         {best(solt) * 1e6:10.0f} us")
print(f"skrf SOLT apply_cal   {best(lambda: cal2.apply_cal(raw2)) * 1e6:10.0f} us")
err = np.abs(cal2.apply_cal(raw2).s - dut).max()
print(f"SOLT recovery error   {err:.2e}")
