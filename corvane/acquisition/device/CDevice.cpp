/*
 * Routes each hardware operation to the DeviceBackend that m_route points at, so callers need not
 * know which interface is in use. The constructor builds the USB route and, where configured, the
 * plug-in and TCP client routes; SetMode then only moves the pointer, except that it may replace
 * the TCP client. When the chosen route does not exist, m_route points at m_none, which answers as
 * a facade without hardware, so the pointer is never null.
 */
#include "corvane/acquisition/device/CDevice.h"

#include "corvane/acquisition/device/DeviceRoutes.h"
#include "corvane/acquisition/device/PluginDevice.h"

namespace corvane {

// The USB board is opened and, on the new protocol, its DDS powered up once and then marked
// unpowered, so that the first point of the first scan sends the power-up pair again.
CDevice::CDevice(const std::string& pluginLibraryName, int initialInstance, RemoteBackendFactory remoteFactory)
    : m_remoteFactory(remoteFactory)
{
    m_usb = std::make_unique<UsbRoute>();
    if (!pluginLibraryName.empty())
        m_plugin = std::make_unique<PluginDevice>(pluginLibraryName, initialInstance);
    // The first client is made for address 0 and port 0. If the factory gives none, m_remote stays
    // null.
    if (m_remoteFactory)
        if (auto client = m_remoteFactory(0, 0))
            m_remote = std::make_unique<RemoteRoute>(std::move(client));
    CUsbLink& link = m_usb->Link();
    m_usbPresent = link.State() == 1;
    if (m_usbPresent) {
        uint32_t id = 0, major = 0, minor = 0;
        // NewProtocol is meaningful only after Init has succeeded. On that protocol Reset sends
        // just the power-up pair, and only while the link counts as unpowered.
        if (link.Init(&id, &major, &minor) && link.NewProtocol()) {
            link.Reset();
            link.ClearPowered();
        }
    }
}

CDevice::~CDevice()
{
    // The link's own destructor sends nothing to the board, so the closing pair goes out only
    // through this call.
    m_usb->Link().Close();
}

// A known mode is stored and answered with 1 even when its route is missing: mode 4 without a
// plug-in library leaves Mode() at 4 while operations give m_none's answers.
int CDevice::SetMode(int mode, const int32_t* address, const int32_t* port)
{
    switch (mode) {
    case kDeviceNone:
        m_route = &m_none;
        break;
    case kDeviceUsb:
        m_route = m_usb.get();
        break;
    case kDevicePlugin:
        m_route = m_plugin ? static_cast<DeviceBackend*>(m_plugin.get()) : &m_none;
        break;
    case kDeviceTcpClient: {
        // Without both pointers this is false, so SetMode(3) alone replaces the client with one
        // for address 0 and port 0.
        const bool same = address && port && m_remote && m_remote->Client().Address() == *address &&
                          m_remote->Client().Port() == *port;
        if (!same) {
            // The route leaves the old client before that client is destroyed, so m_route never
            // points at a freed object.
            m_route = &m_none;
            m_remote.reset();
            if (m_remoteFactory)
                if (auto client = m_remoteFactory(address ? *address : 0, port ? *port : 0))
                    m_remote = std::make_unique<RemoteRoute>(std::move(client));
        }
        m_route = m_remote ? static_cast<DeviceBackend*>(m_remote.get()) : &m_none;
        break;
    }
    default:
        // Mode 2 also lands here: it is refused, and the facade is left in mode 0.
        m_route = &m_none;
        m_mode = kDeviceNone;
        return 0;
    }
    m_mode = mode;
    return 1;
}

int CDevice::SetSwitchLines(int lines) { return route().SetSwitchLines(lines); }
int CDevice::SetAttenuatorLines(int lines) { return route().SetAttenuatorLines(lines); }
int CDevice::SetPortABLines(int portA, int portB) { return route().SetPortABLines(portA, portB); }
int CDevice::CheckHardware() { return route().CheckHardware(); }
int CDevice::GetCodeVersions(uint32_t* deviceId, uint32_t* major, uint32_t* minor)
{
    return route().GetCodeVersions(deviceId, major, minor);
}
int CDevice::PowerDown() { return route().PowerDown(); }
int CDevice::Reset() { return route().Reset(); }
int CDevice::SendA5Command() { return route().SendA5Command(); }
int CDevice::RawRead(uint32_t* portA, uint32_t* portB) { return route().RawRead(portA, portB); }
int CDevice::GetInformation(int type, int size, int count, DdsInformation* info)
{
    return route().GetInformation(type, size, count, info);
}
int CDevice::Command(const PointCommand& point) { return route().Command(point); }
int CDevice::Sweep(const SweepCommand& sweep) { return route().Sweep(sweep); }
int CDevice::Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings)
{
    return route().Read(status, count, readings);
}
uint32_t CDevice::CheckReady(int instance) { return route().CheckReady(instance); }
int CDevice::Rescan(int instance) { return route().Rescan(instance); }

bool CDevice::IsModeAvailable(int mode)
{
    // True means that the route object exists, not that hardware answers on it. Modes 0 and 2 give
    // false.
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
    return route().Describe(name, serial);
}

bool CDevice::ReadEeprom(uint16_t address, std::span<uint8_t, VNA_EEPROM_RECORD_LEN> out)
{
    return route().ReadEeprom(address, out);
}

bool CDevice::WriteEeprom(uint16_t address, std::span<const uint8_t, VNA_EEPROM_RECORD_LEN> data)
{
    return route().WriteEeprom(address, data);
}

bool CDevice::WriteRawPacket(ByteView packet) { return route().WriteRawPacket(packet); }
bool CDevice::ReadRawPacket(Bytes* reply) { return route().ReadRawPacket(reply); }

bool CDevice::PluginPresent() { return route().Present(); }

} // namespace corvane
