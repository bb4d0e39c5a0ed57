#pragma once
// One route of the hardware facade: the operations CDevice forwards to the back end it chose at
// SetMode (USB link, TCP client, plug-in). This base is the route of mode 0: every operation gives
// the answer of a facade without hardware. Owned by CDevice; called on whichever thread calls it.

#include "corvane/acquisition/device/UsbPackets.h"
#include "platform/base/ByteOrder.h"

#include <cstdint>
#include <span>
#include <string>

namespace corvane {

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;

    // Results as CDevice's operations of the same names give them.
    virtual int SetSwitchLines(int) { return 1; }
    virtual int SetAttenuatorLines(int) { return 1; }
    virtual int SetPortABLines(int, int) { return 1; }
    virtual int CheckHardware() { return 0; }
    virtual int GetCodeVersions(uint32_t*, uint32_t*, uint32_t*) { return 0; }
    virtual int PowerDown() { return 1; }
    virtual int Reset() { return 1; }
    virtual int SendA5Command() { return 1; }
    virtual int RawRead(uint32_t*, uint32_t*) { return 1; }
    virtual int GetInformation(int, int, int, DdsInformation*) { return 0; }
    virtual int Command(const PointCommand&) { return 1; }
    virtual int Sweep(const SweepCommand&) { return 1; }
    virtual int Read(uint32_t*, uint32_t*, std::span<uint32_t>) { return 1; }
    // The status word of a route that cannot be reached.
    static constexpr uint32_t kNoRouteReady = 8;
    virtual uint32_t CheckReady(int) { return kNoRouteReady; }
    virtual int Rescan(int) { return 0; }
    // The interface's name and the board's serial number (both cleared first by the facade).
    virtual bool Describe(std::string*, std::string*) { return false; }
    virtual bool ReadEeprom(uint16_t, std::span<uint8_t, VNA_EEPROM_RECORD_LEN>) { return false; }
    virtual bool WriteEeprom(uint16_t, std::span<const uint8_t, VNA_EEPROM_RECORD_LEN>) { return false; }
    // A board packet passed through unchanged, and one board reply (USB and TCP client only).
    virtual bool WriteRawPacket(ByteView) { return false; }
    virtual bool ReadRawPacket(Bytes*) { return false; }
    // The plug-in's hardware check (the library loaded first); false for every other route.
    virtual bool Present() { return false; }
};

} // namespace corvane
