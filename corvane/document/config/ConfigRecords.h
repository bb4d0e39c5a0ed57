#pragma once
// Records the document keeps as whole configuration blocks, with their stored byte layouts
// (little-endian, field by field). Plain data of the document; UI thread only.

#include "corvane/document/records/DisplayQuantities.h"
#include "corvane/document/records/FlagSet128.h"
#include "corvane/document/records/InstrumentMode.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace corvane {

// One frequency-translation path: record 0 is the direct path, 1-10 the user transverters.
struct TransverterRecord {
    static constexpr size_t kBytes = 88;
    uint8_t enabled = 0;
    double localOscillator = 0.0; // Hz
    double bandLow = 0.0;         // Hz
    double bandHigh = 0.0;        // Hz
    std::string name;             // at most 19 bytes stored
    double start = 0.0;           // Hz: the frequency plan kept for this path
    double stop = 0.0;
    double centre = 0.0;
    double span = 0.0;
};

// One switch line; the line's output is state XOR invert.
struct SwitchLineRecord {
    static constexpr size_t kBytes = 23;
    uint8_t shown = 1;
    uint8_t invert = 0;
    uint8_t state = 0;
    std::string name;
};

struct AttenuatorLineRecord {
    static constexpr size_t kBytes = 21;
    uint8_t inUse = 1;
    std::string name;
};

// Left and right axis choice of one instrument mode (display quantities -1 or 0-66).
struct DisplaySelectionRecord {
    static constexpr size_t kBytes = 40;
    int32_t leftQuantity = 0;
    int32_t rightQuantity = 0;
    FlagSet128 leftSelection;
    FlagSet128 rightSelection;
};

// One cursor of the graph view; the view gives the fields their meaning, bytes 12-15 and 32-39 are
// kept as they were loaded.
struct CursorRecord {
    static constexpr size_t kBytes = 40;
    int32_t field0 = 0;
    int32_t field4 = 0;
    int32_t field8 = 2;
    uint8_t reserved12[4] = {};
    double value16 = 0.0;
    int32_t field24 = 0;
    int32_t field28 = 0xFF;
    uint8_t reserved32[8] = {};
};

// A printer font in the 60-byte layout of the Windows LOGFONTA structure.
struct LogFontRecord {
    static constexpr size_t kBytes = 60;
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0;
    int32_t orientation = 0;
    int32_t weight = 0;
    uint8_t italic = 0;
    uint8_t underline = 0;
    uint8_t strikeOut = 0;
    uint8_t charSet = 0;
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    char faceName[32] = {};
};

// Colour (Windows colour value, red in the low byte) and width of one trace pen.
struct PenSetting {
    static constexpr size_t kBytes = 8;
    uint32_t colour = 0;
    uint32_t width = 1;
};

// One row of the vector voltmeter calibration table: the actual level applied at a frequency and what
// each ADC read for it, volts RMS; a reading of at most 1e-19 means "not measured" (stored as 1e-20).
struct VvmCalEntry {
    static constexpr size_t kBytes = 32; // four doubles, little-endian
    double frequency = 0.0; // Hz; rows at 0 Hz or below are never stored
    double actual = 0.0;
    double adc1 = 0.0;
    double adc2 = 0.0;
};
constexpr size_t kVvmCalibrationRows = 100;
constexpr size_t kVvmCalibrationEntries = kVvmCalibrationRows + 1; // and the terminator row: 3232 bytes
constexpr double kVvmNotMeasured = 1e-20;

constexpr size_t kTransverterCount = 11;
constexpr size_t kSwitchCount = 5;
constexpr size_t kAttenuatorCount = 8;
constexpr size_t kInstrumentModeCount = 5;
constexpr size_t kCursorCount = 3;
constexpr size_t kTracePenCount = 21;
constexpr size_t kAnnotationCount = 4;
constexpr size_t kEquationCount = 4;
constexpr size_t kRecentEquationCount = 10;
constexpr size_t kStoreCount = 4;

using TransverterArray = std::array<TransverterRecord, kTransverterCount>;
using SwitchArray = std::array<SwitchLineRecord, kSwitchCount>;
using AttenuatorArray = std::array<AttenuatorLineRecord, kAttenuatorCount>;
using DisplaySelectionArray = std::array<DisplaySelectionRecord, kInstrumentModeCount>;
using CursorArray = std::array<CursorRecord, kCursorCount>;
using PenArray = std::array<PenSetting, kTracePenCount>;
// Up to 100 rows in ascending frequency, then a row at -1 Hz (a full table ends with the 101st slot).
using VvmCalibrationTable = std::array<VvmCalEntry, kVvmCalibrationEntries>;

// Defaults a profile without the block gives.
TransverterArray DefaultTransverters();
// Twelve rows from 60 kHz to 60 MHz at 100 mV peak, not measured.
VvmCalibrationTable DefaultVvmCalibrationTable();
SwitchArray DefaultSwitches();           // shown, names "Switch 0" .. "Switch 4"
AttenuatorArray DefaultAttenuators();    // in use, names "Attenuator 0" .. "Attenuator 7"
DisplaySelectionArray DefaultDisplaySelections();
CursorArray DefaultCursors();
PenArray DefaultPens();                  // the document's construction colours and widths

} // namespace corvane
