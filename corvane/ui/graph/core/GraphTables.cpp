/*
 * Maps a display type to its default axis limits, the validity flags its data needs and its
 * caption. The lookups check the type's range before indexing, so a type of -1 for an empty axis
 * is harmless here.
 */
#include "corvane/ui/graph/core/GraphTables.h"

namespace corvane {

// Rows are addressed by position, from kTypeToRecord and from the numbers in AxisDefaultIndex, so
// a row put in between shifts the meaning of both.
const std::array<AxisDefault, 11> kAxisDefaults = {{
    {kAxisDb, 0.0, 10.0, 1},
    {kAxisLinear, 100.0, 0.0, 0},
    {kAxisLinear, 1.0, 0.0, 0},
    {kAxisAngle, 180.0, -180.0, 0},
    {kAxisReflection, 50.0, 0.0, -1},
    {kAxisAngle, 100.0, 0.0, 0},
    {kAxisReflection, 100.0, 0.0, 0},
    {kAxisDb, 0.0, 10.0, 1},
    {kAxisReflection, 1.0, 0.0, 0},
    {kAxisAngle, 180.0, -180.0, 0},
    {kAxisDb, 80.0, 10.0, 1},
}};

namespace {

constexpr int kRlType = kQuantityRl;

// Indexed by display type. A list that is too short still compiles, and the remaining types would
// get record 0. The RL entry is not consulted, as AxisDefaultIndex answers for RL first.
constexpr std::array<uint8_t, kGraphTypeCount> kTypeToRecord = {
    1, 1, 1, 1, 1, 3, 1, 10, 6, 3, 1, 1, 1, 1, 1, 1, 1, 6, 3, 4, 4, 8, 2, 8, 3, 0, 2, 0, 3, 8, 2, 8, 3, 0,
    2, 0, 3, 2, 2, 2, 2, 2, 0, 3, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 2, 0, 2, 0, 2, 0, 2, 0, 2, 0, 1, 1,
};

// In the same order as the types; a missing entry at the end would be a null pointer, not an empty
// text.
constexpr std::array<const char*, kGraphTypeCount> kCaptions = {
    "Rs", "Xs", "Rp", "Xp", "|Zs|", "<Zs", "VSWR", "RL", "|Rho|", "<Rho", "Q", "Cs", "Ls", "Cp", "Lp",
    "Gp", "Bp", "|Y|", "<Y", "Rho (real)", "Rho (imag)", "S11 Real", "S11 Imag", "|S11|", "<S11",
    "S11 (dB)", "|S21|", "S21 (dB)", "<S21", "S22 Real", "S22 Imag", "|S22|", "<S22", "S22 (dB)",
    "|S12|", "S12 (dB)", "<S12", "S21 Real", "S21 Imag", "S12 Real", "S12 Imag", "|G|", "G(dB)", "<G",
    "Gain (Real)", "Gain (Imag)", "Group Delay", "Dummy Display Entry", "Dummy Display Entry",
    "Dummy Display Entry", "Dummy Display Entry", "Dummy Display Entry", "Dummy Display Entry",
    "Dummy Display Entry", "Dummy Display Entry", "Amp. (V)", "Amp. (dBm)", "t (S11)", "t (S11)",
    "t (S22)", "t (S22)", "t (S21)", "t (S21)", "t (S12)", "t (S12)", "t (Zs port1)", "t (Zs port 2)",
};

} // namespace

int AxisDefaultIndex(int type, bool invertRl)
{
    if (type < 0 || type >= kGraphTypeCount)
        return 1;
    if (type == kRlType)
        return invertRl ? 0 : 10;
    return kTypeToRecord[size_t(type)];
}

const AxisDefault& AxisDefaultFor(int type, bool invertRl)
{
    return kAxisDefaults[size_t(AxisDefaultIndex(type, invertRl))];
}

// The bounds rise, and the first one that holds the type decides. Each test relies on those before
// it having taken the lower types, so their order matters.
uint32_t RequiredDataFlags(int type)
{
    if (type < 0 || type >= kGraphTypeCount)
        return 0;
    if (type <= kQuantityS11Db)
        return 2;
    if (type <= kQuantityAngS21)
        return 1;
    if (type <= kQuantityS22Db)
        return 8;
    if (type <= kQuantityAngS12)
        return 4;
    if (type <= kQuantityS21Imag)
        return 1;
    if (type <= kQuantityS12Imag)
        return 4;
    if (type <= kQuantityGroupDelay)
        return 1;
    if (type <= kLastEquationQuantity)
        return 15;
    if (type <= kQuantityAmplitudeDbm)
        return 1;
    if (type <= kFirstTdrQuantity + 1) // TDR S11
        return 2;
    if (type <= kFirstTdrQuantity + 3) // TDR S22
        return 8;
    if (type <= kFirstTdrQuantity + 5) // TDR S21
        return 1;
    if (type <= kLastTdrSParameterQuantity)
        return 4;
    // Two types are left here, the impedances seen from either port: port 1 needs S11, the other
    // S22.
    return type == kQuantityTdrPort1Zs ? 2 : 8;
}

const char* AxisCaption(int type)
{
    if (type < 0 || type >= kGraphTypeCount)
        return "";
    return kCaptions[size_t(type)];
}

} // namespace corvane
