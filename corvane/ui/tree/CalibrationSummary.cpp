/*
 * Builds the plain text of a calibration summary in two steps. SummaryRowsOf picks pointers to
 * twelve data sets in a fixed order, and CalibrationSummaryText walks them, turning each non-null
 * one into a tab-separated line through rowText. The position in the array is the only link
 * between a set and its label, so the row order, kRowNames and the row constants must change
 * together. The closing lines come from the info record, whose sample word is unpacked bit by bit.
 */
#include "corvane/ui/tree/CalibrationSummary.h"

#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

namespace corvane {

namespace {

constexpr int kSummaryHeading = 198;
constexpr int kWorkingSetHeading = 217;
// Both row constants are compared after the row number is reduced modulo 6, so they cover the
// measured and the mapped half alike: rows 1 and 7 are isolation, rows 2 and 8 the open.
constexpr int kIsolationRow = 1;
constexpr int kOpenRow = 2;

const char* const kRowNames[6] = {"Through", "Isolation", "Open", "Short", "Load", "LLC"};
const char* const kHarmonicNames[4] = {"Fundamental mode", "2nd Harmonic mode", "3rd Harmonic mode",
                                       "4th Harmonic mode"};
const char* const kTermModels[4] = {"5 Term Calibration", "6 Term Calibration", "10 Term Calibration",
                                    "12 Term Calibration"};

// The non-empty results end in a space because rowText may put "and " or the transmission part
// straight after them. An empty result means that neither reflection bit is set, and rowText
// relies on that to leave out the "and ".
std::string reflectionPart(uint32_t v)
{
    const bool fwd = v & kValidS11;
    const bool rev = v & kValidS22;
    if (fwd && rev)
        return "Refl. (Fwd+Rev) ";
    if (fwd)
        return "Refl. ";
    if (rev)
        return "Refl. (Rev only) ";
    return {};
}

// Forward is S21 and reverse is S12. There is no trailing space here, since this part comes last
// and the optional suffixes in rowText bring their own leading space.
std::string transmissionPart(uint32_t v)
{
    const bool fwd = v & kValidS21;
    const bool rev = v & kValidS12;
    if (fwd && rev)
        return "Trans. (Fwd+Rev)";
    if (fwd)
        return "Trans.";
    if (rev)
        return "Trans. (Rev only)";
    return {};
}

std::string rowText(const ScanDataSet& set, int row)
{
    // The six names serve both halves of the list: row 8 gives 8 % 6 = 2, "Open", just as row 2
    // does.
    const char* name = kRowNames[row % 6];
    // A set without points has no usable range, so fixed text takes the place of the numbers.
    // Otherwise start and stop are divided by a million, so 1500000 is shown as 1.500000.
    std::string out = set.pointCount <= 0 ? cfmt("\n%s:\t\tData not valid\t\t\t", name)
                                          : cfmt("\n%s:\t%10.6f\t%10.6f\t%d\t", name, set.start / 1e6,
                                                 set.stop / 1e6, set.pointCount);
    out += (set.axisFlags & kPlanLogarithmic) ? "Log\t" : "Linear\t";
    const int kind = row % 6;
    const std::string refl = reflectionPart(set.validity);
    const std::string trans = transmissionPart(set.validity);
    // The isolation and open rows read the same data set, so each names only its own half:
    // transmission for isolation, reflection for the open. The other rows name both.
    if (kind == kIsolationRow) {
        out += trans;
    } else if (kind == kOpenRow) {
        out += refl;
    } else {
        out += refl;
        // The joining word is added only between two non-empty parts; with one part missing the
        // row would otherwise start or end with a stray "and ".
        if (!refl.empty() && !trans.empty())
            out += "and ";
        out += trans;
    }
    if (set.axisFlags & kPlanRfiv)
        out += " (RF-IV)";
    if (set.axisFlags & kPlanReference)
        out += " (REFMODE)";
    return out;
}

} // namespace

CalibrationSummaryRows SummaryRowsOf(const CalibrationState& c)
{
    // Term set 1 holds directivity and isolation (the open), 2 the through, 3 the short, 4 the load.
    const auto& m = c.mappedTermSets;
    // The open set and m[0] each appear twice, once for the isolation row and once for the open
    // row. The pointers lead into the calibration state passed in, so it must outlive the rows.
    // The null fills the place of the mapped LLC and keeps both halves six entries long.
    return {&c.throughStandard, &c.openStandard, &c.openStandard, &c.shortStandard, &c.loadStandard,
            &c.llcStandard,     &m[1],           &m[0],           &m[0],            &m[2],
            &m[3],              nullptr};
}

std::string CalibrationSummaryText(const CalibrationSummaryRows& rows, const CalibrationSummaryInfo& info)
{
    std::string text = LoadText(kSummaryHeading);
    // Stops one short of the array size, so indexes 0 to 10 are written and the last entry is not
    // read.
    for (size_t i = 0; i + 1 < kSummaryRows; ++i) {
        // The second heading goes in before row 6 is tested for null, so it appears even when that
        // row is left out.
        if (i == 6)
            text += LoadText(kWorkingSetHeading);
        if (rows[i])
            text += rowText(*rows[i], int(i));
    }
    text += cfmt("\n\nCurrent Calibration File\n%s    \n", info.fileName.c_str());
    const int32_t w = info.sampleWord;
    // The special value is compared as a whole word before its bits are looked at. After that bit
    // 0 decides: clear means response/OSL, set means the harmonic and count fields are shown. For
    // example 21 (binary 010101) has harmonic field 1 and count field 1, giving "2nd Harmonic
    // mode, 8 samples", since 4 << 1 is 8.
    if (w == kNoCalibration)
        text += "\nCalibration data type is none\n";
    else if (!(w & 1))
        text += "\nCalibration data type is Response Calibration/OSL\n";
    else
        text += cfmt("\nCalibration data type is %s, %d samples\n", kHarmonicNames[(w >> 2) & 3], 4 << ((w >> 4) & 3));
    if (info.llcApplied)
        text += "For Reflection Calibration data, LLC (OSLC) correction has been applied.\n";
    // The two-bit mask keeps the index within the four model names whatever the word holds; a word
    // of 0x200 selects entry 2, "10 Term Calibration".
    text += info.sParameterCalibration ? kTermModels[(w >> 8) & 3] : "Response and OSL Calibration";
    text += info.notes.empty() ? std::string("\n\nNo current calibration notes.")
                               : "\n\nCalibration Notes: " + info.notes;
    return text;
}

} // namespace corvane
