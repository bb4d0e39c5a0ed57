#pragma once
// The hardware facade: the one object through which the application reaches VNA hardware other than
// the parallel port and the analyser. Each operation goes to the route SetMode chose (USB link, TCP
// client, plug-in, or none). Owned by the scan control; called by the UI thread and the sweep thread
// without a lock (the scan control changes no route while a sweep thread runs).

#include "corvane/acquisition/device/DeviceBackend.h"
#include "corvane/acquisition/device/RemoteBackend.h"
#include "corvane/acquisition/device/UsbPackets.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace corvane {

class UsbRoute;
class RemoteRoute;
class PluginDevice;

// The "Interface Type ID" values as the facade keeps them.
enum DeviceMode : int {
    kDeviceNone = 0,
    kDeviceUsb = 1,
    kDeviceParallel = 2, // served by the parallel-port link; the facade stores 0 for it
    kDeviceTcpClient = 3,
    kDevicePlugin = 4,
};

class CDevice {
public:
    // The plug-in library is only named here: it is loaded at the first plug-in operation. Without a
    // factory the TCP client route has no back end and answers every operation as mode 0 does.
    CDevice(const std::string& pluginLibraryName, int initialInstance, RemoteBackendFactory remoteFactory = nullptr);
    virtual ~CDevice();
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    // 1 accepted (modes 0, 1, 3, 4), 0 refused (mode := 0). Mode 3 keeps the TCP client when both
    // pointers are given and match its address and port, else replaces it.
    int SetMode(int mode, const int32_t* address = nullptr, const int32_t* port = nullptr);
    int Mode() const { return m_mode.load(); }

    // 0 success.
    int SetSwitchLines(int lines);
    int SetAttenuatorLines(int lines);
    int SetPortABLines(int portA, int portB);
    // Nonzero: present.
    int CheckHardware();
    // Nonzero success.
    int GetCodeVersions(uint32_t* deviceId, uint32_t* major, uint32_t* minor);
    // 0 success.
    int PowerDown();
    int Reset();
    int SendA5Command();
    int RawRead(uint32_t* portA, uint32_t* portB);
    // Nonzero success.
    int GetInformation(int type, int size, int count, DdsInformation* info);
    // 0 success.
    int Command(const PointCommand& point);
    int Sweep(const SweepCommand& sweep);
    // One reply: its status (with 0x100 for a reading out of range), count and readings.
    int Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings);
    // The status word (0x20 busy, 0x40 switched off, + 8 after a failed read); 8 without a route.
    uint32_t CheckReady(int instance);
    // Nonzero: found.
    int Rescan(int instance);
    // For `mode`, or the current mode when -1.
    bool IsModeAvailable(int mode);
    // The interface's name and the board's serial number; false without a route.
    bool Describe(std::string* name, std::string* serial);
    // True success (USB only).
    bool ReadEeprom(uint16_t address, std::span<uint8_t, VNA_EEPROM_RECORD_LEN> out);
    bool WriteEeprom(uint16_t address, std::span<const uint8_t, VNA_EEPROM_RECORD_LEN> data);
    // The raw packet channels (USB and TCP client; true success): one board packet of 1 to 64
    // bytes passed through unchanged, and one board reply as it came.
    bool WriteRawPacket(ByteView packet);
    bool ReadRawPacket(Bytes* reply);

    // Presence as found when the route was first opened: the USB board at construction, the plug-in
    // hardware when the library was loaded (which this loads in mode 4).
    bool UsbPresent() const { return m_usbPresent; }
    bool PluginPresent();

private:
    DeviceBackend& route() const { return *m_route.load(); }

    std::unique_ptr<UsbRoute> m_usb;
    std::unique_ptr<RemoteRoute> m_remote; // null without a client
    std::unique_ptr<PluginDevice> m_plugin; // null without a library name
    DeviceBackend m_none;
    std::atomic<DeviceBackend*> m_route{&m_none};
    std::atomic<int> m_mode{kDeviceNone};
    bool m_usbPresent = false;
    RemoteBackendFactory m_remoteFactory;
};

} // namespace corvane
