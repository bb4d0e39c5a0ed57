/*
 * Turns a display quantity number into its fixed header text by a range-checked lookup in a
 * constant table.
 */
#include "corvane/document/files/DisplayQuantityNames.h"

#include "corvane/document/files/DataSetFileTypes.h"

namespace corvane {

namespace {

// The position is the quantity number, so order matters: eight dummy entries fill 47 to 54 and
// keep "Amp. (V)" at 55. A list that is too short still compiles and leaves null pointers at the
// end.
constexpr const char* kNames[kFileDisplayQuantityCount] = {
    "Rs", "Xs", "Rp", "Xp", "|Zs|", "<Zs", "VSWR", "RL", "|Rho|", "<Rho",
    "Q", "Cs", "Ls", "Cp", "Lp", "Gp", "Bp", "|Y|", "<Y", "Rho (real)",
    "Rho (imag)", "S11 Real", "S11 Imag", "|S11|", "<S11", "S11 (dB)", "|S21|", "S21 (dB)", "<S21", "S22 Real",
    "S22 Imag", "|S22|", "<S22", "S22 (dB)", "|S12|", "S12 (dB)", "<S12", "S21 Real", "S21 Imag", "S12 Real",
    "S12 Imag", "|G|", "G(dB)", "<G", "Gain (Real)", "Gain (Imag)", "Group Delay",
    "Dummy Display Entry", "Dummy Display Entry", "Dummy Display Entry", "Dummy Display Entry",
    "Dummy Display Entry", "Dummy Display Entry", "Dummy Display Entry", "Dummy Display Entry",
    "Amp. (V)", "Amp. (dBm)", "TDR S11", "TDR S11 (dB)", "TDR S22", "TDR S22 (dB)", "TDR S21", "TDR S21 (dB)",
    "TDR S12", "TDR S12 (dB)", "TDR Port 1 Zs", "TDR Port 2 Zs",
};

} // namespace

const char* DisplayQuantityName(int q)
{
    if (q < 0 || q >= kFileDisplayQuantityCount)
        return "";
    // Points to a string literal, so callers may keep it and must not free it.
    return kNames[q];
}

} // namespace corvane
