#pragma once
// The two seams of the USB layer: a back end lists the boards on its bus and opens one; a connection
// carries the control and bulk transfers of one opened board. Back ends are process-wide and
// thread-safe; a connection belongs to the one object that opened it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace corvane::usb {

// One board on the bus as enumeration sees it; `location` names it within its back end.
struct UsbDeviceInfo {
    std::string location;
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t bcdDevice = 0;
};

class UsbConnection {
public:
    virtual ~UsbConnection() = default;
    // Control transfer on endpoint 0 (USB 2.0 section 9.3); direction from bit 7 of requestType.
    // Returns the bytes moved or a UsbStatus.
    virtual int control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index,
                        uint8_t* data, uint16_t length, unsigned timeoutMs) = 0;
    // Blocking bulk transfer; direction from bit 7 of the endpoint address. Returns the bytes
    // moved or a UsbStatus; never writes more than `length` bytes into `data`.
    virtual int bulk(uint8_t endpoint, uint8_t* data, int length, unsigned timeoutMs) = 0;
    // Resets the board's upstream port (a USB bus reset); the connection stays usable when the
    // board comes back with the same identity.
    virtual int resetPort() = 0;
    // Version of the driver behind the connection: major << 24 | minor << 16 | micro.
    virtual uint32_t driverVersion() const = 0;
};

class UsbBackend {
public:
    virtual ~UsbBackend() = default;
    // Boards on the bus, in a stable order (bus topology for libusb, plug order for the emulator).
    virtual std::vector<UsbDeviceInfo> devices() = 0;
    // Opens a listed board; null and `*status` set when it cannot be opened.
    virtual std::unique_ptr<UsbConnection> open(const UsbDeviceInfo& device, int* status) = 0;

    // The layer's setting: the simulated bus when it is active (CORVANE_SIM set, or a test plugged
    // a board), libusb otherwise. Never a fallback from one to the other.
    static UsbBackend& system();
};

} // namespace corvane::usb
