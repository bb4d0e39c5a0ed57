#pragma once
// The calibration of the document: the five measured standards, the error terms on the calibration
// grid and mapped onto the scan grid, and the settings the calibration code reads and writes.
// UI thread only; the document embeds one and owns it.

#include "corvane/document/records/ScanDataSet.h"

#include <array>
#include <cstdint>
#include <string>

namespace corvane {

// Electrical models of the calibration standards; each field is the setting of its configuration key.
struct StandardModels {
    double copPf = 0.04;                 // "Cop (pF)": open fringe capacitance, 0 = ideal open
    double rshOhms = 0.0;                // "Rsh (ohms)": short series resistance
    double lshNh = 0.0;                  // "Lsh (nH)": short series inductance
    double rldOhms = 50.0;               // "Rld (ohms)": load resistance
    double lldNh = 0.15;                 // "Lld (nH)": inductance in series with the load resistance
    double cldPf = 0.23;                 // "Cld (pF)": capacitance across the load
    double qLlc = 10000.0;               // "QLLC": quality factor of the low-loss capacitor
    double freqQLlcMHz = 1.0;            // "Freq Q LLC": frequency at which "QLLC" holds
    double cLlcPf = 300.0;               // "C LLC"
    int32_t llcQMode = 0;                // "LLC Q Mode": 0 fixed Q, 1 VacVarCap, 2 ATC100B
    double calibrationPlaneOffsetMm = 0.0; // "Calibration Plane Offset": lossless air line, 0 = none
    double systemReferenceZ = 50.0;      // "System Reference Z": Z0 of every reflection coefficient, ohms
};

// Document settings read by the correction and the calibration file, named after their keys.
struct CalibrationSettings {
    // Scan plan: N steps give N + 1 points.
    double scanStart = 0.0;                  // Hz
    double scanStop = 0.0;                   // Hz
    int32_t traceSteps = 0;                  // "Trace Steps"
    int32_t logarithmicScan = 0;             // "Logarithmic Scan"
    int32_t legacy5TermCalculationMode = 0;  // "Legacy 5 Term Calculation Mode"
    int32_t calibrationDataCurveFit = 1;     // "Calibration Data Curve Fit"
    int32_t logCalibrationDataCurveFit = 0;  // "Log Calibration Data Curve Fit"

    // Hardware block of the calibration file, in file order.
    int32_t alwaysDoDualScan = 0;            // "Always do dual scan"
    int32_t instrumentMode = 0;              // "Instrument Mode": 0 refl, 1 trans, 2 dual, 3 S par, 4 SA
    int32_t currentAttenuator = 0;           // "Current Attenuator"
    int32_t switchS0 = 0;                    // "Switch S0"
    int32_t switchS1 = 0;                    // "Switch S1"
    int32_t performReverseScan = 0;          // "Perform reverse scan"

    // Derived from the calibration mode word when a file is read.
    int32_t chooseCdsHarmonicMode = 1;       // "Choose CDS/Harmonic mode"
    int32_t sParamCalibrationMode = 0;       // "S Param Calibration Mode": 0-3 5/6/10/12 term, 4 resp+OSL
    int32_t useRefMode = 0;                  // "Use Ref Mode"
    int32_t rfivModeInUse = 0;               // RF-IV mode in use (no key)

    // What the calibration file carries.
    int32_t saveModeWithCalData = 1;         // "Save Mode with Cal data"
    int32_t loadModeWithCalData = 0;         // "Load Mode with Cal data"
    int32_t saveStdsDataInCalFiles = 1;      // "Save Stds data in Cal files"
    int32_t loadStdsDataWithCalFiles = 1;    // "Load Stds data with Cal Files if present"
    int32_t loadZ0WithCalibrationData = 1;   // "Load Z0 with Calibration data"
    std::string currentCalibFile = "default.cfg"; // "Current Calib File"
};

// Calibration mode word: bits 0-7 harmonic mode word, bits 8-15 "S Param Calibration Mode",
// bits 16-23 the calibration flag byte.
constexpr int32_t kNoCalibration = -1;
constexpr uint32_t kModeWordRfiv = 1u << 16;
constexpr uint32_t kModeWordLogarithmic = 1u << 17;
constexpr uint32_t kModeWordReference = 1u << 18;
// Bit value 4 of the S-parameter calibration mode: the response-and-one-port calibration.
constexpr uint32_t kModeWordResponseOnePort = 1u << 10;
constexpr int32_t kMaxSParamCalibrationMode = 4;

// Flag word (axisFlags) bits of a standard or term set.
constexpr uint32_t kPlanRfiv = 1;
constexpr uint32_t kPlanLogarithmic = kAxisLogarithmic;
constexpr uint32_t kPlanReference = 4;

struct CalibrationState {
    // Raw measurements on the calibration grid. The open's S21/S12 hold the isolation measurement.
    ScanDataSet openStandard;
    ScanDataSet throughStandard;
    ScanDataSet shortStandard;
    ScanDataSet loadStandard;
    ScanDataSet llcStandard;

    // termSets[n - 1] is term set n on the calibration grid: 1 directivity and isolation, 2 through
    // measurement, 3 reflection tracking, 4 source match. mappedTermSets: the same on the scan grid.
    std::array<ScanDataSet, 4> termSets;
    std::array<ScanDataSet, 4> mappedTermSets;

    // The kernels' input, not a stored setting: the document keeps the models as its settings
    // fields and fills this before each call that reads it, taking back what a file read changed.
    StandardModels models;
    int32_t calibrationModeWord = kNoCalibration;
    uint8_t calibrationFlagByte = 0; // bits 16-23 of the mode word of the calibration read last
    uint8_t llcCorrection = 0;       // the LLC refinement is in force for termSets
    uint8_t twoPortCorrection = 0;   // full two-port correction selected by MapCalibrationToScan
    uint8_t calibrationValid = 0;
    std::string calibrationNotes;    // UTF-8
};

} // namespace corvane
