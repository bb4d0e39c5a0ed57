// CMsaLink against a scripted analyser: the packet sequences of the loads, the ADC read with and
// without a PDM flip, replies without readings, and failed transfers.

#include "corvane/acquisition/msa/CMsaLink.h"
#include "tests/acquisition/msa/ScriptedAnalyser.h"

#include <gtest/gtest.h>

namespace corvane::testing {
namespace {

class MsaLink : public ::testing::Test {
protected:
    UseScriptedAnalyser scripted;
    ScriptedAnalyserState& s = *scripted.state;
    CMsaLink link;
    MsaAdcDescriptor adc = *MsaAdcConstants(1, 1);
    std::vector<uint8_t> points = std::vector<uint8_t>(6, 0);
    uint32_t magnitude = 111, phase = 222;

    bool read(int mode, bool switching, int index = 1, int steps = 10)
    {
        return link.MsaReadAdc(adc, mode, switching, &magnitude, &phase, points, index, steps, 2000, 7000);
    }
};

TEST_F(MsaLink, OpensIdentifiesAndLoadsInSequence)
{
    ASSERT_TRUE(link.Open());
    int major = 0, minor = 0;
    ASSERT_TRUE(link.Init(&major, &minor));
    EXPECT_EQ(major, 0x19);
    EXPECT_EQ(minor, 0x25);

    s.written.clear();
    ASSERT_TRUE(link.MsaLoadDds(0, 0, 0, 0, 0x20, 15, 0x40));
    ASSERT_EQ(s.written.size(), 3u);
    EXPECT_EQ(s.written[0].size(), 43u);
    EXPECT_EQ(s.written[1], (std::vector<uint8_t>{0xA1, 0x01, 0x00, 0x20}));
    EXPECT_EQ(s.written[2], (std::vector<uint8_t>{0xA3, 0x03, 0x00, 0x4F, 0xC0, 0x40}));

    s.written.clear();
    ASSERT_TRUE(link.MsaProgramPll(32, true, 0, 2, 0x10, 0x10, 16, 0, 0));
    ASSERT_EQ(s.written.size(), 4u); // two words, each loaded and strobed
    EXPECT_EQ(s.written[1], (std::vector<uint8_t>{0xA3, 0x02, 0x00, 0x10, 0x00}));

    s.written.clear();
    EXPECT_TRUE(link.MsaProgramPll(32, false, 0, 6, 0x10, 0x10, 16, 0, 0));
    EXPECT_TRUE(s.written.empty());

    s.written.clear();
    ASSERT_TRUE(link.MsaInitDds(2, 0, 0x20));
    EXPECT_EQ(s.written.size(), 6u);
    EXPECT_EQ(s.written[2], (std::vector<uint8_t>{0xA1, 0x03, 0x00, 0x20, 0x21, 0x20}));

    s.writesLeft = 1; // the second packet fails: nothing after it goes
    s.written.clear();
    EXPECT_FALSE(link.MsaInitDds(2, 0, 0x20));
    EXPECT_EQ(s.written.size(), 1u);
}

TEST_F(MsaLink, ReadingsWithinTheLimitsAreTakenAsTheyCome)
{
    s.replies = {std::vector<uint8_t>(MSA_REPLY_LEN, 0), ScriptedAnalyserState::readings(30000, 20000)};
    ASSERT_TRUE(read(2, true));
    EXPECT_EQ(magnitude, 30000u);
    EXPECT_EQ(phase, 20000u);
    EXPECT_EQ(points, std::vector<uint8_t>(6, 0));
    ASSERT_EQ(s.written.size(), 1u);
    EXPECT_EQ(s.written[0], (std::vector<uint8_t>{0xB5, 0x00, 0x02, 0x10, 0x01, 0x02}));

    s.replies = {ScriptedAnalyserState::readings(1234, 5)};
    ASSERT_TRUE(read(0, true));
    EXPECT_EQ(magnitude, 1234u);
    EXPECT_EQ(phase, 20000u); // mode 0 leaves the phase

    s.replies = {ScriptedAnalyserState::readings(4000, 0)};
    ASSERT_TRUE(read(1, true));
    EXPECT_EQ(magnitude, 1234u); // mode 1: the phase at bytes 8-11
    EXPECT_EQ(phase, 4000u);
}

TEST_F(MsaLink, AnOutOfLimitPhaseFlipsThisAndEveryLaterPointWithinTheArray)
{
    points[0] = 0;
    // steps 10 but six bytes: the flip must stop at the array's end.
    s.replies = {ScriptedAnalyserState::readings(30000, 60000), ScriptedAnalyserState::readings(30001, 100)};
    ASSERT_TRUE(read(2, true, 2, 10));
    EXPECT_EQ(points, (std::vector<uint8_t>{0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(magnitude, 30001u);
    EXPECT_EQ(phase, 100u); // switching is forbidden after one flip
    ASSERT_EQ(s.written.size(), 2u);
    EXPECT_EQ(s.written[1], (std::vector<uint8_t>{0xA3, 0x03, 0x00, 0x40, 0x60, 0x40}));

    // After a flip without readings in the five reads, the read is asked again with the second delay.
    s.written.clear();
    s.replies = {ScriptedAnalyserState::readings(1, 60000)};
    ASSERT_TRUE(read(2, true, 3, 4));
    EXPECT_EQ(points, (std::vector<uint8_t>{0, 0, 1, 0, 0, 1})); // 3..4 back to 0; 5 is past steps
    ASSERT_EQ(s.written.size(), 3u);
    EXPECT_EQ(s.written[1], (std::vector<uint8_t>{0xA3, 0x03, 0x00, 0x00, 0x20, 0x00}));
    EXPECT_EQ(s.written[2][5], 7); // 7000 us
}

TEST_F(MsaLink, RepliesWithoutReadingsAndFailures)
{
    s.replies.clear();
    ASSERT_TRUE(read(2, true));
    EXPECT_EQ(magnitude, 111u);
    EXPECT_EQ(phase, 222u);
    EXPECT_EQ(s.reads, 5);

    EXPECT_FALSE(read(3, true));
    s.readFails = true;
    EXPECT_FALSE(read(2, true));
    s.readFails = false;
    s.writesLeft = 0;
    EXPECT_FALSE(read(0, false));
}

} // namespace
} // namespace corvane::testing
