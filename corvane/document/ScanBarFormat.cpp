/*
 * Turns run flags, entry modes and unit indexes into the string ids, scales and texts of the scan
 * bar. Formatting and parsing both find their unit through one row lookup, so a value shown in a
 * unit is read back in the same unit.
 */
#include "corvane/document/ScanBarFormat.h"

#include "platform/base/Cfmt.h"

#include <string>

namespace corvane {

namespace {

constexpr int kStopScan = 204;
constexpr int kStartScan = 203;
constexpr int kSingleScan = 205;
constexpr int kCalibrate = 206;
constexpr int kAutoscale = 277;
constexpr int kCentre = 266;
constexpr int kSpan = 267;
constexpr int kStart = 268;
constexpr int kStop = 269;
constexpr int kPerStep = 1173;
constexpr int kPerDiv = 1174;

struct Unit {
    double scale;
    const char* format;
};
// The decimals of each format resolve 1 Hz: nine for GHz, six for MHz, three for kHz, none for Hz.
constexpr Unit kUnits[4] = {{1e9, "%.9f"}, {1e6, "%.6f"}, {1e3, "%.3f"}, {1.0, "%.0f"}};

// Table row of a unit index: without the GHz option the index starts at MHz.
std::optional<int> unitRow(int unitIndex, bool useGHz)
{
    // Checked before the modulo, which would otherwise fold an index such as 4 onto a real unit.
    if (unitIndex < 0 || unitIndex > 3)
        return std::nullopt;
    return (unitIndex + (useGHz ? 0 : 1)) % 4;
}

} // namespace

std::array<int, 4> ScanButtonCaptionIds(int repetitiveRunning, int singleRunning, int calibrating)
{
    return {repetitiveRunning ? kStopScan : kStartScan, singleRunning ? kStopScan : kSingleScan,
            calibrating ? kStopScan : kCalibrate, kAutoscale};
}

ScanEntryLabels ScanEntryLabelsForMode(int entryMode)
{
    switch (entryMode) {
    case 0: return {true, kCentre, kSpan, true, true};
    case 1: return {true, kStart, kStop, true, true};
    // Both labels are emptied and both values disabled, which differs from the default case, where
    // nothing is touched.
    case 2: return {true, 0, 0, false, false};
    case 3: return {true, 0, kStop, false, true};
    case 4: return {true, kCentre, kPerStep, true, true};
    case 5: return {true, kCentre, kPerDiv, true, true};
    case 6: return {true, kStart, kPerStep, true, true};
    case 7: return {true, kStart, kPerDiv, true, true};
    default: return {};
    }
}

std::optional<double> ScanUnitScale(int unitIndex, bool useGHz)
{
    auto row = unitRow(unitIndex, useGHz);
    if (!row)
        return std::nullopt;
    return kUnits[*row].scale;
}

std::optional<std::string> FormatScanValue(double hz, int unitIndex, bool useGHz)
{
    auto row = unitRow(unitIndex, useGHz);
    if (!row)
        return std::nullopt;
    // 1500000 Hz in the MHz row divides to 1.5 and shows as "1.500000".
    return cfmt(kUnits[*row].format, hz / kUnits[*row].scale);
}

std::optional<double> ParseScanValue(std::string_view text, int unitIndex, bool useGHz)
{
    auto scale = ScanUnitScale(unitIndex, useGHz);
    if (!scale)
        return std::nullopt;
    // The view need not end in a null character, so it is copied first. "2.5" in MHz gives
    // 2500000.
    return cstrtod(std::string(text).c_str()) * *scale;
}

} // namespace corvane
