/*
 * Edits the calibration table, derives correction factors from it and converts levels for display.
 * The table carries its own length: the first row without a positive frequency ends it, so each
 * edit that changes the count writes the terminator again. Insertion and the factor lookup rely on
 * ascending frequencies, which VvmSortRows establishes for rows that arrive in another order.
 * Levels are held in volts RMS and converted only at the display.
 */
#include "corvane/document/tools/VvmCalibrationTable.h"

#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace corvane {

namespace {

constexpr int kRows = int(kVvmCalibrationRows);
constexpr double kMeasuredAbove = 1e-19;
constexpr double kNotMeasuredDbm = -390.0;
constexpr int kTextNotMeasured = 830;
// The texts behind the three format ids are used as cfmt formats with one double argument, so
// their conversions must match that.
constexpr int kFormatVolts = 840;
constexpr int kFormatMillivolts = 841;
constexpr int kFormatDbm = 842;
constexpr int kTextBadUnits = 843;

const double kRoot2 = std::sqrt(2.0);

// The parabola through (f0, y0), (f1, y1), (f2, y2) at f; nothing when two frequencies coincide.
std::optional<double> parabola(const double (&f)[3], const double (&y)[3], double at)
{
    if (f[0] == f[1] || f[1] == f[2] || f[0] == f[2])
        return std::nullopt;
    // Fits a x f^2 + b x f + c: a is the difference of the two neighbouring slopes over f2 - f0,
    // then b and c follow by substitution. Points (1, 1), (2, 4), (3, 9) give a = 5/2 - 3/2 = 1, b
    // = 0 and c = 0.
    const double a = (y[2] - y[1]) / ((f[2] - f[1]) * (f[2] - f[0])) - (y[0] - y[1]) / ((f[0] - f[1]) * (f[2] - f[0]));
    const double b = ((f[1] * f[1] - f[0] * f[0]) * a + y[0] - y[1]) / (f[0] - f[1]);
    const double c = y[0] - (a * f[0] + b) * f[0];
    return c + (a * at + b) * at;
}

} // namespace

int VvmRowCount(const VvmCalibrationTable& table)
{
    int n = 0;
    while (n < kRows && table[size_t(n)].frequency > 0.0)
        ++n;
    return n;
}

void VvmTerminate(VvmCalibrationTable& table, int count)
{
    count = std::clamp(count, 0, kRows);
    // With a full table this writes index kRows, so the table needs one element more than its
    // rows.
    table[size_t(count)] = {-1.0, 0.0, 0.0, 0.0};
}

int VvmInsertRow(VvmCalibrationTable& table, int& count, const VvmCalEntry& row)
{
    if (!(row.frequency > 0.0) || !std::isfinite(row.frequency))
        return -1;
    int i = count - 1;
    while (i >= 0 && table[size_t(i)].frequency > row.frequency)
        --i;
    // Tested before the full-table check, so an existing frequency can still be updated when no
    // row is free.
    if (i >= 0 && table[size_t(i)].frequency == row.frequency) {
        table[size_t(i)] = row;
        return i;
    }
    if (count >= kRows)
        return -1;
    const int at = i + 1;
    // Moves the tail up from its end, since the ranges overlap; the old terminator is overwritten
    // and set again below.
    std::copy_backward(table.begin() + at, table.begin() + count, table.begin() + count + 1);
    table[size_t(at)] = row;
    VvmTerminate(table, ++count);
    return at;
}

void VvmDeleteRow(VvmCalibrationTable& table, int& count, int index)
{
    if (index < 0 || index >= count)
        return;
    std::copy(table.begin() + index + 1, table.begin() + count, table.begin() + index);
    VvmTerminate(table, --count);
}

void VvmSortRows(VvmCalibrationTable& table, int& count)
{
    count = std::clamp(count, 0, kRows);
    auto first = table.begin(), last = table.begin() + count;
    // The sort must be stable: it leaves equal frequencies in file order, which lets the loop
    // below take the last of a run as the later line.
    std::stable_sort(first, last, [](const VvmCalEntry& a, const VvmCalEntry& b) { return a.frequency < b.frequency; });
    // Of each run of equal frequencies keep the last (the later line of the file).
    auto out = first;
    for (auto it = first; it != last; ++it) {
        if (it + 1 != last && (it + 1)->frequency == it->frequency)
            continue;
        *out++ = *it;
    }
    count = int(out - first);
    VvmTerminate(table, count);
}

VvmCorrection VvmCorrectionFactors(const VvmCalibrationTable& table, double frequencyHz)
{
    VvmCorrection factors;
    const int n = VvmRowCount(table);
    if (n == 0)
        return factors;
    int i = 0;
    while (i < n && table[size_t(i)].frequency < frequencyHz)
        ++i;
    // Steps back to the last row below the frequency. With rows at 10, 20, 30 and 40 MHz, 25 MHz
    // uses 20, 30 and 40; 5 MHz extrapolates from the first three.
    if (i > 0)
        --i;
    // Reached above the last row, where no correction is applied, and with a single row.
    if (i + 1 >= n)
        return factors;
    // Only two rows remain from here, so the window moves down one: 35 MHz in the same table also
    // uses 20, 30 and 40.
    if (i + 2 >= n) {
        if (i == 0)
            return factors;
        --i;
    }
    const VvmCalEntry* rows = &table[size_t(i)];
    const double f[3] = {rows[0].frequency, rows[1].frequency, rows[2].frequency};
    auto factor = [&](double VvmCalEntry::*reading) {
        double y[3];
        for (int k = 0; k < 3; ++k) {
            if (!(rows[k].*reading > kMeasuredAbove))
                return 1.0;
            // An actual level of 0 makes this infinite; the finite check below then turns the
            // factor into 1.0.
            y[k] = rows[k].*reading / rows[k].actual;
        }
        const std::optional<double> value = parabola(f, y, frequencyHz);
        // A factor that is not a positive number would turn the readings into nonsense.
        return value && std::isfinite(*value) && *value > 0.0 ? *value : 1.0;
    };
    factors.adc1 = factor(&VvmCalEntry::adc1);
    factors.adc2 = factor(&VvmCalEntry::adc2);
    return factors;
}

double VvmToDisplay(double v, int units, double z0)
{
    switch (units) {
    case 1: return v * 2.0 * kRoot2;
    case 2: return v * 1000.0;
    case 3: return v * 2000.0 * kRoot2;
    // Power in watts is v^2 / z0, and 30 dB turns it into dBm: 0.05 V^2 across 50 ohms is 1 mW, or
    // 0 dBm.
    case 4: return 10.0 * std::log10(v * v / z0) + 30.0;
    default: return v;
    }
}

double VvmFromDisplay(double x, int units, double z0)
{
    if (units == 4)
        return x < kNotMeasuredDbm ? kVvmNotMeasured : std::sqrt(std::pow(10.0, (x - 30.0) / 10.0) * z0);
    // Returned unscaled, so a value marking a missing measurement is not altered by the unit
    // conversion.
    if (x <= kMeasuredAbove)
        return x;
    switch (units) {
    case 1: return x * 0.5 / kRoot2;
    case 2: return x / 1000.0;
    case 3: return x / 2000.0 / kRoot2;
    default: return x;
    }
}

std::string VvmLevelText(double volts, bool reading, int units, double z0)
{
    if (reading && volts < kMeasuredAbove)
        return LoadText(kTextNotMeasured);
    int format = 0;
    switch (units) {
    case 0:
    case 1: format = kFormatVolts; break;
    case 2:
    case 3: format = kFormatMillivolts; break;
    case 4: format = kFormatDbm; break;
    default: return LoadText(kTextBadUnits);
    }
    const double x = VvmToDisplay(volts, units, z0);
    return std::isfinite(x) ? cfmt(LoadText(format), x) : std::string("??");
}

} // namespace corvane
