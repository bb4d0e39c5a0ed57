// The 24 automation members called in process on a real document: results and effects of the
// selectors, the scan plan, the equations and the completion, with hostile arguments refused.

#include "tests/document/automation/AutomationFixture.h"

#include <climits>
#include <cmath>
#include <limits>

namespace corvane::test {
namespace {

using Ints = std::vector<int32_t>;
using Doubles = std::vector<double>;

// Ids are contiguous from 1 to 24, so a member added or moved without its number fails here before
// any member is called.
TEST_F(AutomationFixture, TableHoldsTheTwentyFourMembersInDispatchOrder)
{
    ASSERT_EQ(table.Members().size(), 24u);
    for (int id = 1; id <= 24; ++id)
        ASSERT_NE(table.FindById(id), nullptr) << id;
    // The stored name carries spaces while the lookup takes the joined form, and both have to lead
    // to the same table entry.
    EXPECT_EQ(table.FindById(20)->name, "Eq Cct Refine");
    EXPECT_EQ(table.FindByName("EqCctRefine"), table.FindById(20));
    const std::string xml = AutomationInterfaceXml(table, "org.kelsworth.Corvane.Document");
    // A filled array follows the result; a read one is an in argument.
    EXPECT_NE(xml.find("<method name=\"GetScanData\">\n"
                       "      <arg name=\"first\" type=\"i\" direction=\"in\"/>\n"
                       "      <arg name=\"last\" type=\"i\" direction=\"in\"/>\n"
                       "      <arg name=\"quantity1\" type=\"i\" direction=\"in\"/>\n"
                       "      <arg name=\"quantity2\" type=\"i\" direction=\"in\"/>\n"
                       "      <arg name=\"result\" type=\"i\" direction=\"out\"/>\n"
                       "      <arg name=\"array1\" type=\"ad\" direction=\"out\"/>\n"
                       "      <arg name=\"array2\" type=\"ad\" direction=\"out\"/>\n"),
              std::string::npos);
    // An array that the member reads appears as an in argument named values, unlike the array1 and
    // array2 that GetScanData fills, which come out after the result.
    EXPECT_NE(xml.find("<arg name=\"values\" type=\"ai\" direction=\"in\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<method name=\"GetString\">"), std::string::npos);
}

TEST_F(AutomationFixture, IntegerArrayGetters)
{
    doc->showSimulationData = 1;
    doc->tdrEnableFlags = 1;
    // Read back through selector 6, this word becomes mode 1 in the low byte, 2 in the second and
    // 4 in the third. The next element packs the flags: overlap is bit 0, swap bit 1 and
    // power-down bit 2, so 1, 0, 1 gives 5. The third is the reference impedance times 1000, hence
    // 75000.
    doc->cdsHarmonicMode = 0x23; // sample mode, harmonic 2, exponent 2
    doc->overlapDdsAndAdc = 1;
    doc->swapDetectorsOnReverseScan = 0;
    doc->autoPowerdownDds = 1;
    doc->systemReferenceZ = 75.0;
    // Selector 8 needs room for its 11 values: a count of 12 pads with a zero, while 10 answers 1
    // and delivers ten zeros. A refused read still fills an array of the requested length, so a
    // client never receives fewer elements than it asked for in these cases.
    struct Case {
        int32_t selector, index, count, result;
        Ints values;
    } cases[] = {
        {8, 0, 11, 0, {67, 9, 2, 4, 4, 8, 10, 20, 1, 5, 8}},
        {8, 0, 12, 0, {67, 9, 2, 4, 4, 8, 10, 20, 1, 5, 8, 0}},
        {8, 0, 10, 1, Ints(10, 0)},
        {11, 0, 3, 0, {10, 0, 0}},
        {6, 0, 3, 0, {1 | 2 << 8 | 0x40000, 5, 75000}},
        {2, 40, 1, 1, {0}},      // no pen at colour index 40
        {7, 9, 5, 1, Ints(5, 0)}, // markers are 0-8
        {99, 0, 2, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        AutomationResult r = invoke("GetIntegerArray", {c.selector, c.index, c.count});
        // The status tells whether the call reached the member; a refusal by the member itself
        // shows only in its result, so the rows that answer 1 are Ok here too.
        ASSERT_EQ(r.status, AutomationStatus::Ok);
        EXPECT_EQ(std::get<int32_t>(r.result), c.result) << c.selector << "/" << c.count;
        EXPECT_EQ(ints(r), c.values) << c.selector << "/" << c.count;
    }
}

TEST_F(AutomationFixture, SamplingWordIsWrittenAsHarmonicAndSampleCount)
{
    doc->cdsHarmonicMode = 0;
    // From the low byte up the word holds mode 1, harmonic 2 and 0x10, which is 16 samples;
    // together they are stored as 0x23.
    EXPECT_EQ(result("SetIntegerArray", {6, 0, 1, Ints{0x00100201}}), 0);
    EXPECT_EQ(doc->cdsHarmonicMode, 0x23);

    // Twelve samples: refused with 2 (even with a bad harmonic), the further elements still taken.
    doc->overlapDdsAndAdc = 0;
    // The second byte holds harmonic 9, which alone would answer 1, so the 2 shows that the sample
    // count decides first. The 7 sets all three flags and 75000 is divided by 1000. Overlap was
    // cleared just before so that its 1 can only come from this call.
    EXPECT_EQ(result("SetIntegerArray", {6, 0, 3, Ints{0x000C0901, 7, 75000}}), 2);
    EXPECT_EQ(doc->cdsHarmonicMode, 0x23);
    EXPECT_EQ(doc->overlapDdsAndAdc, 1);
    EXPECT_EQ(doc->autoPowerdownDds, 1);
    EXPECT_DOUBLE_EQ(doc->systemReferenceZ, 75.0);
    EXPECT_EQ(result("SetIntegerArray", {6, 0, 1, Ints{0x00200901}}), 1) << "harmonic 9";
    // The 3rd harmonic of 4 samples and the 4th of 8: no kernel resolves them, every point read 0.
    EXPECT_EQ(result("SetIntegerArray", {6, 0, 1, Ints{0x00040301}}), 1);
    EXPECT_EQ(result("SetIntegerArray", {6, 0, 1, Ints{0x00080401}}), 1);
    EXPECT_EQ(doc->cdsHarmonicMode, 0x23);
    // A zero word is a valid setting and not a refusal: it clears the stored mode.
    EXPECT_EQ(result("SetIntegerArray", {6, 0, 1, Ints{0}}), 0);
    EXPECT_EQ(doc->cdsHarmonicMode, 0);
}

TEST_F(AutomationFixture, MarkerWordsAreCheckedBeforeAnyIsStored)
{
    const MarkerRecord before = doc->markers[3];
    // The fourth word is the link to another marker. For marker 3 a link of 3 points at itself and
    // answers 2, the same code as a negative link.
    EXPECT_EQ(result("SetIntegerArray", {7, 3, 5, Ints{2, 2, 0, 3, 1}}), 2) << "linked to itself";
    EXPECT_EQ(result("SetIntegerArray", {7, 3, 5, Ints{2, 3, 0, -1, 1}}), 2) << "negative link";
    // Faults are reported as separate bits in one answer, so three bad words give 4 + 8 + 16 = 28
    // instead of stopping at the first.
    EXPECT_EQ(result("SetIntegerArray", {7, 3, 5, Ints{6, 7, 9, 0, 1}}), 4 | 8 | 16);
    EXPECT_EQ(result("SetIntegerArray", {7, 3, 5, Ints{0x440002, 0, 0, 0, 1}}), 32);
    EXPECT_EQ(doc->markers[3].placement, before.placement);
    EXPECT_EQ(doc->markers[3].enabled, before.enabled);
    // Writing to marker 12 answers 0, whereas reading marker 9 in the getter test answers 1; a
    // client cannot learn from the setter's result that the index was out of range.
    EXPECT_EQ(result("SetIntegerArray", {7, 12, 5, Ints{2, 0, 0, 0, 1}}), 0) << "no such marker: nothing";

    // A valid set, linked to marker 5, has to come back word for word, including the upper bytes
    // of the first word.
    EXPECT_EQ(result("SetIntegerArray", {7, 3, 5, Ints{0x070004, 2, 1, 5, 1}}), 0);
    AutomationResult r = invoke("GetIntegerArray", {7, 3, 5});
    EXPECT_EQ(ints(r), (Ints{0x070004, 2, 1, 5, 1}));
}

TEST_F(AutomationFixture, SwitchWordsRoundTrip)
{
    // An attenuator step out of range does not fail the call: 6 is kept, 9 becomes -1, and the
    // answer is 0. The later read therefore returns -1 in the third place, not the 9 that was
    // written.
    EXPECT_EQ(result("SetIntegerArray", {12, 0, 3, Ints{0x105, 6, 9}}), 0);
    EXPECT_EQ(doc->invertAttenuatorLines, 1);
    EXPECT_EQ(doc->forwardAttenuatorSetting, 6);
    EXPECT_EQ(doc->reverseAttenuatorSetting, -1) << "9 is no attenuator step";
    EXPECT_EQ(result("SetIntegerArray", {13, 0, 2, Ints{0x1030012, 4}}), 0);
    EXPECT_EQ(ints(invoke("GetIntegerArray", {12, 0, 3})), (Ints{0x105, 6, -1}));
    EXPECT_EQ(ints(invoke("GetIntegerArray", {13, 0, 2})), (Ints{0x1030012, 4}));
}

TEST_F(AutomationFixture, InstrumentModeWordSetsModeAndFlags)
{
    // 0x1C3 is mode 3 in the low bits plus bits 6, 7 and 8. Bit 7 selects the reference mode and
    // suppresses bit 6, and bit 8 selects the logarithmic scan. Reading back composes the word
    // from the stored fields, so bit 6 is gone: 0x100 + 0x80 + 3 = 0x183.
    EXPECT_EQ(put("InstrumentMode", 0x1C3), 0);
    EXPECT_EQ(doc->instrumentMode, 3);
    EXPECT_EQ(doc->useRefMode, 1);
    EXPECT_EQ(doc->rfIvModeInUse, 0) << "bit 6 is ignored with bit 7";
    EXPECT_EQ(doc->logarithmicScan, 1);
    EXPECT_EQ(get("InstrumentMode"), 0x183);
}

TEST_F(AutomationFixture, ScanPointsAndAverageRefuseWhatNoPlanHolds)
{
    const int32_t steps = doc->traceSteps;
    // The extremes guard against arithmetic on the count before it is checked; 1 and 2001 lie just
    // outside what is accepted, and a refusal leaves the old step count in place.
    for (int32_t bad : {INT_MIN, -5, 0, 1, 2001, INT_MAX})
        EXPECT_EQ(put("ScanPoints", bad), 1) << bad;
    EXPECT_EQ(doc->traceSteps, steps);
    EXPECT_EQ(put("ScanPoints", 500), 0);
    EXPECT_EQ(get("ScanPoints"), 500);
    EXPECT_EQ(put("ScanAverage", 0), 1);
    EXPECT_EQ(put("ScanAverage", 7), 0);
    EXPECT_EQ(doc->traceAverage, 7);
}

TEST_F(AutomationFixture, ScanFreqsChecksThePlanAgainstTheRange)
{
    doc->maximumFrequency = 60e6;
    doc->minimumFrequency = 50e3;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // In mode 1 the answer names the problem: 1 for a start below the minimum, 2 for a stop above
    // the maximum, 4 for a stop below the start. A value that is not finite answers 1 in either
    // position, as the NaN start and the infinite second value show.
    struct Case {
        double f1, f2;
        int32_t mode, result;
    } cases[] = {
        {20e6, 10e6, 1, 4}, {10e3, 20e6, 1, 1}, {10e6, 70e6, 1, 2}, {30e6, 0.0, 0, 3},
        {nan, 20e6, 1, 1},  {10e6, INFINITY, 0, 1}, {1e6, 100e6, 3, 2}, {1e6, -1.0, 6, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(result("ScanFreqs", {c.f1, c.f2, c.mode}), c.result) << c.f1 << " " << c.f2 << " " << c.mode;
    EXPECT_DOUBLE_EQ(doc->startFrequency, 50e3) << "refused plans store nothing";

    // An accepted plan reaches both the entered frequencies and the scan limits derived from them,
    // so the two pairs must agree afterwards.
    EXPECT_EQ(result("ScanFreqs", {10e6, 20e6, 1}), 0);
    EXPECT_DOUBLE_EQ(doc->startFrequency, 10e6);
    EXPECT_DOUBLE_EQ(doc->stopFrequency, 20e6);
    EXPECT_EQ(doc->frequencyScanMode, 1);
    EXPECT_DOUBLE_EQ(doc->scanStart, 10e6);
    EXPECT_DOUBLE_EQ(doc->scanStop, 20e6);
    // Both frequencies lie far below the minimum, yet the answer is 0, so for this mode the range
    // check does not apply.
    EXPECT_EQ(result("ScanFreqs", {1.0, 2.0, 9}), 0);
    EXPECT_EQ(doc->frequencyScanMode, 1) << "modes 8-15 store nothing";
}

TEST_F(AutomationFixture, DoubleArraysReadAndWriteWithinTheirCounts)
{
    // Selector 0 delivers nine values, the last being the scan mode, so a count of 8 is refused
    // with zeros and 9 is the smallest that succeeds.
    AutomationResult r = invoke("GetDoubleArray", {0, 0, 8});
    EXPECT_EQ(std::get<int32_t>(r.result), 1);
    EXPECT_EQ(doubles(r), Doubles(8, 0.0));
    doc->frequencyScanMode = 5;
    r = invoke("GetDoubleArray", {0, 0, 9});
    EXPECT_EQ(std::get<int32_t>(r.result), 0);
    EXPECT_EQ(doubles(r)[8], 5.0);

    // Two values are written from index 4, and reading three pads the end with a zero.
    EXPECT_EQ(result("SetDoubleArray", {1, 4, 2, Doubles{-3.5, 7e6}}), 0);
    EXPECT_EQ(doubles(invoke("GetDoubleArray", {1, 4, 3})), (Doubles{-3.5, 7e6, 0.0}));

    // Element kinds are rounded small integers; an odd count stops before a half pair.
    EXPECT_EQ(result("SetDoubleArray", {6, 2, 5, Doubles{1.95, 47.0, 3.0, 100.0, 2.0}}), 0);
    // Values alternate kind and value: 1.95 rounds to kind 2 with 47, then kind 3 with 100. The
    // fifth number would open a third pair but has no partner, so that component keeps kind 0.
    EXPECT_EQ(doc->calcSlots[2].components[0].kind, 2);
    EXPECT_EQ(doc->calcSlots[2].components[1].value, 100.0);
    EXPECT_EQ(doc->calcSlots[2].components[2].kind, 0) << "no value for the third kind";
    EXPECT_EQ(doubles(invoke("GetDoubleArray", {6, 2, 3})), (Doubles{2.0, 47.0, 3.0}));

    // Equivalent-circuit results packed from the set mask bits; count below 32 answers 1.
    eqCct.resultMask = 0b1010;
    eqCct.results[1] = 11.0;
    eqCct.results[3] = 33.0;
    // Bits 1 and 3 are set, so results 1 and 3 move up to places 0 and 1. Unlike selector 0, a
    // short count here answers 1 but still delivers the values that fit.
    r = invoke("GetDoubleArray", {2, 0, 4});
    EXPECT_EQ(std::get<int32_t>(r.result), 1);
    EXPECT_EQ(doubles(r), (Doubles{11.0, 33.0, 0.0, 0.0}));
    EXPECT_EQ(std::get<int32_t>(invoke("GetDoubleArray", {2, 0, 32}).result), 0);
}

TEST_F(AutomationFixture, HostileArgumentsAreRefusedWithoutTouchingTheDocument)
{
    // Getters refuse a count above the limit because they would have to create the array. Setters
    // accept any positive count, since the length of the supplied array bounds what they read.
    for (int32_t count : {INT_MIN, -1, 0, kMaxAutomationArray + 1, INT_MAX}) {
        for (const char* member : {"GetDoubleArray", "GetIntegerArray"}) {
            AutomationResult r = invoke(member, {0, 0, count});
            EXPECT_EQ(std::get<int32_t>(r.result), 1) << member << " " << count;
        }
        EXPECT_EQ(result("SetDoubleArray", {3, 0, count, Doubles{1.0, 2.0}}), count > 0 ? 0 : 1) << count;
        EXPECT_EQ(result("SetIntegerArray", {5, 0, count, Ints{3}}), count > 0 ? 0 : 1) << count;
    }
    // A count beyond the array reads only what the array holds.
    doc->displayStartFreq = 1.0;
    // Selector 3 needs two values. The count claims 1000 but the array holds one, so the call is
    // refused and the start frequency keeps its 1.0.
    EXPECT_EQ(result("SetDoubleArray", {3, 0, 1000, Doubles{5.0}}), 1);
    EXPECT_EQ(doc->displayStartFreq, 1.0);
    EXPECT_EQ(result("SetIntegerArray", {0, 0, 1000, Ints{0x0A08, 1}}), 1);
    EXPECT_EQ(result("SetIntegerArray", {3, 0, 3, Ints{1, 2, 3}}), 1);
    for (int32_t index : {INT_MIN, -1, 9, INT_MAX}) {
        EXPECT_EQ(result("SetDoubleArray", {1, index, 2, Doubles{1.0, 2.0}}), 1);
        EXPECT_EQ(result("SetDoubleArray", {6, index, 2, Doubles{1.0, 2.0}}), 1);
        EXPECT_EQ(std::get<int32_t>(invoke("GetIntegerArray", {2, index, 1}).result), 1);
    }
    // Values no integer holds are not converted.
    const int32_t adc = doc->transmissionAdc;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The call answers 0 although neither number can become an integer: the unusable elements are
    // skipped and the field keeps its value.
    EXPECT_EQ(result("SetDoubleArray", {5, 0, 2, Doubles{nan, 1e300}}), 0);
    EXPECT_EQ(doc->transmissionAdc, adc);
    EXPECT_EQ(result("SetDoubleArray", {6, 0, 2, Doubles{-1e300, 1.0}}), 0);
    // The getter scales this by 1000 to an integer; the product is far outside the range, so the
    // element reads 0.
    doc->systemReferenceZ = 1e300;
    EXPECT_EQ(ints(invoke("GetIntegerArray", {6, 0, 3}))[2], 0);

    // Wrong argument types and counts never reach a member.
    EXPECT_EQ(invoke("GetDoubleArray", {0, 0}).status, AutomationStatus::BadArguments);
    EXPECT_EQ(invoke("SetIntegerArray", {0, 0, 3, Doubles{1.0}}).status, AutomationStatus::BadArguments);
}

TEST_F(AutomationFixture, ScanDataReadsFrequenciesAndProcessedQuantities)
{
    const int steps = 10;
    doc->traceSteps = steps;
    doc->scanStart = 1e6;
    doc->scanStop = 11e6;
    ScanDataSet& set = doc->correctedScan;
    set.start = 1e6;
    set.stop = 11e6;
    set.pointCount = steps + 1;
    set.validity = kValidS11;
    for (int i = 0; i <= steps; ++i)
        set.S11[size_t(i)] = {0.5, 0.0};
    doc->displayedTypes = FlagSet128{};

    // Quantity -1 stands for the frequency axis and 7 is computed from S11. Both ends are
    // included, so 0 to 10 gives 11 values, 1 MHz apart.
    AutomationResult r = invoke("GetScanData", {0, steps, -1, 7});
    ASSERT_EQ(std::get<int32_t>(r.result), 0);
    const Doubles f = doubles(r, 0);
    const Doubles rl = doubles(r, 1);
    ASSERT_EQ(f.size(), size_t(steps + 1));
    ASSERT_EQ(rl.size(), size_t(steps + 1));
    for (int i = 0; i <= steps; ++i) {
        EXPECT_DOUBLE_EQ(f[size_t(i)], 1e6 + i * 1e6);
        // A reflection of 0.5 is about 6.02 dB; the magnitude is compared, so the sign convention
        // is left open.
        EXPECT_NEAR(std::fabs(rl[size_t(i)]), 20 * std::log10(2.0), 1e-9) << i;
    }
    // Asking for a quantity also marks it as displayed; the flags were cleared above so that the
    // bit can only come from the call.
    EXPECT_TRUE(doc->displayedTypes.TestBit(7));

    doc->logarithmicScan = 1;
    doc->scanStart = 1e6;
    doc->scanStop = 1e8;
    doc->traceSteps = 2;
    // Two logarithmic steps from 1 MHz to 100 MHz fall on 1, 10 and 100 MHz. Starting at point 1,
    // element 0 is 10 MHz: the arrays count from first, not from the start of the scan.
    r = invoke("GetScanData", {1, 2, -1, -2});
    EXPECT_NEAR(doubles(r, 0)[0], 1e7, 1e-3);
    EXPECT_NEAR(doubles(r, 0)[1], 1e8, 1e-2);
    EXPECT_TRUE(doubles(r, 1).empty()) << "quantity -2 leaves its array untouched";

    // Code 1 is a bad point range, 2 a bad first quantity and 3 a bad second one. The range rows
    // use valid quantities so that only the range can be refused.
    struct Bad {
        int32_t first, last, q1, q2, result;
    } bad[] = {{-1, 3, -1, 7, 1}, {4, 3, -1, 7, 1}, {0, steps + 1, -1, 7, 1}, {0, INT_MAX, -1, 7, 1},
               {0, 3, 67, 7, 2},  {0, 3, -3, 7, 2}, {0, 3, 7, INT_MIN, 3}};
    for (const Bad& b : bad)
        EXPECT_EQ(result("GetScanData", {b.first, b.last, b.q1, b.q2}), b.result) << b.first << " " << b.last;
}

TEST_F(AutomationFixture, EquationsAreStoredOnlyWhenTheyCompile)
{
    EXPECT_EQ(result("SetString", {0, 1, std::string("")}), 0);
    EXPECT_EQ(std::get<std::string>(invoke("GetString", {0, 1}).result), "");
    const std::string tcheck = doc->equations[3];
    // The unbalanced text is refused and the previous equation stays, both in the document and as
    // read through GetString.
    EXPECT_EQ(result("SetString", {0, 3, std::string("((")}), 1);
    EXPECT_EQ(doc->equations[3], tcheck);
    EXPECT_EQ(std::get<std::string>(invoke("GetString", {0, 3}).result), tcheck);
    // Selector 0 has equations 0 to 3, so -1 and 4 are the nearest bad indices. GetString returns
    // text and has no code for a refusal.
    for (auto [selector, index] : {std::pair{1, 0}, {0, -1}, {0, 4}, {INT_MIN, INT_MAX}}) {
        EXPECT_EQ(result("SetString", {selector, index, std::string("")}), 1);
        EXPECT_EQ(std::get<std::string>(invoke("GetString", {selector, index}).result), "");
    }
}

TEST_F(AutomationFixture, CompletionIsPostedOnceAndOnlyWhenArmedWithAWindowAndWParam)
{
    // No interface chosen: the scan cannot start, and the client hears so at once.
    doc->interfaceTypeId = 0;
    // The arguments arrive as message, window, wParam, lParam, but the record holds the window
    // first: 1234, 77 becomes 77, 1234. A failed start still posts, so a client waiting for the
    // message is not left hanging.
    EXPECT_EQ(result("SingleScan", {1234, 77, 5, 6}), 1);
    EXPECT_EQ(completion.posted, (std::vector<RecordedCompletion>{{77, 1234, 5, 6}}));
    doc->PostAutomationCompletion();
    EXPECT_EQ(completion.posted.size(), 1u) << "disarmed after posting";

    doc->automationCompletion = {77, 1234, 0, 6};
    doc->PostAutomationCompletion();
    EXPECT_TRUE(completion.posted.size() == 1u && doc->automationCompletion.message == 1234)
        << "a wParam of 0 stays armed and is never posted";
}

TEST_F(AutomationFixture, EquivalentCircuitMembersNeedTheActiveView)
{
    // Code 1 means the view is not active. These two calls must not reach it either, which the
    // exact call list below confirms.
    EXPECT_EQ(result("EqCctRefine", {1, 2, 3, 4}), 1);
    EXPECT_EQ(result("SetEqCctLogFile", {std::string("/tmp/x.csv")}), 1);
    doc->eqCctViewActive = 1;
    EXPECT_EQ(result("EqCctRefine", {1, 2, 3, 4}), 0);
    EXPECT_EQ(result("SetEqCctLogFile", {std::string("/tmp/x.csv")}), 0);
    // The first selection, 9, reaches the view as 0 while 2 and 1 pass unchanged. The view is then
    // updated from the document before its controls are enabled, and the list below fixes that
    // order.
    EXPECT_EQ(result("SetIntegerArray", {9, 0, 3, Ints{9, 2, 1}}), 0);
    EXPECT_EQ(eqCct.calls, (std::vector<std::string>{"OnRefineResult", "SetLogFileName /tmp/x.csv",
                                                      "SetSelections 0 2 1", "UpdateFromDocument",
                                                      "EnableControls"}));
    // With the active flag still set but no view registered, the answer is 2 instead of 1. The
    // view is registered again afterwards to restore the state the test began with.
    doc->UnregisterView(&eqCct);
    EXPECT_EQ(result("EqCctRefine", {1, 2, 3, 4}), 2);
    doc->RegisterView(&eqCct);
}

TEST_F(AutomationFixture, TraceDataAndConfigurationFilesAreWrittenByName)
{
    const std::string config = (m_root / "plan.txt").string();
    doc->traceSteps = 123;
    EXPECT_EQ(result("SaveConfiguration", {config}), 0);
    // The step count is changed between saving and loading, so 123 can only have come from the
    // file.
    doc->traceSteps = 50;
    EXPECT_EQ(result("LoadConfiguration", {config}), 0);
    EXPECT_EQ(doc->traceSteps, 123);

    // Three points with both S11 and S21 marked valid are enough for a two-port file; only its
    // existence is checked, not its contents.
    ScanDataSet& set = doc->correctedScan;
    set.pointCount = 3;
    set.start = 1e6;
    set.stop = 3e6;
    set.validity = kValidS11 | kValidS21;
    const std::string s2p = (m_root / "trace.s2p").string();
    EXPECT_EQ(result("SaveTraceData", {s2p}), 0);
    EXPECT_TRUE(std::filesystem::exists(s2p));
    EXPECT_EQ(result("LoadCalibration", {(m_root / "missing.cal").string()}), 1);
}

} // namespace
} // namespace corvane::test
