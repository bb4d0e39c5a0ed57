// The calibration summary message for given standards and mode words.

#include "corvane/ui/tree/CalibrationSummary.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(CalibrationSummary, OnlyAMeasuredOpen)
{
    // Only the open is filled, yet the Isolation line of the first block is expected to carry the
    // same range and point count, without "Refl.". In the working set block both lines read "Data
    // not valid".
    CalibrationState c;
    c.openStandard.start = 1e6;
    c.openStandard.stop = 100e6;
    c.openStandard.pointCount = 101;
    c.openStandard.validity = kValidS11;
    CalibrationSummaryInfo info;
    info.fileName = "bench.Corvane.cal";
    const std::string text = CalibrationSummaryText(SummaryRowsOf(c), info);
    // The whole text is compared, so tabs and trailing blanks count: one after "Refl." and four
    // after the file name. Frequencies are in MHz, ten characters wide with six decimals, hence
    // the two blanks before 1.000000. The LLC line appears in the first block only.
    const std::string expected =
        "Current calibration Data summary:\n\n\tStart (MHz)\tStop(MHz)\tPoints\tType\tData Valid For\n"
        "\nThrough:\t\tData not valid\t\t\tLinear\t"
        "\nIsolation:\t  1.000000\t100.000000\t101\tLinear\t"
        "\nOpen:\t  1.000000\t100.000000\t101\tLinear\tRefl. "
        "\nShort:\t\tData not valid\t\t\tLinear\t"
        "\nLoad:\t\tData not valid\t\t\tLinear\t"
        "\nLLC:\t\tData not valid\t\t\tLinear\t"
        "\n\nCurrent working calibration Data set:\n"
        "\nThrough:\t\tData not valid\t\t\tLinear\t"
        "\nIsolation:\t\tData not valid\t\t\tLinear\t"
        "\nOpen:\t\tData not valid\t\t\tLinear\t"
        "\nShort:\t\tData not valid\t\t\tLinear\t"
        "\nLoad:\t\tData not valid\t\t\tLinear\t"
        "\n\nCurrent Calibration File\nbench.Corvane.cal    \n"
        "\nCalibration data type is none\n"
        "Response and OSL Calibration"
        "\n\nNo current calibration notes.";
    EXPECT_EQ(text, expected);
}

TEST(CalibrationSummary, ValidityAndModeFlags)
{
    CalibrationState c;
    c.throughStandard.pointCount = 11;
    // S11 with S22 gives "Refl. (Fwd+Rev)" and S21 adds "and Trans."; the three axis flags give
    // "Log", "(RF-IV)" and "(REFMODE)".
    c.throughStandard.validity = kValidS11 | kValidS22 | kValidS21;
    c.throughStandard.axisFlags = kPlanLogarithmic | kPlanRfiv | kPlanReference;
    const std::string text = CalibrationSummaryText(SummaryRowsOf(c), {});
    EXPECT_NE(text.find("\tLog\tRefl. (Fwd+Rev) and Trans. (RF-IV) (REFMODE)"), std::string::npos) << text;
}

TEST(CalibrationSummary, ModeWords)
{
    // In the four positive words, bits 2-3 go with the harmonic, bits 4-5 with the sample count
    // and bits 8-9 with the term count. 0x135 holds 1, 3 and 1 there: 2nd Harmonic, 32 samples, 6
    // Term. The words -1 and 0 stand apart, with type lines of their own.
    const struct {
        int32_t word;
        bool sParameter;
        bool llc;
        const char* typeLine;
        const char* model;
    } cases[] = {
        {-1, false, false, "\nCalibration data type is none\n", "Response and OSL Calibration"},
        {0, false, false, "\nCalibration data type is Response Calibration/OSL\n", "Response and OSL Calibration"},
        {0x001, true, false, "\nCalibration data type is Fundamental mode, 4 samples\n", "5 Term Calibration"},
        {0x135, true, true, "\nCalibration data type is 2nd Harmonic mode, 32 samples\n", "6 Term Calibration"},
        {0x21D, true, false, "\nCalibration data type is 4th Harmonic mode, 8 samples\n", "10 Term Calibration"},
        {0x329, true, false, "\nCalibration data type is 3rd Harmonic mode, 16 samples\n", "12 Term Calibration"},
    };
    CalibrationState c;
    for (const auto& k : cases) {
        CalibrationSummaryInfo info;
        info.sampleWord = k.word;
        info.sParameterCalibration = k.sParameter;
        info.llcApplied = k.llc;
        info.notes = "bench notes";
        const std::string text = CalibrationSummaryText(SummaryRowsOf(c), info);
        const std::string llc = k.llc ? "For Reflection Calibration data, LLC (OSLC) correction has been applied.\n" : "";
        // Only the end of the text depends on the mode word, so only that is compared. The LLC
        // sentence, when present, sits between the type line and the model.
        const std::string tail = std::string(k.typeLine) + llc + k.model + "\n\nCalibration Notes: bench notes";
        // Without this guard a shorter text would make the unsigned subtraction below wrap, and
        // substr would throw instead of reporting a failed check.
        ASSERT_GE(text.size(), tail.size());
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << k.word;
    }
}

} // namespace
} // namespace corvane
