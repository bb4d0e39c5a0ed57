#pragma once
// The seam of the TCP client back end (interface type 3): the hardware facade forwards each
// operation to it while the TCP client is the route. Created by the factory the facade is given,
// owned by the facade; called on whichever thread calls the facade. Results follow CDevice's.

#include "corvane/acquisition/device/UsbPackets.h"
#include "platform/base/ByteOrder.h"

#include <cstdint>
#include <memory>
#include <span>

namespace corvane {

class RemoteBackend {
public:
    virtual ~RemoteBackend() = default;

    // The server this client talks to (IPv4 address, first octet in the top byte) and its port.
    virtual int32_t Address() const = 0;
    virtual int32_t Port() const = 0;
    // Closes the connection; the next operation connects anew.
    virtual void Disconnect() = 0;

    virtual int SetSwitchLines(int lines) = 0;
    virtual int SetAttenuatorLines(int lines) = 0;
    virtual int SetPortABLines(int portA, int portB) = 0;
    virtual int CheckHardware() = 0;
    virtual int GetCodeVersions(uint32_t* id, uint32_t* major, uint32_t* minor) = 0;
    virtual int PowerDown() = 0;
    virtual int Reset() = 0;
    virtual int SendA5Command() = 0;
    virtual int RawRead(uint32_t* portA, uint32_t* portB) = 0;
    virtual int GetInformation(int type, int size, int count, DdsInformation* info) = 0;
    virtual int Command(const PointCommand& point) = 0;
    virtual int Sweep(const SweepCommand& sweep) = 0;
    virtual int Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings) = 0;
    virtual uint32_t CheckReady(int instance) = 0;
    // The raw packet channels; a back end without them refuses.
    virtual bool WriteRawPacket(ByteView) { return false; }
    virtual bool ReadRawPacket(Bytes*) { return false; }
};

// Makes an unconnected client for an address and port.
using RemoteBackendFactory = std::unique_ptr<RemoteBackend> (*)(int32_t address, int32_t port);

} // namespace corvane
