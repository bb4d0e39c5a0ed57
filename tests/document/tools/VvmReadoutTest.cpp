// The voltmeter's read-out texts by display units, the combined reading, and values that have no
// text of their own.
#include "corvane/document/tools/VvmReadout.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

using namespace corvane;

// With 50 ohms, 0.2 V is 0.0008 W, or -0.969 dBm. The vector text in units 4 is the ratio of the
// channels in decibels, 20 * log10(0.2 / 0.1) = 6.021, and in units 5 the plain ratio, 2.000.
TEST(VvmReadout, TextsByDisplayUnits)
{
    VvmReadings r;
    r.adc1Mean = 0.2;
    r.adc2Mean = 0.1;
    r.meanPhase = 30.0;
    VvmCombine(r, false);
    VvmReadoutSettings s;
    struct Case {
        int units;
        const char* adc1;
        const char* vector;
    } cases[] = {
        {0, "0.200", "0.100, 30.000"},
        {1, "0.566", "0.283, 30.000"},
        {2, "200.000", "100.000, 30.000"},
        {3, "565.685", "282.843, 30.000"},
        {4, "-0.969", "6.021, 30.000"},
        {5, "200.000", "2.000, 30.000"},
        {6, "200.000", "100.000, 30.000"},
    };
    for (const Case& c : cases) {
        s.units = c.units;
        EXPECT_EQ(VvmChannelText(r.adc1Mean, 3, s).value_or("-"), c.adc1) << c.units;
        EXPECT_EQ(VvmVectorText(r, s), c.vector) << c.units;
    }
    // Units run from 0 to 6. Outside that range the channel has no text, the vector text is an
    // error message and the group title is 0.
    s.units = 7;
    EXPECT_FALSE(VvmChannelText(r.adc1Mean, 3, s));
    EXPECT_EQ(VvmVectorText(r, s), "Internal format error");
    EXPECT_EQ(VvmGroupTitle(7, false), 0);
    EXPECT_EQ(VvmGroupTitle(2, true), 1355);
    EXPECT_EQ(VvmGroupTitle(2, false), 1353);
    EXPECT_EQ(VvmGroupTitle(5, true), 1354);
}

TEST(VvmReadout, ZerosGiveADefinedText)
{
    VvmReadings r; // both means 0
    VvmReadoutSettings s;
    s.units = 4;
    EXPECT_EQ(VvmChannelText(0.0, 3, s).value(), "??");
    EXPECT_EQ(VvmVectorText(r, s), "??, 0.000");
    s.units = 5;
    r.adc1Mean = 0.1;
    EXPECT_EQ(VvmVectorText(r, s), "??, 0.000");
    VvmPhaseTest t;
    t.count = 3;
    s.units = 4;
    EXPECT_EQ(VvmPhaseTestText(t, s), "count=3, error count=0, last error at 0\nlast error value ??, current=??");
}

TEST(VvmReadout, VectorDifferenceOfThePhasors)
{
    VvmReadings r;
    r.adc1Mean = 1.0;
    r.adc2Mean = 1.0;
    r.meanPhase = 60.0; // ADC2 lags ADC1 by 60 degrees: 1 - e^{-j60} = e^{j60}
    VvmCombine(r, true);
    EXPECT_NEAR(r.modulus, 1.0, 1e-12);
    EXPECT_NEAR(r.vectorPhase, 60.0, 1e-9);
    // Equal phasors in phase cancel. The angle is not checked, since a zero vector has no
    // direction.
    r.meanPhase = 0.0;
    VvmCombine(r, true);
    EXPECT_NEAR(r.modulus, 0.0, 1e-12);
}

TEST(VvmReadout, CLocaleUnderADecimalCommaLocale)
{
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "de_DE.UTF-8 not installed";
    VvmReadoutSettings s;
    EXPECT_EQ(VvmChannelText(0.25, 2, s).value(), "0.25");
    // The locale belongs to the whole process, so it is put back for the tests that follow. EXPECT
    // rather than ASSERT above lets a mismatch still reach this line.
    std::setlocale(LC_NUMERIC, "C");
}
