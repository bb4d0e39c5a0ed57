#pragma once
// Single-bin DFT of one point's sample record: the complex amplitude at harmonic k of N samples taken
// while a DDS phase steps by 1/N turn. Plain functions, called on the sweep threads; the caller owns
// the cosine table and fills it once per thread start.

#include "platform/base/ComplexMath.h"

#include <cstdint>

namespace corvane {

// Largest table either kernel reads: N / 4 entries for N = 256.
constexpr int kSingleBinDftTableSize = 64;

// Whether a "Choose CDS/Harmonic mode" word asks for a pairing that both kernels serve: basic mode
// (bit 0 clear), or harmonic k (bits 1-3, k - 1) of 4 << e samples (bits 4-6) with 4 samples only
// for the fundamental, 8 up to the 3rd harmonic and 16 to 256 up to the 5th.
bool HarmonicModeServed(int32_t word);

// t[i] = cos(2 pi i / N), i = 0 .. N/4 - 1; nothing for N < 4.
void SingleBinDftTable(int N, double* table);

// (2/N) sum s_n (cos + j sin)(2 pi k n / N) for N = 4 (k 1-2), 8 (k 1-4), 16-128 (k 1-5), 256 (k 1-6);
// N = 2, k = 1 gives (s0, s1); every other case (0, 0). For k < N/2 a record
// s_n = A cos(2 pi k n / N - phi) yields A (cos phi + j sin phi).
Complex SingleBinDft(int N, int k, const double* table, const int32_t* samples);

// Table of SingleBinDftSmall, t[i] = cos(2 pi k i / N) for the indexes the case reads (at most 8
// entries). Returns -1 for a case not served, 0 when the case needs no table, 1 after filling it.
int SingleBinDftSmallTable(int N, int k, double* table);

// The parallel-port kernel for N = 2, 4, 8, 16, 32 samples by folding the record; the same sum as
// SingleBinDft for every case it serves, (0, 0) for the others.
Complex SingleBinDftSmall(int N, int k, const double* table, const int32_t* samples);

} // namespace corvane
