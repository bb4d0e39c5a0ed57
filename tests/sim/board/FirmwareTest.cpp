// The real firmware image on the emulated chip, wired to the RF models.
#include "sim/board/SimulatedBoard.h"
#include "skelder/firmware/include/vna_protocol.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace corvane::sim;

namespace {

// One packet from the board. The length is -1 and the bytes are zero until a read fills them, so a
// fresh Reply shows no status bits.
struct Reply {
    int length = -1;
    std::array<uint8_t, 512> bytes{};
    // Words are sent high byte first: 11 22 33 44 is read as 0x11223344. The index is not checked
    // against the reply's count, so test the count first.
    uint32_t word(int i) const
    {
        const uint8_t* p = &bytes[VNA_REPLY_WORDS + 4 * i];
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
    }
};

constexpr uint8_t kFastAdc = 0x01; // OSR 64

// One board serves the whole suite, so its lines, DDS words and histories carry over from test to
// test. Tests therefore drain old replies, clear the histories they count, and put back inputs and
// lines they changed.
class FirmwareTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SimDescription d;
        // A through connection reflects nothing and transmits everything, which gives the exact
        // ADC words expected in the point test.
        d.device = DeviceUnderTest(DeviceUnderTest::Kind::Through);
        s_board = new SimulatedBoard(d);
        ASSERT_TRUE(s_board->waitForFirmware());
        // The chips power up in parallel mode: one reset point puts them in serial loading, so that
        // each test holds alone, whatever ran before it.
        std::vector<uint8_t> reset = point(VNA_PF_RESET | VNA_PF_LOAD | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD, 0, 1,
                                           kFastAdc, 0, 0, 0, 0);
        ASSERT_EQ(s_board->sendCommand(reset.data(), int(reset.size())), int(reset.size()));
        std::array<uint8_t, 512> reply{};
        // Replies without readings may come first, so up to 400 are passed over. The assertion
        // after the loop catches the case where none of them had readings.
        for (int i = 0; i < 400; ++i) {
            ASSERT_GT(s_board->readReply(reply.data(), int(reply.size()), 1000), 0);
            if (reply[VNA_REPLY_STATUS] & VNA_ST_READINGS)
                break;
        }
        ASSERT_TRUE(reply[VNA_REPLY_STATUS] & VNA_ST_READINGS);
    }
    static void TearDownTestSuite()
    {
        delete s_board;
        s_board = nullptr;
    }
    SimulatedBoard& board() { return *s_board; }

    int send(std::vector<uint8_t> packet) { return board().sendCommand(packet.data(), int(packet.size())); }
    Reply read(uint32_t timeoutMs = 1000)
    {
        Reply r;
        r.length = board().readReply(r.bytes.data(), int(r.bytes.size()), timeoutMs);
        return r;
    }
    // Reads replies until one carries readings or reports a time-out.
    Reply readUntilWords(int limit = 400, uint32_t timeoutMs = 1000)
    {
        Reply r;
        // A negative length ends the wait at once. When the limit runs out, the last reply is
        // returned without either bit, so callers must check the status or the count.
        for (int i = 0; i < limit; ++i) {
            r = read(timeoutMs);
            if (r.length < 0 || (r.bytes[VNA_REPLY_STATUS] & (VNA_ST_READINGS | VNA_ST_TIMEOUT)))
                return r;
        }
        return r;
    }
    // Discards four replies, so that those queued before a test's command are not taken for its
    // answer. The short time-out keeps this quick when nothing is waiting.
    void drain()
    {
        for (int i = 0; i < 4; ++i)
            read(50);
    }

    // 'U' packet, 25 bytes: words for DDS1 and DDS2, settle in 8 us units.
    static std::vector<uint8_t> point(uint8_t flags, uint8_t settle, uint8_t count, uint8_t mode, uint8_t c1,
                                      uint32_t w1, uint8_t c2, uint32_t w2)
    {
        std::vector<uint8_t> p(VNA_POINT_LEN_PAIR, 0);
        p[0] = VNA_CMD_POINT;
        p[1] = flags;
        p[2] = settle;
        p[3] = count;
        p[4] = mode;
        p[5] = c1;
        p[10] = c2;
        // Both words go high byte first, each after its control byte. For w1 = 0x11223344, p[6] is
        // 0x11 and p[9] is 0x44; w2 fills p[11] to p[14]. The bytes after that stay zero.
        for (int i = 0; i < 4; ++i) {
            p[6 + i] = uint8_t(w1 >> (24 - 8 * i));
            p[11 + i] = uint8_t(w2 >> (24 - 8 * i));
        }
        return p;
    }

    static SimulatedBoard* s_board;
};

SimulatedBoard* FirmwareTest::s_board = nullptr;

TEST_F(FirmwareTest, EnumeratesAsTheVnaInterface)
{
    const UsbIdentity id = board().chip()->identity();
    EXPECT_EQ(id.vendor, VNA_USB_VENDOR);
    EXPECT_EQ(id.product, VNA_USB_PRODUCT);
    EXPECT_EQ(id.release, VNA_USB_RELEASE);

    uint8_t dev[18] = {};
    // A standard GET_DESCRIPTOR request: the high byte of 0x0100 is the type, here the device
    // descriptor, and the low byte the index. Its 16-bit fields are little-endian, with the vendor
    // at offset 8 and the release at offset 12.
    ASSERT_EQ(board().chip()->control(0x80, 6, 0x0100, 0, dev, sizeof dev, 1000), 18);
    EXPECT_EQ(dev[8] | (dev[9] << 8), VNA_USB_VENDOR);
    EXPECT_EQ(dev[12] | (dev[13] << 8), VNA_USB_RELEASE);

    uint8_t cfg[64] = {};
    // The 32 bytes are 9 for the configuration, 9 for the interface and 7 for each of two
    // endpoints. The endpoints therefore begin at 18 and 25, with the address at +2, the transfer
    // type at +3 and the packet size at +4.
    ASSERT_EQ(board().chip()->control(0x80, 6, 0x0200, 0, cfg, sizeof cfg, 1000), 32);
    EXPECT_EQ(cfg[1], 2);
    EXPECT_EQ(cfg[18 + 2], VNA_EP_OUT);
    EXPECT_EQ(cfg[25 + 2], VNA_EP_IN);
    EXPECT_EQ(cfg[18 + 3], 2); // bulk
    const int packet = cfg[18 + 4] | (cfg[18 + 5] << 8);
    EXPECT_TRUE(packet == VNA_BULK_SIZE_HS || packet == VNA_BULK_SIZE_FS) << packet;

    uint8_t other[64] = {};
    // Type 7 is the other-speed configuration. It has the same layout but describes the speed not
    // in use, so its packet size must differ from the one above.
    ASSERT_EQ(board().chip()->control(0x80, 6, 0x0700, 0, other, sizeof other, 1000), 32);
    EXPECT_EQ(other[1], 7);
    EXPECT_NE(other[18 + 4] | (other[18 + 5] << 8), packet);

    uint8_t text[64] = {};
    // String 2 in language 0x0409. The 18 bytes are a 2-byte header and 8 UTF-16 characters, so
    // the first character is at offset 2.
    ASSERT_EQ(board().chip()->control(0x80, 6, 0x0302, 0x0409, text, sizeof text, 1000), 18);
    EXPECT_EQ(text[2], 'B');
    // vendor requests other than the chip's own are stalled
    uint8_t b = 0;
    EXPECT_EQ(board().chip()->control(0xC0, 0xAC, 0, 0, &b, 1, 1000), kUsbPipe);
}

TEST_F(FirmwareTest, StatusReplyIsFiveBytesWithCountZero)
{
    drain();
    ASSERT_EQ(send({VNA_CMD_OPTIONS, VNA_OM_MIN_SETTLE, 0, 4}), 4);
    const Reply r = read();
    ASSERT_EQ(r.length, VNA_REPLY_HEADER_LEN);
    EXPECT_EQ(r.bytes[VNA_REPLY_COUNT], 0);
    // The first reply may have been queued before the command, so only its form is checked. The
    // echoed command is expected by the fourth.
    Reply last = r;
    for (int i = 0; i < 3; ++i)
        last = read();
    EXPECT_EQ(last.bytes[VNA_REPLY_COMMAND], VNA_CMD_OPTIONS);
}

TEST_F(FirmwareTest, PointReturnsLatchedDdsWordsAndConvertedAdcWords)
{
    drain();
    board().clearHistories();
    const uint32_t w1 = 0x11223344, w2 = 0x11223344;
    // Counted before the point is sent, so that the later check asks for at least two new
    // conversions from each converter.
    const auto before1 = board().adc(0).words().size(), before2 = board().adc(1).words().size();
    // the reset enters serial loading again
    ASSERT_EQ(send(point(VNA_PF_RESET | VNA_PF_LOAD | VNA_PF_SETTLE_US | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD, 10, 2,
                         VNA_MODE_BOTH | kFastAdc, 0x08, w1, 0x00, w2)),
              VNA_POINT_LEN_PAIR);
    const Reply r = readUntilWords();
    ASSERT_GT(r.length, 0);
    ASSERT_TRUE(r.bytes[VNA_REPLY_STATUS] & VNA_ST_READINGS) << board().checkerReport();
    // Two readings from both converters make 4 words, which are the 16 bytes after the header.
    ASSERT_EQ(r.bytes[VNA_REPLY_COUNT], 4);
    EXPECT_EQ(r.length, VNA_REPLY_HEADER_LEN + 16);

    const Dds40 lo = board().dds(0), rf = board().dds(1);
    EXPECT_EQ(lo.frequencyWord(), w1);
    EXPECT_EQ(lo.control(), 0x08);
    EXPECT_EQ(rf.frequencyWord(), w2);
    EXPECT_TRUE(lo.serialMode());
    EXPECT_EQ(lo.badUpdates(), 0);
    EXPECT_EQ(rf.badUpdates(), 0);

    // the words are the last two conversions of each converter, ADC1 then ADC2 per reading
    const Ltc2440 a1 = board().adc(0), a2 = board().adc(1);
    ASSERT_GE(a1.words().size(), before1 + 2);
    ASSERT_GE(a2.words().size(), before2 + 2);
    // Indexed from the end, because a converter may have made more conversions than were returned.
    // With 5 words in the list, the two readings are at indexes 3 and 4.
    const size_t n1 = a1.words().size(), n2 = a2.words().size();
    EXPECT_EQ(r.word(0), a1.words()[n1 - 2]);
    EXPECT_EQ(r.word(1), a2.words()[n2 - 2]);
    EXPECT_EQ(r.word(2), a1.words()[n1 - 1]);
    EXPECT_EQ(r.word(3), a2.words()[n2 - 1]);
    // through: reflection 0, transmission 1 at LO phase 1/32 turn: G cos(2 pi / 32) full scales
    EXPECT_EQ(r.word(2), Ltc2440::encode(0.0));
    // Control byte 0x08 holds 1 in its upper five bits, which is the phase of 1/32 turn. The
    // cosine is about 0.981, and its sign of angle does not matter.
    EXPECT_EQ(r.word(3), Ltc2440::encode(VnaFrontEnd::kDetectorGain * std::cos(-2.0 * M_PI / 32)));
    EXPECT_EQ(a1.readsDuringConversion(), 0) << board().checkerReport();
    EXPECT_EQ(a1.internalClockSelections(), 0);
}

TEST_F(FirmwareTest, EachConverterAloneReturnsItsOwnWords)
{
    struct Case {
        uint8_t mode;
        int adc;
    };
    // The same point is sent to each converter in turn. With one converter, count 2 gives 2 words
    // and not the 4 of VNA_MODE_BOTH.
    const Case cases[] = {{kFastAdc, 0}, {uint8_t(VNA_MODE_ADC2_ONLY | kFastAdc), 1}};
    for (const Case& c : cases) {
        drain();
        ASSERT_EQ(send(point(VNA_PF_LOAD | VNA_PF_SETTLE_US | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD, 0, 2, c.mode, 0,
                             0x01000000, 0, 0x01000000)),
                  VNA_POINT_LEN_PAIR);
        const Reply r = readUntilWords();
        ASSERT_EQ(r.bytes[VNA_REPLY_COUNT], 2) << int(c.mode);
        // A copy of the converter's state, so the size and the words compared below belong
        // together.
        const Ltc2440 adc = board().adc(c.adc);
        const size_t n = adc.words().size();
        ASSERT_GE(n, 2u);
        EXPECT_EQ(r.word(0), adc.words()[n - 2]) << int(c.mode);
        EXPECT_EQ(r.word(1), adc.words()[n - 1]) << int(c.mode);
        EXPECT_EQ(adc.readsDuringConversion(), 0) << board().checkerReport();
    }
}

TEST_F(FirmwareTest, ReadingCountsAreLimited)
{
    struct Case {
        uint8_t flags;
        uint8_t count;
        int words;
    };
    // 31 is the largest count that five bits hold and is cut to 30, while 3 passes unchanged. With
    // VNA_PF_PAIR the limit is 15 for each frequency, again 30 words in total.
    const Case cases[] = {
        {0, 31, 30},
        {0, 3, 3},
        {VNA_PF_PAIR, 31, 30}, // 15 per frequency, both sets in one reply
    };
    for (const Case& c : cases) {
        drain();
        ASSERT_EQ(send(point(VNA_PF_LOAD | VNA_PF_SETTLE_US | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD | c.flags, 0,
                             c.count, kFastAdc, 0, 1000, 0, 1000)),
                  VNA_POINT_LEN_PAIR);
        const Reply r = readUntilWords();
        ASSERT_TRUE(r.bytes[VNA_REPLY_STATUS] & VNA_ST_READINGS) << int(c.count);
        EXPECT_EQ(r.bytes[VNA_REPLY_COUNT], c.words) << int(c.count) << " flags " << int(c.flags);
    }
}

TEST_F(FirmwareTest, CountZeroLoadsAndStrobesWithoutMeasuring)
{
    drain();
    board().clearHistories();
    ASSERT_EQ(send(point(VNA_PF_LOAD, 0, 0, 0, 0x10, 0xCAFE0000, 0x04, 0x00BEEF00)), VNA_POINT_LEN_PAIR);
    Reply r;
    // Reads past replies queued before the point, so that the last one shows the state after it.
    for (int i = 0; i < 4; ++i)
        r = read();
    EXPECT_EQ(r.length, VNA_REPLY_HEADER_LEN);
    EXPECT_EQ(r.bytes[VNA_REPLY_STATUS] & (VNA_ST_READINGS | VNA_ST_NOT_STARTED), 0);
    const Dds40 lo = board().dds(0), rf = board().dds(1);
    EXPECT_EQ(lo.frequencyWord(), 0xCAFE0000u);
    EXPECT_EQ(lo.control(), 0x10);
    EXPECT_EQ(rf.frequencyWord(), 0x00BEEF00u);
    // Control byte 0x04 has the power-down bit set. It was sent for the second DDS only.
    EXPECT_TRUE(rf.poweredDown());
    ASSERT_EQ(lo.updates().size(), 1u);
    // One load is 40 clocks: 32 for the frequency word and 8 for the control byte. The history was
    // cleared above, so exactly one update may be present.
    EXPECT_EQ(lo.updates()[0].clocks, 40);
}

TEST_F(FirmwareTest, LineOutputsApplyOnlyTheFieldsPresent)
{
    drain();
    // Byte 1 says which fields apply. The attenuator value is in byte 4, the port D level in byte
    // 5 and the switch lines in byte 6.
    ASSERT_EQ(send({VNA_CMD_LINES, VNA_LM_PORTD | VNA_LM_ATTEN, 0, 0, 5, 0xA5, 0, 0}), 8);
    read();
    EXPECT_EQ(board().portLevels(kPortD), 0xA5);
    // The attenuator value sits in bits 2 to 4 of port B, so 5 appears there as 0x14. The shift
    // and mask leave the other port B lines out of the comparison.
    EXPECT_EQ((board().portLevels(kPortB) >> 2) & 7, 5);
    // attenuator 8 or more leaves the lines; a 5-byte packet cannot reach port D
    ASSERT_EQ(send({VNA_CMD_LINES, VNA_LM_PORTD | VNA_LM_ATTEN, 0, 0, 8}), 5);
    read();
    EXPECT_EQ(board().portLevels(kPortD), 0xA5);
    EXPECT_EQ((board().portLevels(kPortB) >> 2) & 7, 5);
    ASSERT_EQ(send({VNA_CMD_LINES, VNA_LM_SWITCH, 0, 0, 0, 0, 0x03, 0}), 8);
    read();
    EXPECT_EQ(board().portLevels(kPortA) & 3, 3);
    // Checks that the switch lines can be cleared, and returns them and the attenuator to 0 for
    // the tests that follow.
    ASSERT_EQ(send({VNA_CMD_LINES, VNA_LM_SWITCH | VNA_LM_ATTEN, 0, 0, 0, 0, 0, 0}), 8);
    read();
    EXPECT_EQ(board().portLevels(kPortA) & 3, 0);
}

TEST_F(FirmwareTest, UnknownAndEmptyPacketsAreConsumed)
{
    drain();
    uint8_t device[18];
    ASSERT_EQ(board().chip()->control(0x80, 6, 0x0100, 0, device, sizeof device, 1000), 18)
        << "a SETUP clears what an earlier test left stalled";
    // Gives the call a valid address; with length 0 the byte itself is not sent.
    const uint8_t none = 0;
    ASSERT_EQ(board().sendCommand(&none, 0), 0);
    Reply r;
    for (int i = 0; i < 2; ++i)
        r = read();
    EXPECT_FALSE(board().chip()->endpoint0Stalled()) << "an empty packet is released quietly";
    ASSERT_EQ(send({0x77, 1, 2, 3}), 4);
    for (int i = 0; i < 2; ++i)
        r = read();
    // The unknown code 0x77 is not echoed; the reply shows command 0.
    EXPECT_EQ(r.bytes[VNA_REPLY_COMMAND], 0);
    EXPECT_TRUE(board().chip()->endpoint0Stalled()) << "an unknown command stalls endpoint 0";
    // the next point is served normally
    ASSERT_EQ(send(point(VNA_PF_LOAD | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD, 0, 1, kFastAdc, 0, 5, 0, 5)),
              VNA_POINT_LEN_PAIR);
    r = readUntilWords();
    EXPECT_EQ(r.bytes[VNA_REPLY_COMMAND], VNA_CMD_POINT);
    EXPECT_EQ(r.bytes[VNA_REPLY_COUNT], 1);
}

TEST_F(FirmwareTest, PreloadedPointIsStrobedBeforeTheLastReading)
{
    drain();
    board().clearHistories();
    // Both points are sent before a reply is read, so the second is already waiting while the
    // first is being measured. That is what lets the firmware load it early.
    const uint8_t flags = VNA_PF_LOAD | VNA_PF_SETTLE_US | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD | VNA_PF_PRELOAD;
    ASSERT_EQ(send(point(flags, 0, 3, kFastAdc, 0, 0x01000000, 0, 0x01000000)), VNA_POINT_LEN_PAIR);
    ASSERT_EQ(send(point(flags, 0, 3, kFastAdc, 0, 0x02000000, 0, 0x02000000)), VNA_POINT_LEN_PAIR);
    const Reply first = readUntilWords();
    ASSERT_EQ(first.bytes[VNA_REPLY_COUNT], 3);
    const Reply second = readUntilWords();
    ASSERT_EQ(second.bytes[VNA_REPLY_COUNT], 3);

    const Dds40 lo = board().dds(0);
    // One update for each point. A reload or a second strobe would raise the number, which is why
    // the history is cleared first.
    ASSERT_EQ(lo.updates().size(), 2u) << board().checkerReport();
    EXPECT_EQ(lo.updates()[1].word, 0x02000000u);
    EXPECT_EQ(lo.updates()[1].clocks, 40);
    // the second point's strobe fell between the first point's second and third conversions
    const Ltc2440 adc = board().adc(0);
    EXPECT_EQ(adc.readsDuringConversion(), 0) << board().checkerReport();
    EXPECT_EQ(lo.badUpdates(), 0);
}

TEST_F(FirmwareTest, PreloadedPointWithoutSettleStartsRightAfterTheLastReading)
{
    drain();
    board().clearHistories();
    // the second point applies PA0 with its strobe and, with no settle, converts at once
    const uint8_t flags = VNA_PF_LOAD | VNA_PF_SETTLE_US | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD | VNA_PF_PRELOAD;
    // Puts the switch lines at 0, so that PA0 can be seen to change when the second point is
    // strobed.
    ASSERT_EQ(send({VNA_CMD_LINES, VNA_LM_SWITCH, 0, 0, 0, 0, 0}), 7);
    ASSERT_EQ(send(point(flags, 0, 1, VNA_MODE_BOTH | kFastAdc, 0, 0x01000000, 0, 0x01000000)), VNA_POINT_LEN_PAIR);
    // The count byte carries more than the count: VNA_COUNT_SWITCH makes the switch bits apply,
    // VNA_COUNT_SW_PA0 selects the line, and the low bits ask for one reading.
    ASSERT_EQ(send(point(flags, 0, VNA_COUNT_SWITCH | VNA_COUNT_SW_PA0 | 1, VNA_MODE_BOTH | kFastAdc, 0, 0x02000000, 0,
                         0x02000000)),
              VNA_POINT_LEN_PAIR);
    const Reply first = readUntilWords();
    ASSERT_EQ(first.bytes[VNA_REPLY_COUNT], 2);
    EXPECT_EQ(first.bytes[VNA_REPLY_PORTA] & 0x03, 0x01); // the switch line moved with the early strobe
    const Reply second = readUntilWords();
    ASSERT_EQ(second.bytes[VNA_REPLY_COUNT], 2);

    const Dds40 lo = board().dds(0);
    ASSERT_EQ(lo.updates().size(), 2u) << board().checkerReport();
    EXPECT_EQ(lo.updates()[1].word, 0x02000000u);
    const Ltc2440 a1 = board().adc(0), a2 = board().adc(1);
    // the second point's only conversion started one reading after its strobe
    const uint64_t afterStrobe = a1.conversionStartNs() - lo.updates()[1].timeNs;
    EXPECT_GT(afterStrobe, 10'000u);
    EXPECT_LT(afterStrobe, 40'000u);
    // Both converters must start at the same instant, so that one reading pairs values of the same
    // moment.
    EXPECT_EQ(a2.conversionStartNs(), a1.conversionStartNs());
    EXPECT_EQ(second.word(0), a1.words().back());
    EXPECT_EQ(second.word(1), a2.words().back());
    EXPECT_EQ(a1.readsDuringConversion() + a2.readsDuringConversion(), 0) << board().checkerReport();
    EXPECT_EQ(a1.internalClockSelections() + a2.internalClockSelections(), 0);
    EXPECT_TRUE(board().reverse());
    // Takes PA0 back, since the board would otherwise stay reversed for later tests. Seven bytes
    // are enough to reach the switch field in byte 6.
    ASSERT_EQ(send({VNA_CMD_LINES, VNA_LM_SWITCH, 0, 0, 0, 0, 0}), 7);
}

TEST_F(FirmwareTest, HardwareSweepPutsOutStartPlusSteps)
{
    drain();
    board().clearHistories();
    std::vector<uint8_t> p(VNA_SWEEP_LEN, 0);
    p[0] = VNA_CMD_SWEEP;
    p[1] = VNA_SF_MARKER | VNA_SF_SETTLE_US | VNA_SF_FIRST_US;
    p[2] = 10;
    p[3] = 10;
    p[7] = 3; // three steps
    const uint32_t start = 0x10000000, step = 0x00100000;
    // Each word is written high byte first. Both DDS chips get the same values: the starts at
    // bytes 9 and 14, the steps at 19 and 24.
    for (int i = 0; i < 4; ++i) {
        p[9 + i] = uint8_t(start >> (24 - 8 * i));
        p[14 + i] = uint8_t(start >> (24 - 8 * i));
        p[19 + i] = uint8_t(step >> (24 - 8 * i));
        p[24 + i] = uint8_t(step >> (24 - 8 * i));
    }
    ASSERT_EQ(send(p), VNA_SWEEP_LEN);
    // Lets the emulated chip run on, so that the sweep can make at least two passes of four
    // updates.
    board().chip()->run(5'000'000);
    // stop it with a point packet
    ASSERT_EQ(send(point(0, 0, 0, 0, 0, 0, 0, 0)), VNA_POINT_LEN_PAIR);
    const Dds40 rf = board().dds(1);
    const auto& u = rf.updates();
    ASSERT_GE(u.size(), 8u);
    // each pass: start (first step), start, start + step, start + 2 step
    for (size_t i = 0; i + 4 <= 8; i += 4) {
        EXPECT_EQ(u[i].word, start);
        EXPECT_EQ(u[i + 1].word, start);
        EXPECT_EQ(u[i + 2].word, start + step);
        EXPECT_EQ(u[i + 3].word, start + 2 * step);
    }
    EXPECT_EQ(rf.badUpdates(), 0);
}

TEST_F(FirmwareTest, AdcThatNeverBecomesReadyTimesOutAndTheNextPointRecovers)
{
    drain();
    // The first converter now stays busy, so the point below can end only by the firmware's
    // time-out.
    board().setAdcStuckBusy(0, true);
    ASSERT_EQ(send(point(VNA_PF_LOAD | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD, 0, 2, kFastAdc, 0, 9, 0, 9)),
              VNA_POINT_LEN_PAIR);
    // The wait for one reply, 1500 ms, is longer than the firmware's time-out, so a silent board
    // during that time does not end the loop too early.
    Reply r = readUntilWords(2000, 1500); // the firmware's time-out lasts up to 1.02 s
    ASSERT_GT(r.length, 0);
    EXPECT_TRUE(r.bytes[VNA_REPLY_STATUS] & VNA_ST_TIMEOUT);
    // A time-out reply is only the header: no words, not even from a reading that might have been
    // finished.
    EXPECT_EQ(r.length, VNA_REPLY_HEADER_LEN);
    EXPECT_EQ(r.bytes[VNA_REPLY_COUNT], 0);
    // Freed before the next point, which must then succeed without a reset and without the old
    // time-out bit.
    board().setAdcStuckBusy(0, false);
    ASSERT_EQ(send(point(VNA_PF_LOAD | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD, 0, 2, kFastAdc, 0, 9, 0, 9)),
              VNA_POINT_LEN_PAIR);
    r = readUntilWords(2000);
    EXPECT_FALSE(r.bytes[VNA_REPLY_STATUS] & VNA_ST_TIMEOUT);
    EXPECT_EQ(r.bytes[VNA_REPLY_COUNT], 2);
}

TEST_F(FirmwareTest, StatusInputLowSetsSwitchedOff)
{
    drain();
    board().setStatusInput(false);
    // Replies already queued still show the former input level. They are discarded before the one
    // that is checked, and again after the input goes back.
    drain();
    Reply r = read();
    EXPECT_TRUE(r.bytes[VNA_REPLY_STATUS] & VNA_ST_SWITCHED_OFF);
    // Tests the return to normal and leaves the shared board with its input high.
    board().setStatusInput(true);
    drain();
    r = read();
    EXPECT_FALSE(r.bytes[VNA_REPLY_STATUS] & VNA_ST_SWITCHED_OFF);
}

} // namespace
