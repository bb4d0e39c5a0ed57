#pragma once
// The back end for real boards: libusb-1.0 over usbfs. One libusb context for the process, made at
// first use; enumeration and opens are thread-safe (libusb's own locking).

#include "platform/usb/UsbBackend.h"

namespace corvane::usb {

class LibusbBackend final : public UsbBackend {
public:
    static LibusbBackend& instance();

    // Boards sorted by bus and port path, so that indices stay put while the tree does not change.
    std::vector<UsbDeviceInfo> devices() override;
    std::unique_ptr<UsbConnection> open(const UsbDeviceInfo& device, int* status) override;
    // False when libusb could not be initialised (no usbfs): the bus then lists no boards.
    bool available() const;

private:
    LibusbBackend();
    ~LibusbBackend() override;
    struct Impl;
    Impl* m_impl;
};

} // namespace corvane::usb
