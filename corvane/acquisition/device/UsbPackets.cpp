/*
 * Builds the byte packets that go to the device and decodes the replies, without any I/O or stored
 * state. Points and sweeps exist in two forms: the old protocol has 32-bit tuning words and a
 * phase byte, the new one 48-bit words and a 16-bit phase. Both forms share the flag and settle
 * logic of the helpers, and multi-byte values go out high byte first. Fields an encoder doesn't
 * set are sent as 0. The reply decoders compare lengths and counts with the bytes received before
 * they read, and report failure through their return value.
 */
#include "corvane/acquisition/device/UsbPackets.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr int kSettleMicrosecondLimit = 2000; // up to this the settle count is in 8 us units

// High byte first: 0x1234 is stored as 12 34. Bits above the field are dropped, here as in put32
// and put48, so the value must already fit.
void put16(uint8_t* at, uint64_t v)
{
    at[0] = uint8_t(v >> 8);
    at[1] = uint8_t(v);
}
void put32(uint8_t* at, uint64_t v)
{
    for (int i = 0; i < 4; ++i)
        at[i] = uint8_t(v >> (24 - 8 * i));
}
void put48(uint8_t* at, uint64_t v)
{
    for (int i = 0; i < 6; ++i)
        at[i] = uint8_t(v >> (40 - 8 * i));
}

// Old protocol: 5-bit phase in bits 3-7 of the DDS control byte.
uint8_t phaseByte(int phase) { return uint8_t(unsigned(phase) << VNA_DDS_PHASE_SHIFT); }
// New protocol: the phase word left-aligned in 16 bits.
uint16_t phaseWord(int phase) { return uint16_t(unsigned(phase) << 6); }

// Bytes 1-4, common to 'U' and 'V'.
void pointHeader(uint8_t* p, const PointCommand& point)
{
    uint8_t flags = 0;
    if (!point.noDdsUpdate) {
        flags |= VNA_PF_LOAD;
        // Tells the device which unit the settle byte is in, so it must rest on the same test that
        // SettleCode uses.
        if (SettleInMicroseconds(point.settleUs))
            flags |= VNA_PF_SETTLE_US;
    }
    if (point.pause)
        flags |= VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD;
    if (point.overlap)
        flags |= VNA_PF_PRELOAD;
    p[VNA_POINT_FLAGS] = flags;
    p[VNA_POINT_SETTLE] = SettleCode(point.settleUs);
    p[VNA_POINT_COUNT] = point.countByte;
    p[VNA_POINT_MODE] = point.modeByte;
}

uint8_t sweepFlags(const SweepCommand& sweep)
{
    uint8_t flags = 0;
    if (sweep.flagA)
        flags |= VNA_SF_MARKER;
    if (sweep.flagB)
        flags |= VNA_SF_POWER_DOWN;
    // Each settle time has its own unit flag: one may be in 8 us steps while the other is in
    // milliseconds.
    if (SettleInMicroseconds(sweep.settle1Us))
        flags |= VNA_SF_SETTLE_US;
    if (SettleInMicroseconds(sweep.settle2Us))
        flags |= VNA_SF_FIRST_US;
    return flags;
}

template <size_t N> std::array<uint8_t, VNA_DDS_CONTROL_LEN> ddsControl(uint8_t sub, uint16_t value, const uint8_t (&each)[N])
{
    return EncodeDdsControl(sub, value, each, each);
}

} // namespace

// The frequency as a fraction of the clock, scaled by 2^bits and truncated: 25 MHz at a 100 MHz
// clock with 32 bits gives 0.25 * 2^32 = 0x40000000.
uint64_t TuningWord(double frequencyHz, double clockHz, int bits)
{
    const double word = frequencyHz / clockHz * std::ldexp(1.0, bits);
    // A zero clock gives infinity or NaN, and a frequency at or above a positive clock gives a
    // word too large for the field. These and negative results become 0 before the conversion to
    // an integer.
    if (!std::isfinite(word) || word < 0.0 || word >= std::ldexp(1.0, bits))
        return 0;
    return uint64_t(word);
}

bool SettleInMicroseconds(int settleUs) { return settleUs <= kSettleMicrosecondLimit; }

uint8_t SettleCode(int settleUs)
{
    // One byte holds 8 us steps or whole milliseconds, with the remainder dropped: 2000 us gives
    // 250, 2001 us gives 2 and 5000 us gives 5. The limit of 2000 keeps the step count within the
    // byte.
    return uint8_t(SettleInMicroseconds(settleUs) ? settleUs / 8 : settleUs / 1000);
}

std::array<uint8_t, VNA_POINT_LEN_PAIR> EncodePointOld(const PointCommand& point)
{
    std::array<uint8_t, VNA_POINT_LEN_PAIR> p{};
    p[0] = VNA_CMD_POINT;
    pointHeader(p.data(), point);
    p[VNA_POINT_DDS1] = phaseByte(point.phase1);
    put32(&p[VNA_POINT_DDS1 + 1], TuningWord(point.rfHz, point.clockHz, 32));
    p[VNA_POINT_DDS2] = phaseByte(point.phase2);
    put32(&p[VNA_POINT_DDS2 + 1], TuningWord(point.loHz, point.clockHz, 32));
    return p;
}

std::array<uint8_t, VNA_POINT48_LEN> EncodePointNew(const PointCommand& point)
{
    std::array<uint8_t, VNA_POINT48_LEN> p{};
    p[0] = VNA_CMD_POINT48;
    pointHeader(p.data(), point);
    // Bytes 5-12 belong to the first DDS and 13-20 to the second: two of phase, then six of tuning
    // word.
    put16(&p[5], phaseWord(point.phase1));
    put48(&p[7], TuningWord(point.rfHz, point.clockHz, 48));
    put16(&p[13], phaseWord(point.phase2));
    put48(&p[15], TuningWord(point.loHz, point.clockHz, 48));
    return p;
}

std::array<uint8_t, VNA_SWEEP_LEN> EncodeSweepOld(const SweepCommand& sweep)
{
    std::array<uint8_t, VNA_SWEEP_LEN> p{};
    p[0] = VNA_CMD_SWEEP;
    p[VNA_SWEEP_FLAGS] = sweepFlags(sweep);
    p[VNA_SWEEP_SETTLE] = SettleCode(sweep.settle1Us);
    p[VNA_SWEEP_FIRST_SETTLE] = SettleCode(sweep.settle2Us);
    put32(&p[VNA_SWEEP_STEPS], sweep.points);
    for (size_t i = 0; i < 4; ++i) {
        // Four records of 5 bytes in array order, each a phase byte and a 32-bit tuning word.
        uint8_t* at = &p[VNA_SWEEP_DDS1_START + 5 * i];
        at[0] = phaseByte(sweep.phases[i]);
        put32(at + 1, TuningWord(sweep.frequenciesHz[i], sweep.clockHz, 32));
    }
    return p;
}

std::array<uint8_t, VNA_SWEEP48_LEN> EncodeSweepNew(const SweepCommand& sweep)
{
    std::array<uint8_t, VNA_SWEEP48_LEN> p{};
    p[0] = VNA_CMD_SWEEP48;
    p[VNA_SWEEP_FLAGS] = sweepFlags(sweep);
    p[VNA_SWEEP_SETTLE] = SettleCode(sweep.settle1Us);
    p[VNA_SWEEP_FIRST_SETTLE] = SettleCode(sweep.settle2Us);
    put32(&p[VNA_SWEEP_STEPS], sweep.points);
    for (size_t i = 0; i < 4; ++i) {
        // Records are 8 bytes here, starting at offset 8, so the last one (i = 3) fills bytes
        // 32-39.
        uint8_t* at = &p[8 + 8 * i];
        put16(at, phaseWord(sweep.phases[i]));
        put48(at + 2, TuningWord(sweep.frequenciesHz[i], sweep.clockHz, 48));
    }
    return p;
}

std::array<uint8_t, VNA_LINES_LEN> EncodeSwitchLines(uint8_t lines)
{
    // The mask in byte 1 names the field that carries a value; the other line fields stay 0.
    std::array<uint8_t, VNA_LINES_LEN> p{VNA_CMD_LINES, VNA_LM_SWITCH};
    p[VNA_LINES_SWITCH] = lines;
    return p;
}

std::array<uint8_t, VNA_LINES_LEN> EncodeAttenuatorLines(uint8_t lines)
{
    std::array<uint8_t, VNA_LINES_LEN> p{VNA_CMD_LINES, VNA_LM_ATTEN};
    p[VNA_LINES_ATTEN] = lines;
    return p;
}

std::array<uint8_t, VNA_LINES_LEN> EncodePortABLines(uint8_t portA, uint8_t portB)
{
    std::array<uint8_t, VNA_LINES_LEN> p{VNA_CMD_LINES, VNA_LM_PORTA | VNA_LM_PORTB};
    p[VNA_LINES_PORTA] = portA;
    p[VNA_LINES_PORTB] = portB;
    return p;
}

std::array<uint8_t, VNA_OPTIONS_LEN> EncodeA5() { return {VNA_CMD_OPTIONS, VNA_OM_MIN_SETTLE, 0x00, 0x00}; }

std::array<uint8_t, VNA_DDS_CONTROL_LEN> EncodeDdsControl(uint8_t subCommand, uint16_t value,
                                                          std::span<const uint8_t> dds1,
                                                          std::span<const uint8_t> dds2)
{
    // The space after the 5-byte header is split evenly between the two DDSs. Longer lists are
    // cut, and with unequal lists the shorter one sets n for both.
    constexpr size_t kMaxPerDds = (VNA_DDS_CONTROL_LEN - 5) / 2;
    const size_t n = std::min({dds1.size(), dds2.size(), kMaxPerDds});
    std::array<uint8_t, VNA_DDS_CONTROL_LEN> p{};
    p[0] = VNA_CMD_DDS_CONTROL;
    p[1] = subCommand;
    p[2] = uint8_t(n);
    put16(&p[3], value);
    std::copy_n(dds1.begin(), n, p.begin() + 5);
    // The second list follows the first directly, not at a fixed offset: with n = 1 they sit at
    // bytes 5 and 6, so byte 2 is needed to split them.
    std::copy_n(dds2.begin(), n, p.begin() + 5 + n);
    return p;
}

std::array<uint8_t, VNA_DDS_CONTROL_LEN> EncodeDdsSerialMode() { return EncodeDdsControl(0x80, 0, {}, {}); }

std::array<uint8_t, VNA_DDS_CONTROL_LEN> EncodeDdsPower(uint8_t op)
{
    // One operation byte for each DDS: the packet has count 1, value bytes 00 10, and op at
    // offsets 5 and 6.
    const uint8_t each[] = {op};
    return ddsControl(0x30, 0x0010, each);
}

std::array<uint8_t, VNA_POINT_LEN_PAIR> EncodeResetOld()
{
    std::array<uint8_t, VNA_POINT_LEN_PAIR> p{};
    p[0] = VNA_CMD_POINT;
    p[VNA_POINT_FLAGS] = VNA_PF_RESET | VNA_PF_HOLD_CMD;
    return p;
}

std::array<uint8_t, VNA_POINT_LEN_PAIR> EncodePowerDownOld()
{
    std::array<uint8_t, VNA_POINT_LEN_PAIR> p{};
    p[0] = VNA_CMD_POINT;
    // This is the load flag of a point that updates the DDSs; the two control bytes carry the
    // power-down value and the tuning words stay 0.
    p[VNA_POINT_FLAGS] = VNA_PF_LOAD;
    p[VNA_POINT_DDS1] = VNA_DDS_POWER_DOWN;
    p[VNA_POINT_DDS2] = VNA_DDS_POWER_DOWN;
    return p;
}

std::array<uint8_t, VNA_EEPROM_READ_LEN> EncodeEepromRead(uint16_t address)
{
    // The address goes high byte first, so 0x0120 is sent as 01 20.
    return {VNA_CMD_EEPROM_READ, 0x00, uint8_t(address >> 8), uint8_t(address), VNA_EEPROM_RECORD_LEN};
}

std::array<uint8_t, VNA_EEPROM_WRITE_LEN> EncodeEepromWrite(uint16_t address,
                                                            std::span<const uint8_t, VNA_EEPROM_RECORD_LEN> data)
{
    std::array<uint8_t, VNA_EEPROM_WRITE_LEN> p{VNA_CMD_EEPROM_WRITE, 0x00, uint8_t(address >> 8),
                                                uint8_t(address), VNA_EEPROM_RECORD_LEN};
    std::copy(data.begin(), data.end(), p.begin() + 5);
    return p;
}

uint32_t DecodeReading(uint32_t word, bool* outOfRange)
{
    const bool sign = (word & VNA_ADC_SIGN) != 0;
    const bool msb = (word & VNA_ADC_MSB) != 0;
    // A word in range has exactly one of the two bits set. Otherwise the raw word is returned, and
    // the caller must look at *outOfRange before using it.
    if (sign == msb) {
        *outOfRange = true;
        return word;
    }
    *outOfRange = false;
    // A set sign bit gives the masked value as it is; a clear one adds the extension bits, the
    // reverse of two's complement.
    return sign ? uint32_t(word & VNA_ADC_VALUE_MASK) : uint32_t((word & VNA_ADC_VALUE_MASK) | VNA_ADC_EXTEND);
}

bool DecodeReply(ByteView reply, DecodedReply* out)
{
    *out = DecodedReply{};
    if (reply.size() < VNA_REPLY_HEADER_LEN)
        return false;
    out->status = reply[VNA_REPLY_STATUS];
    out->portA = reply[VNA_REPLY_PORTA];
    out->portB = reply[VNA_REPLY_PORTB];
    const uint32_t count = reply[VNA_REPLY_COUNT];
    // The count byte is checked against both the readings array and the bytes received. On failure
    // the status and ports are already filled in, but out->count is not.
    if (count > uint32_t(kMaxReplyReadings) || VNA_REPLY_WORDS + 4 * size_t(count) > reply.size())
        return false;
    for (uint32_t i = 0; i < count; ++i) {
        bool outOfRange = false;
        out->readings[i] = DecodeReading(read_u32be(reply, VNA_REPLY_WORDS + 4 * i), &outOfRange);
        // One reading out of range marks the whole reply; the rest are still decoded.
        if (outOfRange)
            out->status |= kStatusOutOfRange;
    }
    out->count = count;
    return true;
}

std::optional<size_t> AnnouncedReplyLength(ByteView reply)
{
    if (reply.size() < VNA_REPLY_HEADER_LEN)
        return std::nullopt;
    // The count byte matters only when the status has VNA_ST_READINGS; without that flag the
    // length is VNA_REPLY_WORDS alone.
    const size_t count = (reply[VNA_REPLY_STATUS] & VNA_ST_READINGS) ? reply[VNA_REPLY_COUNT] : 0;
    const size_t length = VNA_REPLY_WORDS + 4 * count;
    // A count over the limit and a reply with bytes still missing both give nullopt, so the caller
    // can't tell them apart.
    if (count > size_t(kMaxReplyReadings) || length > reply.size())
        return std::nullopt;
    return length;
}

bool DecodeEepromData(ByteView reply, std::span<uint8_t, VNA_EEPROM_RECORD_LEN> out)
{
    constexpr size_t kLimit = 250; // the 16 bytes and the readings before them end by this offset
    if (reply.size() < VNA_REPLY_HEADER_LEN)
        return false;
    // The record lies behind the readings, four bytes each. With 16 bytes of data, 58 readings
    // still pass (232 + 16 = 248), while 59 would reach 252 and are refused. On failure out is
    // left untouched.
    const size_t skip = 4 * size_t(reply[VNA_REPLY_COUNT]);
    if (skip + VNA_EEPROM_RECORD_LEN > kLimit || VNA_REPLY_WORDS + skip + VNA_EEPROM_RECORD_LEN > reply.size())
        return false;
    std::copy_n(reply.begin() + VNA_REPLY_WORDS + skip, VNA_EEPROM_RECORD_LEN, out.begin());
    return true;
}

DdsInformation DdsInformationFor(bool newProtocol)
{
    static constexpr uint8_t kOld[VNA_DDSINFO_LEN] = VNA_DDSINFO_OLD_INIT;
    static constexpr uint8_t kNew[VNA_DDSINFO_LEN] = VNA_DDSINFO_NEW_INIT;
    DdsInformation info;
    // The answer is a fixed table chosen by protocol; nothing is asked of the device.
    std::copy_n(newProtocol ? kNew : kOld, VNA_DDSINFO_LEN, info.bytes.begin());
    return info;
}

} // namespace corvane
