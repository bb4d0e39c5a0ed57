// DDS and converter pin protocols, and device S-parameters against closed forms.
#include "sim/rf/Dds40.h"
#include "sim/rf/Ltc2440.h"
#include "sim/rf/RfNetwork.h"
#include "sim/rf/VnaFrontEnd.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace corvane;
using namespace corvane::sim;

namespace {

// Drives the model's four pins on a simulated clock. Each pins call moves t on by 10, so no two
// pin changes share a time stamp.
struct DdsDriver {
    Dds40 dds{125e6};
    uint64_t t = 0;
    void pins(bool d, bool clk, bool upd, bool rst) { dds.setPins(d, clk, upd, rst, t += 10); }
    void clock(bool d)
    {
        pins(d, true, false, false);
        pins(d, false, false, false);
    }
    void update()
    {
        pins(false, false, true, false);
        pins(false, false, false, false);
    }
    // Pulses reset, then gives one clock and one strobe; the model is in serial mode only after
    // the whole sequence, so load must not come before it.
    void resetIntoSerial()
    {
        pins(false, false, false, true);
        pins(false, false, false, false);
        clock(false);
        update();
    }
    // Sends bit 0 first and does not strobe, so the caller must follow with update. The index
    // wraps at 40: a count of 41 sends bit 0 a second time, and 39 leaves out bit 39.
    void load(uint64_t bits40, int count = 40)
    {
        for (int i = 0; i < count; ++i)
            clock((bits40 >> (i % 40)) & 1);
    }
};

TEST(Dds40, LoadsFortyBitsLsbFirstAndChecksTheClockCount)
{
    DdsDriver d;
    d.load(0xFF12345678ull); // parallel mode after power-up: the bits are not taken
    d.update();
    EXPECT_EQ(d.dds.frequencyWord(), 0u);
    EXPECT_EQ(d.dds.badUpdates(), 0);

    d.resetIntoSerial();
    ASSERT_TRUE(d.dds.serialMode());
    // The control byte goes in bits 32 to 39, so it is clocked last. 0x2C is 00101 100 in binary:
    // the upper five bits give phase step 5 of 32 (56.25 degrees) and bit 2 is power-down.
    const uint64_t value = (uint64_t(0x2C) << 32) | 0x12345678u; // phase 5, power-down
    d.load(value);
    EXPECT_EQ(d.dds.frequencyWord(), 0u) << "no output change before the strobe";
    d.update();
    EXPECT_EQ(d.dds.frequencyWord(), 0x12345678u);
    EXPECT_EQ(d.dds.control(), 0x2C);
    EXPECT_TRUE(d.dds.poweredDown());
    EXPECT_NEAR(d.dds.phaseRadians(), 5 * 2 * std::numbers::pi / 32, 1e-12);
    EXPECT_NEAR(d.dds.frequencyHz(), 0x12345678u * 125e6 / 4294967296.0, 1e-6);
    EXPECT_EQ(d.dds.badUpdates(), 0);

    d.update(); // strobe alone re-latches
    EXPECT_EQ(d.dds.repeatedUpdates(), 1);
    EXPECT_EQ(d.dds.frequencyWord(), 0x12345678u);

    // One clock short and then one clock over, since a strobe is accepted only after exactly 40
    // clocks or, as above, after none.
    d.load(1, 39);
    d.update();
    EXPECT_EQ(d.dds.badUpdates(), 1);
    d.load(1, 41);
    d.update();
    EXPECT_EQ(d.dds.badUpdates(), 2);
    // The four entries are the strobes after resetIntoSerial: 40 clocks, none, 39 and 41. The
    // power-up strobe and the one that selects serial mode are not counted.
    ASSERT_EQ(d.dds.updates().size(), 4u);
    EXPECT_EQ(d.dds.updates()[3].clocks, 41);
}

struct AdcDriver {
    Ltc2440 adc;
    uint64_t t = 0;
    bool cs = true, sck = false;
    void set(bool c, bool k, bool sdi = false, uint64_t dt = 100) { adc.setPins(cs = c, sck = k, sdi, t += dt); }
    // Shifts the speed code in on the first five clocks, high bit first (code 1 gives 0, 0, 0, 0,
    // 1), while the result comes out. SCK is left high after bit 32, so the caller decides when
    // the last falling edge comes, and with it the next conversion.
    uint32_t readWord(uint8_t speedCode)
    {
        uint32_t w = 0;
        for (int i = 0; i < 32; ++i) {
            const bool sdi = i < 5 && ((speedCode >> (4 - i)) & 1);
            set(false, true, sdi);
            w = (w << 1) | (adc.serialOut(t) ? 1u : 0u);
            if (i != 31)
                set(false, false);
        }
        return w;
    }
};

TEST(Ltc2440, WordFormatAndRange)
{
    struct Case {
        double x;
        uint32_t word;
    };
    // Within range the word is 0x20000000 + x * 2^28, so 0.5 adds 0x08000000 and one step is
    // 1/268435456. Beyond the range it stops at 0x30000000 above and 0x0FFFFFFF below.
    const Case cases[] = {
        {0.0, 0x20000000u},       {-1.0 / 268435456.0, 0x1FFFFFFFu}, {0.5, 0x28000000u}, {-0.5, 0x18000000u},
        {-1.0, 0x10000000u},      {1.0, 0x30000000u},                {1.5, 0x30000000u}, {-1.0001, 0x0FFFFFFFu},
        {1.0 / 268435456.0, 0x20000001u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Ltc2440::encode(c.x), c.word) << c.x;
    // the host's decoding: bit 29 set -> word & 0x1FFFFFFF, else sign-extended from 29 bits
    const uint32_t w = Ltc2440::encode(-0.25);
    // The word is 0x1C000000; with the top three bits set it becomes 0xFC000000, which is -0.25 *
    // 2^28.
    EXPECT_EQ(int32_t((w & 0x1FFFFFFFu) | 0xE0000000u), -67108864);
}

TEST(Ltc2440, TimingSpeedCodeAndCheckers)
{
    EXPECT_EQ(Ltc2440::conversionTimeNs(1), 284091u);     // OSR 64: 1 / 3520 Hz
    EXPECT_EQ(Ltc2440::conversionTimeNs(15), 145454545u); // OSR 32768: 1 / 6.875 Hz
    EXPECT_EQ(Ltc2440::conversionTimeNs(2), 2 * Ltc2440::conversionTimeNs(1) + 0u);

    AdcDriver d;
    d.adc.setInput([](uint64_t, uint64_t) { return 0.25; });
    d.set(true, false);
    d.set(false, false); // external clock selected, power-on conversion running
    EXPECT_TRUE(d.adc.serialOut(d.t)) << "busy: SDO high";
    d.set(false, true);
    d.set(false, false);
    EXPECT_EQ(d.adc.readsDuringConversion(), 1);

    // serialOut is given the time, so moving t alone lets the conversion end without a pin edge.
    d.t += Ltc2440::conversionTimeNs(15);
    EXPECT_FALSE(d.adc.serialOut(d.t)) << "end of conversion: SDO low";
    EXPECT_EQ(d.readWord(1), Ltc2440::encode(0.25));
    EXPECT_EQ(d.adc.speedCode(), 15) << "the new code applies from the next conversion";
    d.set(false, false); // 32nd falling edge starts the next conversion at OSR 64
    EXPECT_TRUE(d.adc.converting());
    EXPECT_EQ(d.adc.speedCode(), 1);
    // 1000 ns before the end SDO must still be high; at exactly the conversion time it must be
    // low.
    d.t += Ltc2440::conversionTimeNs(1) - 1000;
    EXPECT_TRUE(d.adc.serialOut(d.t));
    d.t += 1000;
    EXPECT_FALSE(d.adc.serialOut(d.t));

    // chip select rising during the data output aborts it and converts again
    d.readWord(0);
    d.set(true, true);
    EXPECT_TRUE(d.adc.converting());
    d.set(true, false);
    EXPECT_GT(d.adc.clockEdgesDeselected(), 0);
    // The level of SCK when chip select falls chooses the clock: low here selects the external
    // one, high three lines below the internal one.
    d.set(false, false);
    EXPECT_EQ(d.adc.internalClockSelections(), 0);
    d.set(true, true);
    d.set(false, true);
    EXPECT_EQ(d.adc.internalClockSelections(), 1);
    EXPECT_EQ(d.adc.words().size(), 2u);
}

TEST(DeviceUnderTest, SParametersAgainstClosedForms)
{
    const double z0 = DeviceUnderTest::kZ0;
    const double f = 10e6, w = 2 * std::numbers::pi * f;
    // An impedance in series between two ports of z0: 50 ohms gives S11 = 50/150 and S21 =
    // 100/150.
    auto seriesS11 = [&](Complex z) { return z / (z + 2.0 * z0); };
    auto seriesS21 = [&](Complex z) { return 2.0 * z0 / (z + 2.0 * z0); };
    const Complex zrlc(5.0, w * 1e-6 - 1.0 / (w * 100e-12));
    const Complex zm(20.0, w * 10e-3 - 1.0 / (w * 25e-15));
    // The crystal's series branch zm lies in parallel with its 5 pF shunt capacitance, so the
    // admittances add.
    const Complex zx = 1.0 / (1.0 / zm + Complex(0, w * 5e-12));
    struct Case {
        const char* text;
        Complex s11, s21;
    };
    // A capacitance of 0 in series-rlc means no capacitor, not an infinite reactance. The 6 dB
    // attenuator gives 10^(-6/20), and 25 ns at 10 MHz is a quarter turn of lag.
    const Case cases[] = {
        {"open", {1, 0}, {0, 0}},
        {"short", {-1, 0}, {0, 0}},
        {"load", {0, 0}, {0, 0}},
        {"through", {0, 0}, {1, 0}},
        {"series-r:50", {1.0 / 3, 0}, {2.0 / 3, 0}},
        {"shunt-r:25", {-0.5, 0}, {0.5, 0}},
        {"series-rlc:5:1e-6:100e-12", seriesS11(zrlc), seriesS21(zrlc)},
        {"series-rlc:5:1e-6:0", seriesS11(Complex(5, w * 1e-6)), seriesS21(Complex(5, w * 1e-6))},
        {"attenuator:6", {0, 0}, {std::pow(10.0, -0.3), 0}},
        {"delay:25e-9", {0, 0}, std::polar(1.0, -w * 25e-9)},
        {"crystal:20:10e-3:25e-15:5e-12", seriesS11(zx), seriesS21(zx)},
    };
    for (const Case& c : cases) {
        DeviceUnderTest dut;
        std::string error;
        ASSERT_TRUE(DeviceUnderTest::parse(c.text, &dut, &error)) << error;
        const SParameters s = dut.at(f);
        EXPECT_NEAR(std::abs(s.s11 - c.s11), 0, 1e-12) << c.text;
        EXPECT_NEAR(std::abs(s.s21 - c.s21), 0, 1e-12) << c.text;
        EXPECT_NEAR(std::abs(s.s12 - s.s21), 0, 1e-15) << c.text << " reciprocal";
    }
    // a series capacitor blocks DC; a crystal at series resonance is nearly its Rm
    DeviceUnderTest cap(DeviceUnderTest::Kind::SeriesRlc, 0, 0, 1e-9);
    // Compared exactly, so a NaN from dividing by zero frequency would fail.
    EXPECT_EQ(cap.at(0).s11, Complex(1, 0));
    DeviceUnderTest xtal(DeviceUnderTest::Kind::Crystal, 20, 10e-3, 25e-15, 0);
    const double fs = 1 / (2 * std::numbers::pi * std::sqrt(10e-3 * 25e-15));
    // At fs the reactances of L and C cancel and 20 ohms remain, so S21 = 100 / (20 + 100).
    EXPECT_NEAR(std::abs(xtal.at(fs).s21 - Complex(100.0 / 120.0, 0)), 0, 1e-6);
}

TEST(ErrorBox, IdealIsIdentityAndRandomIsFixedBySeed)
{
    DeviceUnderTest dut(DeviceUnderTest::Kind::SeriesR, 30);
    const SParameters s = dut.at(1e6);
    const ErrorBox ideal;
    EXPECT_EQ(ErrorBox::reflection(ideal.at(1e6), s), s.s11);
    EXPECT_EQ(ErrorBox::transmission(ideal.at(1e6), s), s.s21);

    const ErrorBox a = ErrorBox::random(3), b = ErrorBox::random(3), c = ErrorBox::random(4);
    EXPECT_EQ(a.at(5e6).e00, b.at(5e6).e00);
    EXPECT_NE(a.at(5e6).e00, c.at(5e6).e00);
    // one-port: m = e00 + e10e01 G / (1 - e11 G) for a matched port 2
    const ErrorTerms e = a.at(5e6);
    const Complex g = DeviceUnderTest(DeviceUnderTest::Kind::Short).at(5e6).s11;
    const SParameters sh = DeviceUnderTest(DeviceUnderTest::Kind::Short).at(5e6);
    // The short reflects at both ports and passes nothing, so S11 * S22 - S12 * S21 is 1. The
    // factor 1 + e22 then cancels, leaving the one-port formula.
    EXPECT_NEAR(std::abs(ErrorBox::reflection(e, sh) - (e.e00 + e.e10e01 * g * (1.0 - e.e22 * -1.0) / (1.0 - e.e11 * g - e.e22 * -1.0 + e.e11 * e.e22 * 1.0))), 0, 1e-12);
}

TEST(VnaFrontEnd, PhaseStepsRecoverTheResponse)
{
    VnaFrontEnd fe;
    fe.setDevice(DeviceUnderTest(DeviceUnderTest::Kind::SeriesR, 50));
    const double f = 14e6;
    // four LO phase steps of a quarter turn; DFT bin 1: (2/N) sum s_n e^{j 2 pi n / N}
    Complex sum(0, 0);
    // For a real response m the four levels are gain * m * (1, 0, -1, 0). The weighted sum is 2 *
    // gain * m, which 2/4 and the division by the gain turn back into m.
    for (int n = 0; n < 4; ++n) {
        DdsOutput lo{f, n * std::numbers::pi / 2, true, 0}, rf{f, 0, true, 0};
        sum += fe.detectorLevel(VnaFrontEnd::kTransmission, lo, rf, 1000, 2000) * std::polar(1.0, n * std::numbers::pi / 2);
    }
    const Complex m = sum * (2.0 / 4) / VnaFrontEnd::kDetectorGain;
    EXPECT_NEAR(std::abs(m - Complex(2.0 / 3, 0)), 0, 1e-12);
    // powered down: nothing; an IF of 1 kHz averages away over a whole period
    DdsOutput off{f, 0, false, 0}, on{f, 0, true, 0}, offset{f + 1000, 0, true, 0};
    EXPECT_EQ(fe.detectorLevel(VnaFrontEnd::kTransmission, off, on, 0, 1000), 0.0);
    // The window of 1000000 ns is exactly one period of the 1 kHz difference.
    EXPECT_NEAR(fe.detectorLevel(VnaFrontEnd::kTransmission, on, offset, 0, 1000000), 0.0, 1e-12);
}

} // namespace
