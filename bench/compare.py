#!/usr/bin/python3
"""Runs every speed figure side by side with its anchor (numpy 1.24 and scikit-rf 0.15.4 from Debian,
or bare QPainter polylines) and prints, per figure, the anchor's median time, ours and the ratio
anchor / ours, all from this one run.

Rounds alternate: each round times every anchor in this process, then runs our benchmark programs
once each. The process and its children stay on one processor. The anchors' inputs are built before
any timing; reading times both sides on one file, the one our writer makes.

usage: bench/compare.py [--build build] [--rounds 7] [--cpu N]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time
import warnings

# OpenBLAS picks its kernels from these at load time; the anchors run with its own choice.
for name in ("OPENBLAS_CORETYPE", "OPENBLAS_L2_SIZE"):
    os.environ.pop(name, None)

warnings.filterwarnings("ignore")
import numpy as np  # noqa: E402

if not hasattr(np, "complex"):
    np.complex = complex
import skrf  # noqa: E402
from skrf.calibration import SOLT  # noqa: E402

POINTS = 2001


def per_call_us(fn, budget=0.2):
    """One round's figure: calls fn for about `budget` seconds; microseconds per call."""
    fn()
    count, start = 0, time.perf_counter()
    while True:
        fn()
        count += 1
        elapsed = time.perf_counter() - start
        if elapsed >= budget:
            return elapsed / count * 1e6


# Display quantities and impulse response of bench_processing's data set.
f = np.linspace(1e6, 2001e6, POINTS)
ph = -2 * np.pi * f * 3e-9
s11, s21, s22 = 0.3 * np.exp(1j * ph), 0.8 * np.exp(0.5j * ph), 0.2 * np.exp(0.7j * ph)
s12 = s21
z0 = 50.0


def quantities():
    """Display quantities 0-46, 55 and 56, the selection bench_processing asks for (41-45 are S21's
    own forms, so computed once here); no trace equations, no time-domain traces."""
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
    # numpy builds its FFT plan inside each call.
    return np.fft.ifft(s11 * np.hamming(POINTS), 2 * POINTS)[:1001]


# The SOLT calibration of bench_calibration's shape: standards and device networks built here.
rng = np.random.default_rng(1)
cal_freq = skrf.Frequency(1, 180, POINTS, unit="MHz")


def rand(lo, hi):
    return rng.uniform(lo, hi, POINTS) * np.exp(1j * rng.uniform(-np.pi, np.pi, POINTS))


terms = {k: rand(*r) for k, r in dict(edf=(.01, .2), esf=(.01, .3), erf=(.5, 1.5), elf=(.01, .3),
                                      etf=(.5, 1.5), edr=(.01, .2), esr=(.01, .3), err=(.5, 1.5),
                                      elr=(.01, .3), etr=(.5, 1.5)).items()}
terms["exf"] = np.zeros(POINTS, complex)
terms["exr"] = np.zeros(POINTS, complex)


def measure(s):
    """12-term model: raw two-port readings of true S (POINTS x 2 x 2)."""
    t = terms
    a11, a21, a12, a22 = s[:, 0, 0], s[:, 1, 0], s[:, 0, 1], s[:, 1, 1]
    ds = a11 * a22 - a21 * a12
    df = 1 - t["esf"] * a11 - t["elf"] * a22 + t["esf"] * t["elf"] * ds
    dr = 1 - t["esr"] * a22 - t["elr"] * a11 + t["esr"] * t["elr"] * ds
    m = np.empty_like(s)
    m[:, 0, 0] = t["edf"] + t["erf"] * (a11 - t["elf"] * ds) / df
    m[:, 1, 0] = t["exf"] + t["etf"] * a21 / df
    m[:, 1, 1] = t["edr"] + t["err"] * (a22 - t["elr"] * ds) / dr
    m[:, 0, 1] = t["exr"] + t["etr"] * a12 / dr
    return m


def reflect(g):
    s = np.zeros((POINTS, 2, 2), complex)
    s[:, 0, 0] = s[:, 1, 1] = g
    return s


ideal = {"short": reflect(-1.0), "open": reflect(1.0), "load": reflect(0.0)}
ideal["thru"] = np.zeros((POINTS, 2, 2), complex)
ideal["thru"][:, 0, 1] = ideal["thru"][:, 1, 0] = 1.0
order = ["short", "open", "load", "thru"]
cal_measured = [skrf.Network(frequency=cal_freq, s=measure(ideal[k])) for k in order]
cal_ideals = [skrf.Network(frequency=cal_freq, s=ideal[k]) for k in order]
dut = rng.uniform(0.1, 0.9, (POINTS, 2, 2)) * np.exp(1j * rng.uniform(-np.pi, np.pi, (POINTS, 2, 2)))
cal_raw = skrf.Network(frequency=cal_freq, s=measure(dut))
cal_done = SOLT(measured=cal_measured, ideals=cal_ideals)
cal_done.run()


def solt_run():
    SOLT(measured=cal_measured, ideals=cal_ideals).run()


# The Touchstone network of bench_dataset_files.
def touchstone_network():
    freq = skrf.Frequency(1e6, 2001e6, POINTS, "hz")
    phase = -0.01 * np.arange(POINTS)
    s = np.zeros((POINTS, 2, 2), complex)
    s[:, 0, 0] = 0.3 * np.exp(1j * phase)
    s[:, 1, 0] = 0.9 * np.exp(2j * phase)
    s[:, 0, 1] = 0.05 * np.exp(3j * phase)
    s[:, 1, 1] = 0.2 * np.exp(1j * (phase + 1.0))
    return skrf.Network(frequency=freq, s=s, z0=50, name="bench")


def significant_digits(path):
    """The most significant digits of any number on the eleventh data line, and that line."""
    with open(path) as file:
        lines = [line for line in file if line.strip() and line[0] not in "!#"]
    fields = lines[10].split()[1:]
    digits = [len(x.lower().split("e")[0].lstrip("+-").replace(".", "").lstrip("0").rstrip("0") or "0")
              for x in fields]
    return max(digits), " ".join(fields[:2])


# name, program, our benchmark, anchor (callable, or the name of a benchmark in the same program),
# goal: the least anchor / ours ratio.
FIGURES = [
    ("display quantities", "document/processing/bench_processing", "BM_ProcessPointsAllQuantities",
     quantities, 3.0),
    ("TDR, plan built", "document/processing/bench_processing", "BM_ChirpZPlanAndRun2001To1001", impulse, 2.0),
    ("TDR, plan reused", "document/processing/bench_processing", "BM_ChirpZ2001To1001", impulse, None),
    ("repaint, 4 traces", "ui/graph/bench_ui_graph", "FullRepaint", "BarePolylines", 0.5),
    # The first repaint after the axes, settings or size change: the grid layer is drawn anew too.
    ("repaint, grid redrawn", "ui/graph/bench_ui_graph", "FullRepaintGridRedrawn", "BarePolylines", None),
    ("Touchstone read", "files/bench_dataset_files", "BM_ReadS2p2001", "skrf-read", 20.0),
    ("Touchstone write", "files/bench_dataset_files", "BM_WriteS2p2001", "skrf-write", 20.0),
    # No anchor: the write's text alone, into memory; the rest of the write is the file system's
    # (write, fdatasync, rename over the earlier file).
    ("  of it formatting", "files/bench_dataset_files", "BM_FormatS2p2001", None, None),
    ("SOLT run", "calibration/bench_calibration", "BM_ComputeErrorTerms", solt_run, None),
    ("SOLT apply", "calibration/bench_calibration", "BM_CorrectPointsTwelveTerm",
     lambda: cal_done.apply_cal(cal_raw), None),
    # No anchor: the emulated board running the firmware image, one point of two readings.
    ("emulated point", "sim/board/bench_sim_board", "FirmwarePoint/real_time", None, None),
]


def run_ours(path, names, env):
    """One run of a benchmark program over the given benchmarks: us per iteration by name."""
    pattern = "^(" + "|".join(sorted(set(n.split("/")[0] for n in names))) + ")(/real_time)?$"
    out = subprocess.run([path, "--benchmark_filter=" + pattern, "--benchmark_min_time=0.2",
                          "--benchmark_format=json"], check=True, capture_output=True, text=True, env=env)
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}
    return {b["name"]: b["real_time"] * scale[b["time_unit"]] for b in json.loads(out.stdout)["benchmarks"]}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", default="build", help="the build folder (default: build)")
    parser.add_argument("--rounds", type=int, default=7)
    parser.add_argument("--cpu", type=int, help="the processor to run on (default: the last one allowed)")
    args = parser.parse_args()
    cpu = args.cpu if args.cpu is not None else max(os.sched_getaffinity(0))
    os.sched_setaffinity(0, {cpu})
    bench = os.path.join(args.build, "bench")

    folder = tempfile.mkdtemp(prefix="corvane-compare-")
    env = dict(os.environ, TMPDIR=folder, QT_QPA_PLATFORM="offscreen",
               CORVANE_BENCH_S2P=os.path.join(folder, "ours.s2p"))
    run_ours(os.path.join(bench, "files/bench_dataset_files"), ["BM_WriteS2p2001"], env)  # makes ours.s2p
    net = touchstone_network()
    net.write_touchstone("skrf", dir=folder, form="ri")
    shared = env["CORVANE_BENCH_S2P"]
    anchors = {"skrf-read": lambda: skrf.Network(shared),
               "skrf-write": lambda: net.write_touchstone("skrf", dir=folder, form="ri")}

    programs = {}
    for _, program, ours, anchor, _ in FIGURES:
        programs.setdefault(program, []).append(ours)
        if isinstance(anchor, str) and anchor not in anchors:
            programs[program].append(anchor)
    times = {}
    load = []
    for _ in range(args.rounds):
        load.append(os.getloadavg()[0])
        for name, _, _, anchor, _ in FIGURES:
            if anchor is not None and (callable(anchor) or anchor in anchors):
                fn = anchor if callable(anchor) else anchors[anchor]
                times.setdefault((name, "anchor"), []).append(per_call_us(fn))
        for program, names in programs.items():
            result = run_ours(os.path.join(bench, program), names, env)
            for name, _, ours, anchor, _ in FIGURES:
                if os.path.join(bench, program).endswith(_program_of(name)):
                    times.setdefault((name, "ours"), []).append(result[ours])
                    if isinstance(anchor, str) and anchor in result:
                        times.setdefault((name, "anchor"), []).append(result[anchor])

    print("processor %d, %d rounds, load average %.1f to %.1f on %d processors" %
          (cpu, args.rounds, min(load), max(load), os.cpu_count()))
    print("%-20s %14s %12s %8s %8s" % ("figure", "anchor us", "ours us", "ratio", "goal"))
    for name, _, _, _, goal in FIGURES:
        o = statistics.median(times[(name, "ours")])
        if (name, "anchor") not in times:
            print("%-20s %14s %12.1f" % (name, "-", o))
            continue
        a = statistics.median(times[(name, "anchor")])
        print("%-20s %14.1f %12.1f %8.2f %8s" % (name, a, o, a / o, "" if goal is None else ">= %g" % goal))
    ours_digits, ours_text = significant_digits(shared)
    skrf_digits, skrf_text = significant_digits(os.path.join(folder, "skrf.s2p"))
    print("Touchstone significant digits written: ours %d (%s ...), scikit-rf %d (%s ...); both read ours" %
          (ours_digits, ours_text, skrf_digits, skrf_text))
    print("display quantities: 0-46, 55 and 56 on both sides (no trace equations, TDR off)")
    print("repaint's anchor is bare QPainter polylines: ratio >= 0.5 is at most 2x slower")


def _program_of(figure):
    return next(program for name, program, _, _, _ in FIGURES if name == figure)


if __name__ == "__main__":
    sys.exit(main())
