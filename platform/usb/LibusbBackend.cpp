/*
 * Lists and opens USB devices through one libusb context and wraps each opened handle in a
 * connection. devices() returns plain records, and open() enumerates again to find the device a
 * record describes, so no libusb device pointer is kept between the calls. A connection owns its
 * handle, claims interface 0 for bulk transfers and turns libusb's results into the layer's
 * statuses.
 */
#include "platform/usb/LibusbBackend.h"

#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"
#include "platform/usb/UsbStatus.h"

#include <libusb.h>

#include <algorithm>
#include <tuple>

namespace corvane::usb {

namespace {

constexpr int kInterface = 0;

int fromLibusb(int rc)
{
    // libusb's error codes are the layer's statuses (UsbStatus.h); anything else is "other".
    if (rc >= 0)
        return rc;
    switch (rc) {
    case LIBUSB_ERROR_IO:
    case LIBUSB_ERROR_INVALID_PARAM:
    case LIBUSB_ERROR_ACCESS:
    case LIBUSB_ERROR_NO_DEVICE:
    case LIBUSB_ERROR_NOT_FOUND:
    case LIBUSB_ERROR_BUSY:
    case LIBUSB_ERROR_TIMEOUT:
    case LIBUSB_ERROR_OVERFLOW:
    case LIBUSB_ERROR_PIPE:
    case LIBUSB_ERROR_NOT_SUPPORTED:
        return rc;
    default:
        return kUsbErrorOther;
    }
}

// "bus-port.port.port", the location that names a board while it stays in the same socket.
std::string locationOf(libusb_device* device)
{
    uint8_t ports[8] = {};
    // The depth is 0 or negative when there is no port path, and the location then ends at the
    // dash. Numbers are padded to three digits so that text order equals numeric order: port 002
    // sorts before 010, where "2" would follow "10".
    const int depth = libusb_get_port_numbers(device, ports, int(sizeof ports));
    std::string location = cfmt("%03u-", unsigned(libusb_get_bus_number(device)));
    for (int i = 0; i < depth; ++i)
        location += cfmt(i ? ".%03u" : "%03u", unsigned(ports[i]));
    return location;
}

uint32_t libusbVersion()
{
    const libusb_version* v = libusb_get_version();
    // Major in bits 24 to 31, minor in 16 to 23, micro in 0 to 15: the layout
    // EzUsbDevice::dispatch() takes apart.
    return (uint32_t(v->major) << 24) | (uint32_t(v->minor & 0xFF) << 16) | uint32_t(v->micro & 0xFFFF);
}

class LibusbConnection final : public UsbConnection {
public:
    // A failed claim does not fail the opening: device-level control requests work without the
    // interface, and bulk() tries the claim again and reports its error.
    explicit LibusbConnection(libusb_device_handle* handle) : m_handle(handle) { claim(); }
    ~LibusbConnection() override
    {
        if (m_claimed)
            libusb_release_interface(m_handle, kInterface);
        libusb_close(m_handle);
    }

    int control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                uint16_t length, unsigned timeoutMs) override
    {
        return fromLibusb(libusb_control_transfer(m_handle, requestType, request, value, index, data, length, timeoutMs));
    }

    int bulk(uint8_t endpoint, uint8_t* data, int length, unsigned timeoutMs) override
    {
        if (!m_claimed) {
            const int rc = claim();
            if (rc < 0)
                return rc;
        }
        int transferred = 0;
        const int rc = libusb_bulk_transfer(m_handle, endpoint, data, length, &transferred, timeoutMs);
        if (rc == LIBUSB_ERROR_PIPE)
            libusb_clear_halt(m_handle, endpoint); // the next transfer starts on a running endpoint
        // Success may still be a short count, which callers compare with the length they asked
        // for. A failed transfer gives only its status, even if some bytes moved.
        return rc == 0 ? transferred : fromLibusb(rc);
    }

    int resetPort() override
    {
        const int rc = libusb_reset_device(m_handle);
        if (rc == 0)
            m_claimed = false; // the interface is claimed again before the next bulk transfer
        return fromLibusb(rc);
    }

    uint32_t driverVersion() const override { return libusbVersion(); }

private:
    int claim()
    {
        // Must come before the claim, which is when libusb detaches a kernel driver; releasing the
        // interface attaches it again. The result is ignored because a platform without this
        // feature may still allow the claim.
        libusb_set_auto_detach_kernel_driver(m_handle, 1);
        int configuration = 0;
        // Configuration 0 means the device is not configured and has no interface to claim. A
        // configured device is left alone, since setting its configuration again can reset its
        // state.
        if (libusb_get_configuration(m_handle, &configuration) == 0 && configuration == 0)
            libusb_set_configuration(m_handle, 1);
        const int rc = libusb_claim_interface(m_handle, kInterface);
        m_claimed = rc == 0;
        return fromLibusb(rc);
    }

    libusb_device_handle* m_handle;
    bool m_claimed = false;
};

} // namespace

struct LibusbBackend::Impl {
    libusb_context* context = nullptr;
};

LibusbBackend& LibusbBackend::instance()
{
    static LibusbBackend backend;
    return backend;
}

LibusbBackend::LibusbBackend() : m_impl(new Impl)
{
    // After a failure the context stays null: available() is false, devices() is empty and open()
    // reports no device.
    const int rc = libusb_init(&m_impl->context);
    if (rc != 0) {
        logMessage("usb", "libusb unavailable: %s", libusb_error_name(rc));
        m_impl->context = nullptr;
    }
}

LibusbBackend::~LibusbBackend()
{
    // libusb takes a null context for its default one, so exit is called only for a context made
    // here. Connections must be closed before this point, as their handles belong to it.
    if (m_impl->context)
        libusb_exit(m_impl->context);
    delete m_impl;
}

bool LibusbBackend::available() const { return m_impl->context != nullptr; }

std::vector<UsbDeviceInfo> LibusbBackend::devices()
{
    std::vector<UsbDeviceInfo> boards;
    if (!m_impl->context)
        return boards;
    libusb_device** list = nullptr;
    // A negative count means failure: the loop is skipped and there is no list to free.
    const ssize_t count = libusb_get_device_list(m_impl->context, &list);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        // A device whose descriptor cannot be read is left out; the others are still listed.
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0)
            continue;
        boards.push_back({locationOf(list[i]), descriptor.idVendor, descriptor.idProduct, descriptor.bcdDevice});
    }
    if (count >= 0)
        libusb_free_device_list(list, 1);
    // Sorting by location keeps positions independent of libusb's enumeration order, so a driver
    // instance number names the same board while the plugged devices stay the same.
    std::sort(boards.begin(), boards.end(),
              [](const UsbDeviceInfo& a, const UsbDeviceInfo& b) { return a.location < b.location; });
    return boards;
}

std::unique_ptr<UsbConnection> LibusbBackend::open(const UsbDeviceInfo& device, int* status)
{
    int result = kUsbErrorNoDevice;
    std::unique_ptr<UsbConnection> connection;
    libusb_device** list = nullptr;
    const ssize_t count = m_impl->context ? libusb_get_device_list(m_impl->context, &list) : 0;
    // The "no device" status doubles as "no match yet". A match that fails to open with another
    // status, such as access denied, ends the search and that status is reported.
    for (ssize_t i = 0; i < count && !connection && result == kUsbErrorNoDevice; ++i) {
        libusb_device_descriptor descriptor{};
        // The ids are compared as well as the location, because another device may have been
        // plugged into the same socket since the listing.
        if (libusb_get_device_descriptor(list[i], &descriptor) != 0 || locationOf(list[i]) != device.location ||
            descriptor.idVendor != device.vendorId || descriptor.idProduct != device.productId)
            continue;
        libusb_device_handle* handle = nullptr;
        // The opened handle holds its own reference to the device, so it stays valid when the list
        // is freed below.
        result = fromLibusb(libusb_open(list[i], &handle));
        if (result == 0)
            connection = std::make_unique<LibusbConnection>(handle);
    }
    if (count > 0)
        libusb_free_device_list(list, 1);
    if (status)
        *status = connection ? kUsbSuccess : result;
    return connection;
}

} // namespace corvane::usb
