#pragma once
// The USB back end of the hardware facade: owns one Ferrolink VNADevice, knows the board's protocol
// level and sends every command packet through it. Owned by CDevice; called by the UI thread and the
// sweep thread, never at once (the facade has no lock). Results: 0 success, 1 failure, unless noted.

#include "corvane/acquisition/device/UsbPackets.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

class VNADevice;

namespace corvane {

class CUsbLink {
public:
    // Prepares the devices (Portwake, mask VNA and Zephon) and creates the VNADevice.
    CUsbLink();
    ~CUsbLink();
    CUsbLink(const CUsbLink&) = delete;
    CUsbLink& operator=(const CUsbLink&) = delete;

    // Reads the versions and sets the protocol level; true on success (id 255, major, minor).
    bool Init(uint32_t* deviceId, uint32_t* major, uint32_t* minor);
    // Replaces the VNADevice and selects `instance`; 1 when the board was found, else 0.
    int Reopen(int instance);
    int SendPoint(const PointCommand& point);
    int ReadSamples(uint32_t* status, uint32_t* count, std::span<uint32_t> readings);
    // The board's status word: 0x20 busy, 0x40 switched off, 0x80 ADC time-out, + 8 when the last
    // read failed.
    uint32_t CheckReady(int instance);
    int Reset();
    int PowerDown();
    int SendSweep(const SweepCommand& sweep);
    int SendSwitchLines(uint8_t lines);
    int SendAttenuatorLines(uint8_t lines);
    int SendPortABLines(uint8_t portA, uint8_t portB);
    int SendA5Command();
    int RawRead(uint32_t* portA, uint32_t* portB);
    // One packet passed to the board as it is (1 to 64 bytes), and one reply as the board sent it.
    bool WritePacket(ByteView packet);
    bool ReadPacket(Bytes* reply);
    int ReadEeprom(uint16_t address, std::span<uint8_t, VNA_EEPROM_RECORD_LEN> out);
    int WriteEeprom(uint16_t address, std::span<const uint8_t, VNA_EEPROM_RECORD_LEN> data);
    // 1 with the record for type 1, size at least 7 and count 1; else 0.
    int GetInformation(int type, int size, int count, DdsInformation* info) const;
    // The closing pair when the DDS were powered (or on the new protocol), then the VNADevice goes.
    void Close();

    // 1 when the last discovery found a board.
    int State() const;
    std::string SerialNumber() const;
    bool NewProtocol() const { return m_newProtocol; }
    bool Powered() const { return m_powered; }
    void ClearPowered() { m_powered = false; }

private:
    template <size_t N> bool send(const std::array<uint8_t, N>& packet);
    // One reply; false when the read fails or the reply does not decode.
    bool readReply(DecodedReply* reply);
    bool readRaw(uint8_t* reply, size_t* length);
    int powerUpIfNeeded();

    bool m_newProtocol = false;
    bool m_powered = false;
    std::unique_ptr<VNADevice> m_device;
};

} // namespace corvane
