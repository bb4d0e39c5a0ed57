#pragma once
// Phase sweeps e^(j (a k^2 + b k + c)) by a restarted recurrence, for the chirp-z transform's chirps,
// windows and FFT twiddles. Header-only; any thread.

#include <algorithm>
#include <cmath>

namespace corvane {

// Calls sink(k, cos, sin) of the phase a k^2 + b k + c for k = 0 .. count - 1. Between points the
// rotation advances by the recurrence e^(j phase(k + 1)) = e^(j phase(k)) d(k), d(k + 1) = d(k) e^(j 2a),
// restarted from sin and cos every kChirpRestart points so that its rounding stays below that of the
// phase argument itself. Each block's recurrence is a chain of dependent multiplies: four blocks
// advance side by side in two pairs of doubles (GCC vector extension, plain IEEE operations); the
// first block's step is rotated into the other three's.
template <class Sink>
void chirpSweep(double a, double b, double c, int count, Sink&& sink)
{
    typedef double Lanes __attribute__((vector_size(16)));
    constexpr int kChirpRestart = 32;
    const double er = std::cos(2.0 * a), ei = std::sin(2.0 * a);
    const double br = std::cos(b), bi = std::sin(b);   // the step of a sweep without a chirp (a = 0)
    auto startPhase = [a, b, c](int k0, double& cr, double& ci) {
        const double dk = k0;
        const double phase = a * dk * dk + b * dk + c;
        cr = std::cos(phase);
        ci = std::sin(phase);
    };
    auto startStep = [a, b, br, bi](int k0, double& dr, double& di) {
        if (a == 0.0) {
            dr = br;
            di = bi;
        } else {
            const double step = a * (2.0 * k0 + 1.0) + b;
            dr = std::cos(step);
            di = std::sin(step);
        }
    };
    auto start = [&](int k0, double& cr, double& ci, double& dr, double& di) {
        startPhase(k0, cr, ci);
        startStep(k0, dr, di);
    };
    // The steps of the next blocks of a group: d(k0 + q R) = d(k0) e^(j 2a q R).
    double gr[4] = {1.0, 0.0, 0.0, 0.0}, gi[4] = {0.0, 0.0, 0.0, 0.0};
    for (int q = 1; q < 4; ++q) {
        gr[q] = std::cos(2.0 * a * q * kChirpRestart);
        gi[q] = std::sin(2.0 * a * q * kChirpRestart);
    }
    auto advance = [er, ei](auto& cr, auto& ci, auto& dr, auto& di) {
        const auto nr = cr * dr - ci * di;
        ci = cr * di + ci * dr;
        cr = nr;
        const auto mr = dr * er - di * ei;
        di = dr * ei + di * er;
        dr = mr;
    };
    int k0 = 0;
    for (; k0 + 4 * kChirpRestart <= count; k0 += 4 * kChirpRestart) {
        double r[4], i[4], s[4], t[4];
        startStep(k0, s[0], t[0]);
        for (int q = 0; q < 4; ++q) {
            startPhase(k0 + q * kChirpRestart, r[q], i[q]);
            s[q] = s[0] * gr[q] - t[0] * gi[q];   // q = 0: times exactly 1
            t[q] = s[0] * gi[q] + t[0] * gr[q];
        }
        Lanes cr[2] = {{r[0], r[1]}, {r[2], r[3]}}, ci[2] = {{i[0], i[1]}, {i[2], i[3]}};   // blocks 0, 1 | 2, 3
        Lanes dr[2] = {{s[0], s[1]}, {s[2], s[3]}}, di[2] = {{t[0], t[1]}, {t[2], t[3]}};
        for (int t = 0; t < kChirpRestart; ++t) {
            for (int q = 0; q < 4; ++q)
                sink(k0 + q * kChirpRestart + t, cr[q / 2][q % 2], ci[q / 2][q % 2]);
            advance(cr[0], ci[0], dr[0], di[0]);
            advance(cr[1], ci[1], dr[1], di[1]);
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
