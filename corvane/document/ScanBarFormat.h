#pragma once
// The scan bar's presentation rules, shared by every main-frame implementation: button captions by
// run state, entry labels by entry mode, unit scales and value formats. Pure functions.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace corvane {

// Control ids of the button bar and the scan bar.
enum ScanBarControl : int {
    kIdcSecondValue = 1000,
    kIdcFirstUnit = 1001,
    kIdcFirstValue = 1002,
    kIdcSecondUnit = 1003,
    kIdcFirstLabel = 1004,
    kIdcSecondLabel = 1005,
    kIdcRepetitiveScan = 1006,
    kIdcSingleScan = 1007,
    kIdcCalibrate = 1008,
    kIdcAutoscale = 1009,
    kIdcMarkers = 1010,
    kIdcEntryMode = 1024,
    kIdcSteps = 1384,
    kIdcAverages = 1385,
};

// Messages of a plan outside the permitted range; the automation members answer by them too.
enum ScanPlanMessage : int {
    kMsgStartBelowMinimum = 359,
    kMsgEndAboveMaximum = 360,
    kMsgEndBelowStart = 361,
};

// String ids of the captions of buttons 1006, 1007, 1008 and 1009, in that order: 204 "Stop Scan" for
// a set flag, else 203 / 205 / 206; 277 for the autoscale button.
std::array<int, 4> ScanButtonCaptionIds(int repetitiveRunning, int singleRunning, int calibrating);

struct ScanEntryLabels {
    bool applies = false;     // false: labels and enabling stay as they are
    int firstText = 0;        // string id, 0 = empty label
    int secondText = 0;
    bool firstEnabled = true;  // first edit and unit combo
    bool secondEnabled = true;
};
// Labels 1004/1005 and the enabled controls for entry modes 0-7; other modes change nothing.
ScanEntryLabels ScanEntryLabelsForMode(int entryMode);

// Scale of a unit index 0-3 (Hz per unit): with the GHz option 0 GHz, 1 MHz, 2 kHz, 3 Hz; without it
// the index counts from MHz (row = (index + 1) mod 4, so 3 wraps to GHz). Nothing outside 0-3.
std::optional<double> ScanUnitScale(int unitIndex, bool useGHz);

// The value shown for `hz` in unit `unitIndex`: "%.9f", "%.6f", "%.3f" or "%.0f" by unit (GHz, MHz,
// kHz, Hz); nothing for an index outside 0-3.
std::optional<std::string> FormatScanValue(double hz, int unitIndex, bool useGHz);

// The text of a value edit converted as a decimal number (leading number, 0 when none) times the scale.
std::optional<double> ParseScanValue(std::string_view text, int unitIndex, bool useGHz);

} // namespace corvane
