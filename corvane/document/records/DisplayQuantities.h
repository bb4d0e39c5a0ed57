#pragma once
// The per-point display quantities (impedance, reflection, S-parameter forms, gain, group delay,
// equation and time-domain traces) every display table of the document holds, by index. Plain
// constants.

namespace corvane {

enum DisplayQuantity : int {
    kQuantityRs = 0,
    kQuantityXs = 1,
    kQuantityRp = 2,
    kQuantityXp = 3,
    kQuantityModZs = 4,
    kQuantityAngZs = 5,
    kQuantityVswr = 6,
    kQuantityRl = 7,
    kQuantityModRho = 8,
    kQuantityAngRho = 9,
    kQuantityQ = 10,
    kQuantityCs = 11,
    kQuantityLs = 12,
    kQuantityCp = 13,
    kQuantityLp = 14,
    kQuantityGp = 15,
    kQuantityBp = 16,
    kQuantityModY = 17,
    kQuantityAngY = 18,
    kQuantityRhoReal = 19,
    kQuantityRhoImag = 20,
    kQuantityS11Real = 21,
    kQuantityS11Imag = 22,
    kQuantityModS11 = 23,
    kQuantityAngS11 = 24,
    kQuantityS11Db = 25,
    kQuantityModS21 = 26,
    kQuantityS21Db = 27,
    kQuantityAngS21 = 28,
    kQuantityS22Real = 29,
    kQuantityS22Imag = 30,
    kQuantityModS22 = 31,
    kQuantityAngS22 = 32,
    kQuantityS22Db = 33,
    kQuantityModS12 = 34,
    kQuantityS12Db = 35,
    kQuantityAngS12 = 36,
    kQuantityS21Real = 37,
    kQuantityS21Imag = 38,
    kQuantityS12Real = 39,
    kQuantityS12Imag = 40,
    kQuantityModGain = 41,
    kQuantityGainDb = 42,
    kQuantityAngGain = 43,
    kQuantityGainReal = 44,
    kQuantityGainImag = 45,
    kQuantityGroupDelay = 46,
    kFirstEquationQuantity = 47, // two for each trace equation, 47-54
    kLastEquationQuantity = 54,
    kQuantityAmplitudeVolts = 55,
    kQuantityAmplitudeDbm = 56,
    kFirstTdrQuantity = 57,      // TDR S11, S11 (dB), S22, S22 (dB), S21, S21 (dB), S12, S12 (dB)
    kLastTdrSParameterQuantity = 64,
    kQuantityTdrPort1Zs = 65,
    kQuantityTdrPort2Zs = 66,
    kLastTdrQuantity = 66,
};

inline constexpr int kDisplayQuantityCount = 67;

} // namespace corvane
