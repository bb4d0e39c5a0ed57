// CParallelPort on the simulated printer-port VNA: base addresses, DDS loading bit by bit against
// the DDS models and their 40-clock checker, ADC reads with ready polling and the result codes,
// the control lines.

#include "tests/acquisition/parallel/ParallelPortFixture.h"

#include "corvane/acquisition/parallel/ParallelSweepThreadProc.h"
#include "sim/rf/Ltc2440.h"

namespace corvane::testing {
namespace {

TEST_F(OnPrinterPort, BaseAddressRangeDecidesNotTheProbe)
{
    plug("load");
    struct Case {
        const char* name;
        // The range runs from 0x200 to 0xFFFB, both ends included. The order of the rows matters
        // as well: 0 comes after the accepted 0x378, which shows that a refused address also drops
        // the base set before.
        int address;
        bool accepted;
    } cases[] = {{"LPT1", 0x1FF, false}, {"LPT1", 0xFFFC, false}, {"LPT1", 0x200, true},
                 {"LPT1", 0xFFFB, true}, {"LPT2", 0x378, true}, {"LPT1", 0, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(port->SetPort(c.name, c.address), c.accepted) << c.address;
        EXPECT_EQ(port->BaseAddress(), c.accepted ? uint32_t(c.address) : 0u);
    }
}

TEST_F(OnPrinterPort, WithoutBaseEveryRegisterOperationRefusesAndWritesNothing)
{
    plug("load");
    // 0x100 lies below the range, so the port is left without a base.
    port->SetPort("LPT1", 0x100);
    vna->clearHistories();
    uint32_t stamp = 0, w1 = 0, w2 = 0;
    int value = 0;
    EXPECT_EQ(port->LoadDdsWords(1, 0, false, 2, 0, false, &stamp), -1);
    EXPECT_EQ(port->PulseFqUd(&stamp), -1);
    EXPECT_EQ(port->ResetDds(), -1);
    EXPECT_EQ(port->AdcWaitReady(0, 1), -1);
    // Selector 7 is invalid and would otherwise give 4; the -1 shows that the missing base is
    // found first.
    EXPECT_EQ(port->AdcWaitReady(0, 7), -1);
    EXPECT_EQ(port->AdcStart(0, 1), -1);
    EXPECT_EQ(port->AdcRead(0, &w1, nullptr, 0, 0, StampOutput::None(), 1, &w2), -1);
    EXPECT_EQ(port->AdcSelect(0, 0, &stamp, 1), -1);
    EXPECT_EQ(port->SetControlLines(3), -1);
    EXPECT_EQ(port->SetSwitchLine(1), -1);
    EXPECT_EQ(port->ReadStatus(&value), -1);
    // The refusals happen before any port access, not after a failed one.
    EXPECT_EQ(fault->accesses(), 0);
    // These need no port.
    EXPECT_EQ(port->SetAdcSpeed(3, 0), 0);
    // A speed of 4 is refused even without a port, so the argument is checked by itself.
    EXPECT_EQ(port->SetAdcSpeed(3, 4), -1);
    EXPECT_NE(port->MicroSeconds(), 0u);
}

TEST_F(OnPrinterPort, DdsWordsShiftInBitByBitAndApplyOnTheStrobe)
{
    plug("load");
    ASSERT_EQ(port->ResetDds(), 0);
    // Both synthesizers must be in serial mode with a cleared word before the bit-by-bit loads
    // mean anything.
    for (int n = 0; n < 2; ++n) {
        EXPECT_TRUE(vna->dds(n).serialMode());
        EXPECT_EQ(vna->dds(n).frequencyWord(), 0u);
    }
    struct Case {
        uint32_t word1, word2;
        int phase1, phase2;
        bool down1, down2;
    } cases[] = {{0x12345678u, 0x9ABCDEF0u, 0, 17, false, false},
                 {0xFFFFFFFFu, 0x00000001u, 31, 0, true, false},
                 {0x80000000u, 0x7FFFFFFFu, 5, 31, false, true}};
    for (const Case& c : cases) {
        uint32_t stamp = 0;
        const uint32_t before = port->MicroSeconds();
        ASSERT_EQ(port->LoadDdsWords(c.word1, c.phase1, c.down1, c.word2, c.phase2, c.down2, &stamp), 0);
        EXPECT_GE(stamp - before, 0u);
        const sim::Dds40 first = vna->dds(0), second = vna->dds(1);
        EXPECT_EQ(first.frequencyWord(), c.word1);
        EXPECT_EQ(second.frequencyWord(), c.word2);
        // The last eight bits of a load hold the phase in the upper five and power-down at 4:
        // phase 17 gives 136, and phase 31 powered down gives 252.
        EXPECT_EQ(first.control(), uint8_t(c.phase1 * 8 + (c.down1 ? 4 : 0)));
        EXPECT_EQ(second.control(), uint8_t(c.phase2 * 8 + (c.down2 ? 4 : 0)));
        // 32 frequency bits and 8 control bits, counted since the strobe before.
        EXPECT_EQ(first.updates().back().clocks, 40);
    }
    // Without a stamp the words wait in the input register for the next strobe.
    const size_t updates = vna->dds(0).updates().size();
    ASSERT_EQ(port->LoadDdsWords(111, 1, false, 222, 2, false, nullptr), 0);
    EXPECT_EQ(vna->dds(0).updates().size(), updates);
    // The word of the last table row is still the one in force.
    EXPECT_EQ(vna->dds(0).frequencyWord(), 0x80000000u);
    uint32_t stamp = 0;
    // A single strobe makes both waiting words take effect together.
    ASSERT_EQ(port->PulseFqUd(&stamp), 0);
    EXPECT_EQ(vna->dds(0).frequencyWord(), 111u);
    EXPECT_EQ(vna->dds(1).frequencyWord(), 222u);
    EXPECT_EQ(vna->dds(0).badUpdates(), 0) << vna->checkerReport();
    EXPECT_EQ(vna->dds(1).badUpdates(), 0) << vna->checkerReport();
}

TEST_F(OnPrinterPort, ControlLinesAndSwitchLine)
{
    plug("load");
    struct Case {
        int value;
        // What the register shows in bits 1 to 3. The lowest and highest bit of the value arrive
        // inverted and the middle one unchanged, so the result is the value XOR 5: 5 gives 000 and
        // 2 gives 111.
        uint8_t bits13;
    } cases[] = {{5, 0b000}, {0, 0b101}, {7, 0b010}, {2, 0b111}};
    for (const Case& c : cases) {
        ASSERT_EQ(port->SetControlLines(c.value), 0);
        EXPECT_EQ((vna->controlRegister() >> 1) & 7, c.bits13) << c.value;
    }
    ASSERT_EQ(port->SetSwitchLine(1), 0);
    // This line is inverted too: 1 clears the register bit, and 2, whose bit 0 is clear, sets it.
    EXPECT_EQ(vna->controlRegister() & 1, 0);
    ASSERT_EQ(port->SetSwitchLine(2), 0); // bit 0 only
    EXPECT_EQ(vna->controlRegister() & 1, 1);
}

// Converters restarted at the fastest speed; both then finish within a millisecond.
void startBoth(CParallelPort& port)
{
    // The 3 selects both converters and the 1 is their speed code. The speed is set first so that
    // the conversion started next already uses it.
    ASSERT_EQ(port.SetAdcSpeed(1, 3), 0);
    ASSERT_EQ(port.AdcStart(400000, 3), 0);
}

TEST_F(OnPrinterPort, AdcReadsTheConvertersWordsAfterPollingForReady)
{
    plug("open");
    startBoth(*port);
    EXPECT_EQ(vna->adc(0).speedCode(), 1);
    for (int selector : {0, 1, 2, 3}) {
        uint32_t first = 0, second = 0, stamp = 0;
        int bits = 0;
        ASSERT_EQ(port->AdcRead(20000, &first, &bits, 0, 0, StampOutput::Place(&stamp), selector, &second), 0);
        EXPECT_EQ(bits, 32);
        // Selectors 0 and 1 both read ADC1, 2 reads ADC2, and 3 reads both, with ADC2 going to the
        // last argument.
        const int adc = selector == 2 ? 1 : 0;
        EXPECT_EQ(first, vna->adc(adc).words().back()) << selector;
        if (selector == 3) {
            EXPECT_EQ(second, vna->adc(1).words().back());
        }
    }
    // An ideal open at 0 Hz: ADC1 sees the full reflection, G of full scale.
    bool outOfRange = true;
    uint32_t word = 0;
    ASSERT_EQ(port->AdcRead(20000, &word, nullptr, 0, 0, StampOutput::None(), 1, nullptr), 0);
    // 268435456 is 2 to the 28th, the full scale of a converted word.
    EXPECT_EQ(ConvertParallelAdcWord(word, &outOfRange), int32_t(sim::VnaFrontEnd::kDetectorGain * 268435456.0));
    EXPECT_FALSE(outOfRange);
    EXPECT_EQ(vna->adc(0).readsDuringConversion(), 0) << vna->checkerReport();
    EXPECT_EQ(vna->adc(0).internalClockSelections(), 0) << vna->checkerReport();
}

TEST_F(OnPrinterPort, WaitForReadyKeepsTheFinishedResultForTheRead)
{
    plug("open");
    startBoth(*port);
    ASSERT_EQ(port->AdcWaitReady(20000, 3), 0);
    // Remembered to show that the read below fetches the result already waited for and does not
    // need another conversion.
    const size_t conversions = vna->adc(0).words().size();
    // Ready already: a single poll of the read finds it, and it is the conversion waited for.
    uint32_t first = 0, second = 0;
    // A timeout of 0 is enough here, since the wait left the converter ready.
    ASSERT_EQ(port->AdcRead(0, &first, nullptr, 0, 0, StampOutput::None(), 3, &second), 0);
    EXPECT_EQ(vna->adc(0).words().size(), conversions);
    EXPECT_EQ(first, vna->adc(0).words().back());
}

TEST_F(OnPrinterPort, HeldReadLeavesClockHighUntilTheSelectStartsTheConversion)
{
    plug("open");
    startBoth(*port);
    uint32_t word = 0;
    ASSERT_EQ(port->AdcRead(20000, &word, nullptr, 0, 0, StampOutput::Hold(), 1, nullptr), 0);
    // Bit 5 is the clock and bit 6 the chip select of ADC1, which selects when low.
    EXPECT_EQ(vna->dataRegister() & 0x60, 0x20); // SCK high, ADC1 selected
    EXPECT_FALSE(vna->adc(0).converting());
    uint32_t stamp = 0;
    const uint32_t t0 = port->MicroSeconds();
    // The select waits until 300 us after t0 and only then lets the clock fall. That edge starts
    // the conversion, so the caller can time it exactly.
    ASSERT_EQ(port->AdcSelect(t0, 300, &stamp, 1), 0);
    EXPECT_GE(stamp - t0, 300u);
    EXPECT_EQ(vna->dataRegister() & 0x60, 0x00);
    EXPECT_TRUE(vna->adc(0).converting());
    // A select needs a converter to act on, so selector 0 gives 4, although a read accepts it as
    // ADC1.
    EXPECT_EQ(port->AdcSelect(0, 0, nullptr, 0), 4);
}

TEST_F(OnPrinterPort, BusyConverterGivesNotReadyTimedOutAndBadSelector)
{
    plug("load");
    startBoth(*port);
    // Only ADC1 hangs; ADC2 is still used further down to show that the converters are waited for
    // separately.
    vna->setAdcStuckBusy(0, true);
    const int reads = vna->statusReads();
    // Without a timeout a busy converter gives 1, not ready, after a bare two status reads. With
    // one, the wait lasts at least that long and then gives 2, timed out.
    EXPECT_EQ(port->AdcWaitReady(0, 1), 1);
    EXPECT_EQ(vna->statusReads() - reads, 2);
    EXPECT_EQ(vna->dataRegister() & 0x40, 0x40); // chip select raised again
    const uint32_t t0 = port->MicroSeconds();
    EXPECT_EQ(port->AdcWaitReady(3000, 1), 2);
    EXPECT_GE(port->MicroSeconds() - t0, 3000u);
    EXPECT_EQ(port->AdcStart(1000, 3), 2);
    uint32_t word = 0, stamp = 0;
    EXPECT_EQ(port->AdcRead(0, &word, nullptr, 0, 0, StampOutput::Place(&stamp), 1, nullptr), 1);
    // Even a failed read leaves the lines at rest: clock bit 5 low, both chip selects, bits 6 and
    // 7, high.
    EXPECT_EQ(vna->dataRegister() & 0xE0, 0xC0); // SCK low, both deselected
    // The time stamp is written on failure as well.
    EXPECT_NE(stamp, 0u);
    // ADC2 is not stuck.
    EXPECT_EQ(port->AdcWaitReady(400000, 2), 0);
    for (int bad : {0, 4, -1})
        EXPECT_EQ(port->AdcWaitReady(0, bad), 4) << bad;
    EXPECT_EQ(port->AdcRead(0, &word, nullptr, 0, 0, StampOutput::None(), 5, nullptr), 4);
}

TEST_F(OnPrinterPort, DriverRoads)
{
    // The InpOut32 road finds its library by name; a missing one leaves a link that does nothing.
    plug("load", CParallelPort::kDriverInpOut32);
    ASSERT_EQ(port->SetSwitchLine(1), 0);
    EXPECT_EQ(vna->controlRegister() & 1, 0);
    EXPECT_FALSE(port->UsesPortDriver());

    // The constructor does not fail when the library is missing; it keeps a message number for the
    // caller to ask for.
    CParallelPort missing(CParallelPort::kDriverInpOut32, "nosuchportlib.dll");
    EXPECT_EQ(missing.ConstructionMessage(), 362);
    // Succeeds without a driver, because the address range alone decides.
    ASSERT_TRUE(missing.SetPort("LPT1", kBase));
    int status = 0;
    const long accesses = fault->accesses();
    EXPECT_EQ(missing.ReadStatus(&status), 0);
    EXPECT_EQ(status, 0x20); // reads give 0: ADC1 ready, ADC2 busy
    // The simulated port saw no access, so the status above did not come from it.
    EXPECT_EQ(fault->accesses(), accesses);
}

TEST(ParallelAdcWord, SignAndRange)
{
    struct Case {
        uint32_t word;
        int32_t value;
        bool outOfRange;
    } cases[] = {{sim::Ltc2440::encode(0.25), 1 << 26, false}, {sim::Ltc2440::encode(-0.25), -(1 << 26), false},
                 {0x20000000u, 0, false}, {0x1FFFFFFFu, -1, false},
                 {0x30000000u, 0x30000000, true}, {0x0FFFFFFFu, 0x0FFFFFFF, true}};
    for (const Case& c : cases) {
        bool outOfRange = false;
        EXPECT_EQ(ConvertParallelAdcWord(c.word, &outOfRange), c.value) << std::hex << c.word;
        EXPECT_EQ(outOfRange, c.outOfRange) << std::hex << c.word;
    }
}

} // namespace
} // namespace corvane::testing
