/*
 * Adapts two back ends, the USB link and the TCP client, to the one DeviceBackend interface, so
 * that a caller can use either through the same calls. A call goes straight to the link or client,
 * and its result comes back unchanged except where conventions differ, as with byte-wide lines,
 * the presence check and the EEPROM calls. The routes hold no state besides their back end, so
 * connection and device state live there. RemoteRoute dereferences its client without a check and
 * must be built with a non-null pointer.
 */
#include "corvane/acquisition/device/DeviceRoutes.h"

#include "corvane/res/StringTable.h"

namespace corvane {

namespace {

constexpr int kTextUsbName = 1427;
constexpr int kTextTcpName = 1429;

} // namespace

// --- USB link ---

int UsbRoute::SetSwitchLines(int lines) { return m_link.SendSwitchLines(uint8_t(lines)); }
// The link takes lines as single bytes, so the casts keep only the low 8 bits: 0x103 is sent as
// 0x03. The TCP route passes the full int on.
int UsbRoute::SetAttenuatorLines(int lines) { return m_link.SendAttenuatorLines(uint8_t(lines)); }
int UsbRoute::SetPortABLines(int portA, int portB) { return m_link.SendPortABLines(uint8_t(portA), uint8_t(portB)); }
// Link state 1 alone counts as hardware present; other states give 0.
int UsbRoute::CheckHardware() { return m_link.State() == 1 ? 1 : 0; }
int UsbRoute::GetCodeVersions(uint32_t* deviceId, uint32_t* major, uint32_t* minor)
{
    // The id and versions come from the link's Init, whose bool result becomes this interface's 1
    // or 0.
    return m_link.Init(deviceId, major, minor) ? 1 : 0;
}
int UsbRoute::PowerDown() { return m_link.PowerDown(); }
int UsbRoute::Reset() { return m_link.Reset(); }
int UsbRoute::SendA5Command() { return m_link.SendA5Command(); }
int UsbRoute::RawRead(uint32_t* portA, uint32_t* portB) { return m_link.RawRead(portA, portB); }
int UsbRoute::GetInformation(int type, int size, int count, DdsInformation* info)
{
    return m_link.GetInformation(type, size, count, info);
}
int UsbRoute::Command(const PointCommand& point) { return m_link.SendPoint(point); }
int UsbRoute::Sweep(const SweepCommand& sweep) { return m_link.SendSweep(sweep); }
int UsbRoute::Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings)
{
    return m_link.ReadSamples(status, count, readings);
}
uint32_t UsbRoute::CheckReady(int instance) { return m_link.CheckReady(instance); }
int UsbRoute::Rescan(int instance) { return m_link.Reopen(instance); }
bool UsbRoute::Describe(std::string* name, std::string* serial)
{
    *name = LoadText(kTextUsbName);
    *serial = m_link.SerialNumber();
    return true;
}
// The link reports success as 0 while this interface returns true for it, hence the comparison.
// The span type fixes the length at one record.
bool UsbRoute::ReadEeprom(uint16_t address, std::span<uint8_t, VNA_EEPROM_RECORD_LEN> out)
{
    return m_link.ReadEeprom(address, out) == 0;
}
bool UsbRoute::WriteEeprom(uint16_t address, std::span<const uint8_t, VNA_EEPROM_RECORD_LEN> data)
{
    return m_link.WriteEeprom(address, data) == 0;
}
bool UsbRoute::WriteRawPacket(ByteView packet) { return m_link.WritePacket(packet); }
bool UsbRoute::ReadRawPacket(Bytes* reply) { return m_link.ReadPacket(reply); }

// --- TCP client ---

int RemoteRoute::SetSwitchLines(int lines) { return m_client->SetSwitchLines(lines); }
int RemoteRoute::SetAttenuatorLines(int lines) { return m_client->SetAttenuatorLines(lines); }
int RemoteRoute::SetPortABLines(int portA, int portB) { return m_client->SetPortABLines(portA, portB); }
int RemoteRoute::CheckHardware() { return m_client->CheckHardware(); }
// The id is preset before the call, so a client that leaves it alone yields 0xFFFFFFFF.
int RemoteRoute::GetCodeVersions(uint32_t* deviceId, uint32_t* major, uint32_t* minor)
{
    *deviceId = uint32_t(-1);
    return m_client->GetCodeVersions(deviceId, major, minor);
}
int RemoteRoute::PowerDown() { return m_client->PowerDown(); }
int RemoteRoute::Reset() { return m_client->Reset(); }
int RemoteRoute::SendA5Command() { return m_client->SendA5Command(); }
int RemoteRoute::RawRead(uint32_t* portA, uint32_t* portB) { return m_client->RawRead(portA, portB); }
int RemoteRoute::GetInformation(int type, int size, int count, DdsInformation* info)
{
    return m_client->GetInformation(type, size, count, info);
}
int RemoteRoute::Command(const PointCommand& point) { return m_client->Command(point); }
int RemoteRoute::Sweep(const SweepCommand& sweep) { return m_client->Sweep(sweep); }
int RemoteRoute::Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings)
{
    return m_client->Read(status, count, readings);
}
uint32_t RemoteRoute::CheckReady(int instance) { return m_client->CheckReady(instance); }
int RemoteRoute::Rescan(int)
{
    // Disconnecting must come first: the next operation connects anew, so CheckHardware tests a
    // fresh connection and not the old one.
    m_client->Disconnect();
    return m_client->CheckHardware();
}
bool RemoteRoute::Describe(std::string* name, std::string*)
{
    *name = LoadText(kTextTcpName);
    return true;
}
bool RemoteRoute::WriteRawPacket(ByteView packet) { return m_client->WriteRawPacket(packet); }
bool RemoteRoute::ReadRawPacket(Bytes* reply) { return m_client->ReadRawPacket(reply); }

} // namespace corvane
