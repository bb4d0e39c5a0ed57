#pragma once
// The hardware facade's routes over the USB link and a TCP client (the plug-in library is a route
// itself, PluginDevice). Each owns its back end. Owned by CDevice; called on whichever thread calls it.

#include "corvane/acquisition/device/CUsbLink.h"
#include "corvane/acquisition/device/DeviceBackend.h"
#include "corvane/acquisition/device/RemoteBackend.h"

#include <memory>

namespace corvane {

class UsbRoute : public DeviceBackend {
public:
    CUsbLink& Link() { return m_link; }

    int SetSwitchLines(int lines) override;
    int SetAttenuatorLines(int lines) override;
    int SetPortABLines(int portA, int portB) override;
    int CheckHardware() override;
    int GetCodeVersions(uint32_t* deviceId, uint32_t* major, uint32_t* minor) override;
    int PowerDown() override;
    int Reset() override;
    int SendA5Command() override;
    int RawRead(uint32_t* portA, uint32_t* portB) override;
    int GetInformation(int type, int size, int count, DdsInformation* info) override;
    int Command(const PointCommand& point) override;
    int Sweep(const SweepCommand& sweep) override;
    int Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings) override;
    uint32_t CheckReady(int instance) override;
    int Rescan(int instance) override;
    bool Describe(std::string* name, std::string* serial) override;
    bool ReadEeprom(uint16_t address, std::span<uint8_t, VNA_EEPROM_RECORD_LEN> out) override;
    bool WriteEeprom(uint16_t address, std::span<const uint8_t, VNA_EEPROM_RECORD_LEN> data) override;
    bool WriteRawPacket(ByteView packet) override;
    bool ReadRawPacket(Bytes* reply) override;

private:
    CUsbLink m_link;
};

class RemoteRoute : public DeviceBackend {
public:
    explicit RemoteRoute(std::unique_ptr<RemoteBackend> client) : m_client(std::move(client)) {}
    const RemoteBackend& Client() const { return *m_client; }

    int SetSwitchLines(int lines) override;
    int SetAttenuatorLines(int lines) override;
    int SetPortABLines(int portA, int portB) override;
    int CheckHardware() override;
    // The device id is -1 unless the server names one.
    int GetCodeVersions(uint32_t* deviceId, uint32_t* major, uint32_t* minor) override;
    int PowerDown() override;
    int Reset() override;
    int SendA5Command() override;
    int RawRead(uint32_t* portA, uint32_t* portB) override;
    int GetInformation(int type, int size, int count, DdsInformation* info) override;
    int Command(const PointCommand& point) override;
    int Sweep(const SweepCommand& sweep) override;
    int Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings) override;
    uint32_t CheckReady(int instance) override;
    // Drops the connection and checks the hardware through a new one.
    int Rescan(int instance) override;
    bool Describe(std::string* name, std::string* serial) override;
    bool WriteRawPacket(ByteView packet) override;
    bool ReadRawPacket(Bytes* reply) override;

private:
    std::unique_ptr<RemoteBackend> m_client;
};

} // namespace corvane
