#include "corvane/acquisition/device/CDevice.h"

#include "corvane/acquisition/device/CUsbLink.h"
#include "corvane/acquisition/device/PluginDevice.h"
#include "corvane/res/StringTable.h"

namespace corvane {

namespace {

constexpr int kTextUsbName = 1427;
constexpr int kTextPluginName = 1428;
constexpr int kTextTcpName = 1429;
constexpr uint32_t kNoRouteReady = 8;

} // namespace

// The USB board is opened and, on the new protocol, its DDS powered up once and then marked
// unpowered, so that the first point of the first scan sends the power-up pair again.
CDevice::CDevice(const std::string& pluginLibraryName, int initialInstance, RemoteBackendFactory remoteFactory)
    : m_remoteFactory(remoteFactory)
{
    m_usb = std::make_unique<CUsbLink>();
    if (!pluginLibraryName.empty())
        m_plugin = std::make_unique<PluginDevice>(pluginLibraryName, initialInstance);
    if (m_remoteFactory)
        m_remote = m_remoteFactory(0, 0);
    m_usbPresent = m_usb->State() == 1;
    if (m_usbPresent) {
        uint32_t id = 0, major = 0, minor = 0;
        if (m_usb->Init(&id, &major, &minor) && m_usb->NewProtocol()) {
            m_usb->Reset();
            m_usb->ClearPowered();
        }
    }
}

CDevice::~CDevice()
{
    m_usb->Close();
}

CUsbLink* CDevice::usb() const { return m_mode.load() == kDeviceUsb ? m_usb.get() : nullptr; }
PluginDevice* CDevice::plugin() const { return m_mode.load() == kDevicePlugin ? m_plugin.get() : nullptr; }
RemoteBackend* CDevice::remote() const { return m_mode.load() == kDeviceTcpClient ? m_remote.get() : nullptr; }

int CDevice::SetMode(int mode, const int32_t* address, const int32_t* port)
{
    switch (mode) {
    case kDeviceNone:
    case kDeviceUsb:
    case kDevicePlugin:
        m_mode = mode;
        return 1;
    case kDeviceTcpClient: {
        m_mode = mode;
        const bool same = address && port && m_remote && m_remote->Address() == *address && m_remote->Port() == *port;
        if (!same) {
            m_remote.reset();
            if (m_remoteFactory)
                m_remote = m_remoteFactory(address ? *address : 0, port ? *port : 0);
        }
        return 1;
    }
    default:
        m_mode = kDeviceNone;
        return 0;
    }
}

int CDevice::SetSwitchLines(int lines)
{
    if (auto* link = usb())
        return link->SendSwitchLines(uint8_t(lines));
    if (auto* client = remote())
        return client->SetSwitchLines(lines);
    if (auto* part = plugin())
        return part->SetSwitchLines(lines);
    return 1;
}

int CDevice::SetAttenuatorLines(int lines)
{
    if (auto* link = usb())
        return link->SendAttenuatorLines(uint8_t(lines));
    if (auto* client = remote())
        return client->SetAttenuatorLines(lines);
    if (auto* part = plugin())
        return part->SetAttenuatorLines(lines);
    return 1;
}

int CDevice::SetPortABLines(int portA, int portB)
{
    if (auto* link = usb())
        return link->SendPortABLines(uint8_t(portA), uint8_t(portB));
    if (auto* client = remote())
        return client->SetPortABLines(portA, portB);
    if (auto* part = plugin())
        return part->SetPortABLines(portA, portB);
    return 1;
}

int CDevice::CheckHardware()
{
    if (auto* link = usb())
        return link->State() == 1 ? 1 : 0;
    if (auto* client = remote())
        return client->CheckHardware();
    if (auto* part = plugin())
        return part->CheckHardware();
    return 0;
}

int CDevice::GetCodeVersions(uint32_t* deviceId, uint32_t* major, uint32_t* minor)
{
    if (auto* link = usb())
        return link->Init(deviceId, major, minor) ? 1 : 0;
    if (auto* client = remote()) {
        *deviceId = uint32_t(-1);
        return client->GetCodeVersions(deviceId, major, minor);
    }
    if (auto* part = plugin())
        return part->GetCodeVersions(deviceId, major, minor);
    return 0;
}

int CDevice::PowerDown()
{
    if (auto* link = usb())
        return link->PowerDown();
    if (auto* client = remote())
        return client->PowerDown();
    if (auto* part = plugin())
        return part->PowerDown();
    return 1;
}

int CDevice::Reset()
{
    if (auto* link = usb())
        return link->Reset();
    if (auto* client = remote())
        return client->Reset();
    if (auto* part = plugin())
        return part->Reset();
    return 1;
}

// The plug-in contract has no such command: nothing is sent and it succeeds.
int CDevice::SendA5Command()
{
    if (auto* link = usb())
        return link->SendA5Command();
    if (auto* client = remote())
        return client->SendA5Command();
    if (plugin())
        return 0;
    return 1;
}

int CDevice::RawRead(uint32_t* portA, uint32_t* portB)
{
    if (auto* link = usb())
        return link->RawRead(portA, portB);
    if (auto* client = remote())
        return client->RawRead(portA, portB);
    if (auto* part = plugin())
        return part->RawRead(portA, portB);
    return 1;
}

int CDevice::GetInformation(int type, int size, int count, DdsInformation* info)
{
    if (auto* link = usb())
        return link->GetInformation(type, size, count, info);
    if (auto* client = remote())
        return client->GetInformation(type, size, count, info);
    if (auto* part = plugin())
        return part->GetInformation(type, size, count, info);
    return 0;
}

int CDevice::Command(const PointCommand& point)
{
    if (auto* link = usb())
        return link->SendPoint(point);
    if (auto* client = remote())
        return client->Command(point);
    if (auto* part = plugin())
        return part->Command(point);
    return 1;
}

int CDevice::Sweep(const SweepCommand& sweep)
{
    if (auto* link = usb())
        return link->SendSweep(sweep);
    if (auto* client = remote())
        return client->Sweep(sweep);
    if (auto* part = plugin())
        return part->Sweep(sweep);
    return 1;
}

int CDevice::Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings)
{
    if (auto* link = usb())
        return link->ReadSamples(status, count, readings);
    if (auto* client = remote())
        return client->Read(status, count, readings);
    if (auto* part = plugin())
        return part->Read(status, count, readings);
    return 1;
}

uint32_t CDevice::CheckReady(int instance)
{
    if (auto* link = usb())
        return link->CheckReady(instance);
    if (auto* client = remote())
        return client->CheckReady(instance);
    if (auto* part = plugin())
        return part->CheckReady(instance);
    return kNoRouteReady;
}

int CDevice::Rescan(int instance)
{
    if (auto* link = usb())
        return link->Reopen(instance);
    if (auto* client = remote()) {
        client->Disconnect();
        return client->CheckHardware();
    }
    if (auto* part = plugin())
        return part->Rescan(instance);
    return 0;
}

bool CDevice::IsModeAvailable(int mode)
{
    switch (mode == -1 ? m_mode.load() : mode) {
    case kDeviceUsb:
        return m_usb != nullptr;
    case kDeviceTcpClient:
        return m_remote != nullptr;
    case kDevicePlugin:
        return m_plugin != nullptr;
    default:
        return false;
    }
}

bool CDevice::Describe(std::string* name, std::string* serial)
{
    name->clear();
    serial->clear();
    if (auto* link = usb()) {
        *name = LoadText(kTextUsbName);
        *serial = link->SerialNumber();
        return true;
    }
    if (remote()) {
        *name = LoadText(kTextTcpName);
        return true;
    }
    if (plugin()) {
        *name = LoadText(kTextPluginName);
        return true;
    }
    return false;
}

bool CDevice::ReadEeprom(uint16_t address, std::span<uint8_t, VNA_EEPROM_RECORD_LEN> out)
{
    auto* link = usb();
    return link && link->ReadEeprom(address, out) == 0;
}

bool CDevice::WriteEeprom(uint16_t address, std::span<const uint8_t, VNA_EEPROM_RECORD_LEN> data)
{
    auto* link = usb();
    return link && link->WriteEeprom(address, data) == 0;
}

bool CDevice::PluginPresent()
{
    auto* part = plugin();
    return part && part->Present();
}

} // namespace corvane
