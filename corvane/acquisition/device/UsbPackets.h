#pragma once
// The interface board's command and reply packets as pure functions over bytes: no I/O, any thread.
// Layouts and constants come from skelder/firmware/include/vna_protocol.h; multi-byte fields are
// big-endian. CUsbLink sends what these build; tests and the fuzzer call them directly.

#include "platform/base/ByteOrder.h"
#include "skelder/firmware/include/vna_protocol.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace corvane {

// The 7-byte DDS information record (request type 1).
struct DdsInformation {
    std::array<uint8_t, VNA_DDSINFO_LEN> bytes{};
};

// One point: both DDS words and phases, the settle time and the readings to take.
struct PointCommand {
    int phase1 = 0;
    int phase2 = 0;
    int settleUs = 0;
    uint8_t countByte = 0; // low 5 bits readings; upper bits the bank prefix in reference mode
    uint8_t modeByte = 0;  // low 5 bits LTC2440 speed code; 0x40 both ADCs, 0x80 ADC2 alone
    bool pause = false;
    bool overlap = false;
    bool noDdsUpdate = false;
    double clockHz = 0.0;
    double rfHz = 0.0;
    double loHz = 0.0;
};

// A hardware sweep: four DDS settings (start and step of each DDS) and the point count.
struct SweepCommand {
    std::array<int, 4> phases{};
    uint32_t points = 0;
    int settle1Us = 0;
    int settle2Us = 0;
    bool flagA = false;
    bool flagB = false;
    double clockHz = 0.0;
    std::array<double, 4> frequenciesHz{};
};

// At most this many readings fit one 255-byte reply after its 5-byte header.
inline constexpr int kMaxReplyReadings = 62;
// A command packet is one full-speed bulk packet at most.
inline constexpr size_t kMaxCommandPacket = VNA_BULK_SIZE_FS;
// Status bit the link adds for a reading out of range (LTC2440 over- or under-range).
inline constexpr uint32_t kStatusOutOfRange = 0x100;

struct DecodedReply {
    uint32_t status = 0; // reply byte 1, plus kStatusOutOfRange
    uint8_t portA = 0;
    uint8_t portB = 0;
    uint32_t count = 0;
    std::array<uint32_t, kMaxReplyReadings> readings{};
};

// trunc(f / clock x 2^bits) in double precision, the quotient formed first; bits is 32 or 48.
// Frequencies that give a negative or non-finite word, or one of 2^bits or more, give 0.
uint64_t TuningWord(double frequencyHz, double clockHz, int bits);
// Settle time coding of point and sweep packets: 8 us units up to 2000 us, else milliseconds.
bool SettleInMicroseconds(int settleUs);
uint8_t SettleCode(int settleUs);

std::array<uint8_t, VNA_POINT_LEN_PAIR> EncodePointOld(const PointCommand& point);   // 'U'
std::array<uint8_t, VNA_POINT48_LEN> EncodePointNew(const PointCommand& point);      // 'V'
std::array<uint8_t, VNA_SWEEP_LEN> EncodeSweepOld(const SweepCommand& sweep);        // 0xAA
std::array<uint8_t, VNA_SWEEP48_LEN> EncodeSweepNew(const SweepCommand& sweep);      // 0xAB
// 'Z' with one group of lines enabled: mask 0x08 switch lines, 0x20 attenuator, 0xC0 ports A and B.
std::array<uint8_t, VNA_LINES_LEN> EncodeSwitchLines(uint8_t lines);
std::array<uint8_t, VNA_LINES_LEN> EncodeAttenuatorLines(uint8_t lines);
std::array<uint8_t, VNA_LINES_LEN> EncodePortABLines(uint8_t portA, uint8_t portB);
std::array<uint8_t, VNA_OPTIONS_LEN> EncodeA5();
// 'k': sub-command, n bytes per DDS, 16-bit value, n bytes for each DDS (n at most 28).
std::array<uint8_t, VNA_DDS_CONTROL_LEN> EncodeDdsControl(uint8_t subCommand, uint16_t value,
                                                          std::span<const uint8_t> dds1,
                                                          std::span<const uint8_t> dds2);
// The DDS control packets the link sends on the new protocol.
std::array<uint8_t, VNA_DDS_CONTROL_LEN> EncodeDdsSerialMode();      // 0x80, n 0
std::array<uint8_t, VNA_DDS_CONTROL_LEN> EncodeDdsPower(uint8_t op); // 0x30, n 1, 0x0010, op each
inline constexpr uint8_t kDdsPowerUp = 0x90;
inline constexpr uint8_t kDdsPowerDown = 0x91;
inline constexpr uint8_t kDdsClose = 0x92;
// Old protocol: DDS reset (55 88) and power-down (both control bytes with the power-down bit).
std::array<uint8_t, VNA_POINT_LEN_PAIR> EncodeResetOld();
std::array<uint8_t, VNA_POINT_LEN_PAIR> EncodePowerDownOld();
std::array<uint8_t, VNA_EEPROM_READ_LEN> EncodeEepromRead(uint16_t address);
std::array<uint8_t, VNA_EEPROM_WRITE_LEN> EncodeEepromWrite(uint16_t address,
                                                            std::span<const uint8_t, VNA_EEPROM_RECORD_LEN> data);

// One LTC2440 word: bits 28 and 29 equal (out of range) pass unchanged and set *outOfRange; else
// bits 0-28 sign-extended from 29 bits.
uint32_t DecodeReading(uint32_t word, bool* outOfRange);
// A reply of `reply.size()` received bytes: status, lines, count and readings. False for a reply
// shorter than its header or than the readings its count byte announces, or a count above 62.
bool DecodeReply(ByteView reply, DecodedReply* out);
// The length of a reply as its header announces it: the 5 header bytes and, when the status says
// the readings follow, 4 bytes for each of at most 62. Nothing when fewer bytes came.
std::optional<size_t> AnnouncedReplyLength(ByteView reply);
// The 16 EEPROM bytes that follow the readings; false when they lie beyond byte 250 or beyond the
// bytes received.
bool DecodeEepromData(ByteView reply, std::span<uint8_t, VNA_EEPROM_RECORD_LEN> out);
// The board's DDS information record by protocol level.
DdsInformation DdsInformationFor(bool newProtocol);

} // namespace corvane
