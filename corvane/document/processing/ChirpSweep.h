#pragma once
// Phase sweeps e^(j (a k^2 + b k + c)) by a restarted recurrence, for the chirp-z transform's chirps,
// windows and FFT twiddles. Header-only; any thread.

#include <algorithm>
#include <cmath>

namespace corvane {

// Calls sink(k, cos, sin) of the phase a k^2 + b k + c for k = 0 .. count - 1. Between points the
// rotation advances by the recurrence e^(j phase(k + 1)) = e^(j phase(k)) d(k), d(k + 1) = d(k) e^(j 2a),
// restarted from sin and cos every kChirpRestart points so that its rounding stays below that of the
// phase argument itself. Two blocks advance side by side: each block's recurrence is a chain of
// dependent multiplies, and two independent chains overlap in the processor.
template <class Sink>
void chirpSweep(double a, double b, double c, int count, Sink&& sink)
{
    constexpr int kChirpRestart = 32;
    const double er = std::cos(2.0 * a), ei = std::sin(2.0 * a);
    const double br = std::cos(b), bi = std::sin(b);   // the step of a sweep without a chirp (a = 0)
    auto start = [a, b, c, br, bi](int k0, double& cr, double& ci, double& dr, double& di) {
        const double dk = k0;
        const double phase = a * dk * dk + b * dk + c;
        cr = std::cos(phase);
        ci = std::sin(phase);
        if (a == 0.0) {
            dr = br;
            di = bi;
        } else {
            const double step = a * (2.0 * dk + 1.0) + b;
            dr = std::cos(step);
            di = std::sin(step);
        }
    };
    auto advance = [er, ei](double& cr, double& ci, double& dr, double& di) {
        const double nr = cr * dr - ci * di;
        ci = cr * di + ci * dr;
        cr = nr;
        const double mr = dr * er - di * ei;
        di = dr * ei + di * er;
        dr = mr;
    };
    int k0 = 0;
    for (; k0 + 2 * kChirpRestart <= count; k0 += 2 * kChirpRestart) {
        double cr, ci, dr, di, cr2, ci2, dr2, di2;
        start(k0, cr, ci, dr, di);
        start(k0 + kChirpRestart, cr2, ci2, dr2, di2);
        for (int t = 0; t < kChirpRestart; ++t) {
            sink(k0 + t, cr, ci);
            sink(k0 + kChirpRestart + t, cr2, ci2);
            advance(cr, ci, dr, di);
            advance(cr2, ci2, dr2, di2);
        }
    }
    for (; k0 < count; k0 += kChirpRestart) {
        double cr, ci, dr, di;
        start(k0, cr, ci, dr, di);
        const int end = std::min(count, k0 + kChirpRestart);
        for (int k = k0; k < end; ++k) {
            sink(k, cr, ci);
            advance(cr, ci, dr, di);
        }
    }
}

} // namespace corvane
