#!/usr/bin/env python3
"""Times scikit-rf reading and writing the same 2001-point two-port Touchstone file (S, RI) that
bench_dataset_files uses, and, given that program's path, runs it and prints the speed ratios.

usage: scikit_rf_touchstone.py [path/to/bench_dataset_files]
"""
import json
import os
import subprocess
import sys
import tempfile
import timeit
import warnings

warnings.filterwarnings("ignore")
import numpy as np

if not hasattr(np, "complex"):
    np.complex = complex
import skrf

POINTS = 2001


def network():
    f = skrf.Frequency(1e6, 2001e6, POINTS, "hz")
    phase = -0.01 * np.arange(POINTS)
    s = np.zeros((POINTS, 2, 2), complex)
    s[:, 0, 0] = 0.3 * np.exp(1j * phase)
    s[:, 1, 0] = 0.9 * np.exp(2j * phase)
    s[:, 0, 1] = 0.05 * np.exp(3j * phase)
    s[:, 1, 1] = 0.2 * np.exp(1j * (phase + 1.0))
    return skrf.Network(frequency=f, s=s, z0=50, name="bench")


def best_ms(call, repeat=5, number=3):
    return min(timeit.repeat(call, repeat=repeat, number=number)) / number * 1000.0


def main():
    folder = tempfile.mkdtemp()
    net = network()
    net.write_touchstone("bench", dir=folder, form="ri")
    path = os.path.join(folder, "bench.s2p")
    write_ms = best_ms(lambda: net.write_touchstone("bench", dir=folder, form="ri"))
    read_ms = best_ms(lambda: skrf.Network(path))
    print("scikit-rf write %.3f ms, read %.3f ms" % (write_ms, read_ms))
    if len(sys.argv) > 1:
        out = subprocess.run([sys.argv[1], "--benchmark_format=json"], check=True, capture_output=True, text=True)
        ours = {b["name"]: b["real_time"] for b in json.loads(out.stdout)["benchmarks"]}
        print("Corvane write %.3f ms, read %.3f ms" % (ours["BM_WriteS2p2001"], ours["BM_ReadS2p2001"]))
        print("ratio write %.1f, read %.1f" % (write_ms / ours["BM_WriteS2p2001"], read_ms / ours["BM_ReadS2p2001"]))


if __name__ == "__main__":
    main()
