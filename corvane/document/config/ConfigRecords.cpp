/*
 * Builds the starting values of the configuration blocks, each as a fresh array returned by value,
 * so a caller can change its copy freely. The functions share no state and can run in any order.
 * What a function does not set comes from the member initialisers of the record types.
 */
#include "corvane/document/config/ConfigRecords.h"

#include "corvane/document/config/DocumentSettings.h"
#include "platform/base/Cfmt.h"

namespace corvane {

// Equation text for the document's own evaluator. The reader uses it for the equation at index 3
// when a profile holds none.
const char* const kDefaultTCheckEquation =
    "abs(scan(s11)*conj(scan(s21))+scan(s12)*conj(scan(s22)))/"
    "(sqrt((1-abs(scan(s11))^2-abs(scan(s12))^2)*(1-abs(scan(s21))^2-abs(scan(s22))^2)))";

std::array<TraceLabelRecord, kAnnotationCount> DefaultAnnotations()
{
    std::array<TraceLabelRecord, kAnnotationCount> labels;
    for (auto& label : labels)
        label.Reset();
    return labels;
}

TransverterArray DefaultTransverters()
{
    TransverterArray records{};
    // The direct path over the default plan; the reader sets it from the plan settings.
    TransverterRecord& direct = records[0];
    // Start and stop span the whole band, while centre and span describe a separate 2 MHz window
    // around 30 MHz, so the two pairs need not agree.
    direct.enabled = 1;
    direct.bandLow = 50000.0;
    direct.bandHigh = 60000000.0;
    direct.start = 50000.0;
    direct.stop = 60000000.0;
    direct.centre = 30000000.0;
    direct.span = 2000000.0;
    return records;
}

VvmCalibrationTable DefaultVvmCalibrationTable()
{
    static constexpr double kFrequencies[] = {60e3, 600e3, 1e6, 10e6, 30e6, 50e6, 53e6, 55e6, 57e6, 58e6, 59e6, 60e6};
    VvmCalibrationTable table{};
    size_t i = 0;
    // The level is RMS: 0.1 V peak divided by the square root of 2 is 0.0707 V.
    for (double f : kFrequencies)
        table[i++] = {f, 0.07071067811865475, kVvmNotMeasured, kVvmNotMeasured};
    // After twelve rows i is 12, so slot 12 becomes the terminator and the slots behind it stay
    // zero.
    table[i].frequency = -1.0;
    return table;
}

SwitchArray DefaultSwitches()
{
    SwitchArray records{};
    for (size_t i = 0; i < records.size(); ++i)
        records[i].name = cfmt("Switch %d", static_cast<int>(i));
    return records;
}

AttenuatorArray DefaultAttenuators()
{
    AttenuatorArray records{};
    for (size_t i = 0; i < records.size(); ++i)
        records[i].name = cfmt("Attenuator %d", static_cast<int>(i));
    return records;
}

DisplaySelectionArray DefaultDisplaySelections()
{
    // Left and right quantity of modes 0-4: Rs and Xs; gain dB and angle (twice); S11 dB and S21 dB; Rs.
    static constexpr int32_t kQuantities[kInstrumentModeCount][2] = {{0, 1}, {42, 43}, {42, 43}, {25, 27}, {0, 0}};
    DisplaySelectionArray records{};
    for (size_t m = 0; m < records.size(); ++m) {
        records[m].leftQuantity = kQuantities[m][0];
        records[m].rightQuantity = kQuantities[m][1];
        records[m].leftSelection = FlagSet128::bit(kQuantities[m][0]);
        records[m].rightSelection = FlagSet128::bit(kQuantities[m][1]);
    }
    return records;
}

CursorArray DefaultCursors() { return CursorArray{}; }

PenArray DefaultPens()
{
    // One entry per pen is needed: with fewer, the last pens would silently become 0, which is
    // black.
    static constexpr uint32_t kColours[kTracePenCount] = {
        0x000000, 0x808080, 0x0000FF, 0x00FF00, 0xFF0000, 0xFF00FF, 0xFF0080, 0xFF8000, 0x8000FF, 0x0080FF, 0x80FF00,
        0x00FF80, 0xFF0000, 0xFF00FF, 0x00FFFF, 0xFFFF00, 0xFF0040, 0x00FF40, 0xFFFF40, 0xFFFFFF, 0xFFFFFF};
    PenArray pens{};
    for (size_t i = 0; i < pens.size(); ++i) {
        pens[i].colour = kColours[i];
        pens[i].width = i == 0 ? 3 : 1;
    }
    return pens;
}

} // namespace corvane
