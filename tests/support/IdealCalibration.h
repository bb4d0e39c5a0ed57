#pragma once
// Test support: an ideal calibration in a document, as measuring ideal standards would leave it.

#include "corvane/document/CCorvaneDoc.h"

#include <algorithm>

namespace corvane::test {

// Ideal standards (open 1, short -1, load 0, through 1, no leakage) over `start`..`stop` with ideal
// models: every error term is the identity, so correction returns the raw values. Without the through
// the calibration is a reflection one, which single-detector scans accept.
inline void idealCalibration(CCorvaneDoc& doc, double start = 0.5e6, double stop = 60e6, int steps = 20,
                             bool withThrough = true)
{
    doc.copPf = 0.0;
    doc.lldNh = 0.0;
    doc.cldPf = 0.0;
    doc.rldOhms = 50.0;
    doc.rshOhms = 0.0;
    doc.lshNh = 0.0;
    CalibrationState& c = doc.calibration;
    auto fill = [&](ScanDataSet& s, Complex s11, Complex s21) {
        s.start = start;
        s.stop = stop;
        s.pointCount = steps + 1;
        s.axisFlags = 0;
        s.validity = kValidS11 | kValidS21;
        std::fill_n(s.S11.begin(), steps + 1, s11);
        std::fill_n(s.S21.begin(), steps + 1, s21);
    };
    fill(c.openStandard, 1.0, 0.0);
    fill(c.shortStandard, -1.0, 0.0);
    fill(c.loadStandard, 0.0, 0.0);
    if (withThrough)
        fill(c.throughStandard, 0.0, 1.0);
    doc.ComputeErrorTerms();
    // A reflection calibration is the response-and-one-port kind, which asks for no dual scan.
    c.calibrationModeWord = (doc.cdsHarmonicMode & 0xFF) | (withThrough ? 0 : int32_t(kModeWordResponseOnePort));
    c.calibrationValid = 1;
    doc.MapCalibrationToScan();
}

} // namespace corvane::test
