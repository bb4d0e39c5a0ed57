/*
 * Finds a board through one of two driver routes and carries bulk transfers, descriptor reads and
 * CPU reset over the route that was accepted. OpenDevice tries the kit objects first and the
 * numbered ezusb devices second; the outcome is kept in `kitMode`, `handle` and `m_state`, and the
 * transfer methods branch on it. A handle of -1 makes the next Read or Write search again.
 * CloseDevice ends the logical connection, while an open kit object stays open until it is lost or
 * the destructor closes it.
 */
#include "ferrolink/VNADevice.h"

#include "ferrolink/VNADeviceData.h"
#include "platform/base/ByteOrder.h"
#include "skelder/firmware/include/fx2_boot.h"

#include <algorithm>
#include <cstring>
#include <string>

using corvane::usb::EzUsbDevice;
using corvane::usb::UsbDeviceObject;
using corvane::usb::UsbInterfaceClass;

namespace {

constexpr int kEzUsbHandle = 1;
constexpr uint16_t kBoardVendor = 0x0547;

// The board identity test: vendor 0x0547 and a product string beginning "Brek" or "9912", or one
// of the product ids of the VNA firmware.
bool qualifies(const UsbDeviceObject& kit)
{
    // A handle of -1 here means that both tries in openWithRetry failed.
    if (kit.handle() == -1 || kit.vendorId() != kBoardVendor)
        return false;
    const std::wstring& product = kit.product();
    if (product.starts_with(L"Brek") || product.starts_with(L"9912"))
        return true;
    switch (kit.productId()) {
    case 0x100D:
    case 0x1005:
    case 0x1009:
    case 0x100B:
        return true;
    default:
        return false;
    }
}

// Opens the index-th device; a device that does not open gets a port reset and one more try.
void openWithRetry(UsbDeviceObject& kit, int index)
{
    // The outcome is not returned; callers read it from the kit's handle.
    if (!kit.open(index)) {
        kit.reset();
        kit.open(index);
    }
}

std::string ezusbName(int digit)
{
    std::string name = "\\\\.\\ezusb-0";
    // Index 10 is the final '0' of the name, so digit 3 gives ezusb-3. One character is replaced,
    // which limits `digit` to 0-9.
    name[10] = static_cast<char>('0' + digit);
    return name;
}

} // namespace

VNADevice::VNADevice() : m_data(std::make_unique<VNADeviceData>())
{
    m_data->vnaKit = std::make_unique<UsbDeviceObject>(UsbInterfaceClass::BrekVna, true);
    m_data->genericKit = std::make_unique<UsbDeviceObject>(UsbInterfaceClass::Generic, true);
    m_data->activeKit = m_data->vnaKit.get();
    OpenDevice();
    // The constructor just probes. CloseDevice leaves `m_state` alone, so get_State reports
    // whether a board was found although the handle is already -1 again.
    CloseDevice();
}

VNADevice::~VNADevice()
{
    CloseDevice();
    // CloseDevice does not close the kit objects, so the destructor does it here.
    if (m_data->kitMode) {
        m_data->vnaKit->close();
        m_data->genericKit->close();
        m_data->kitMode = false;
    }
}

bool VNADevice::OpenKitRoute()
{
    VNADeviceData& d = *m_data;
    UsbDeviceObject* accepted = nullptr;
    const int genericCount = d.genericKit->deviceCount();
    // Generic boards come first and are not counted against the instance number. One that
    // qualifies ends the search, since `vnaCount` then becomes 0.
    for (int i = 0; i < genericCount && !accepted; ++i) {
        openWithRetry(*d.genericKit, i);
        if (qualifies(*d.genericKit))
            accepted = d.genericKit.get();
    }
    // With instance N the first N openable boards are passed over.
    int position = -1;
    const int vnaCount = accepted ? 0 : d.vnaKit->deviceCount();
    for (int i = 0; i < vnaCount && !accepted; ++i) {
        openWithRetry(*d.vnaKit, i);
        if (d.vnaKit->handle() == -1)
            continue;
        // Boards that do not open take no position. With instance 1 and three boards of which the
        // first fails to open, the second gets position 0 and is passed over, and the third gets
        // position 1 and is tested. If it does not qualify, later boards are still tried.
        ++position;
        if ((d.instance == kAnyInstance || position >= d.instance) && qualifies(*d.vnaKit))
            accepted = d.vnaKit.get();
    }
    if (!accepted)
        return false;
    d.activeKit = accepted;
    d.kitMode = true;
    d.handle = accepted->handle();
    return true;
}

void VNADevice::OpenEzUsbRoute()
{
    VNADeviceData& d = *m_data;
    d.kitMode = false;
    d.ezusb.reset();
    if (d.instance != kAnyInstance)
        d.ezusb = EzUsbDevice::open(ezusbName(d.instance));
    // Runs when no instance was chosen or the chosen one did not open. The digit found is stored,
    // so the next search on this route starts with it.
    for (int digit = 0; digit <= 9 && !d.ezusb; ++digit) {
        d.ezusb = EzUsbDevice::open(ezusbName(digit));
        if (d.ezusb)
            d.instance = digit;
    }
    // On this route the handle is a mere marker for "open"; transfers go through `d.ezusb`.
    d.handle = d.ezusb ? kEzUsbHandle : -1;
}

void VNADevice::OpenDevice()
{
    VNADeviceData& d = *m_data;
    d.ezusb.reset();
    if (!OpenKitRoute())
        OpenEzUsbRoute();
    m_state = d.handle != -1 ? 1 : -1;
}

void VNADevice::CloseDevice()
{
    m_data->ezusb.reset();
    m_data->handle = -1;
}

void VNADevice::LoseDevice()
{
    // The board left the bus during a transfer: the next call rediscovers.
    if (m_data->kitMode)
        m_data->activeKit->close();
    CloseDevice();
    m_state = -1;
}

bool VNADevice::Init()
{
    VNADeviceData& d = *m_data;
    OpenDevice();
    if (d.kitMode) {
        UsbDeviceObject& kit = *d.activeKit;
        // Cleared first, so that a shorter descriptor leaves no bytes of an earlier board behind
        // it.
        d.deviceDescriptor.fill(0);
        kit.copyDeviceDescriptor(d.deviceDescriptor.data(), d.deviceDescriptor.size());
        d.kitDriverVersion = kit.driverVersion();
        d.configDescriptor.fill(0);
        kit.copyConfigDescriptor(d.configDescriptor.data(), d.configDescriptor.size());
        CloseDevice();
        m_lastResult = true;
        return true;
    }
    m_lastResult = false;
    if (!d.ezusb)
        return false;
    uint32_t returned = 0;
    // The chain stops at the first request that fails. The descriptors stay in `m_data` after the
    // close, where GetDeviceId reads them.
    if (!d.ezusb->ioControl(corvane::usb::kIoctlGetDeviceDescriptor, {}, d.deviceDescriptor.data(),
                            uint32_t(d.deviceDescriptor.size()), &returned) ||
        !d.ezusb->ioControl(corvane::usb::kIoctlGetDriverVersion, {}, d.driverVersion.data(),
                            uint32_t(d.driverVersion.size()), &returned) ||
        !d.ezusb->ioControl(corvane::usb::kIoctlGetConfigDescriptor, {}, d.configDescriptor.data(),
                            uint32_t(d.configDescriptor.size()), &returned)) {
        if (d.ezusb->gone())
            LoseDevice();
        return false;
    }
    CloseDevice();
    m_lastResult = true;
    return true;
}

bool VNADevice::Read(_VNA_RXBUFFER* buffer)
{
    VNADeviceData& d = *m_data;
    m_lastResult = false;
    if (!buffer)
        return false;
    if (d.handle == -1)
        OpenDevice();
    if (d.kitMode) {
        if (!d.activeKit->hasBulkIn()) {
            d.bytesReturned = sizeof buffer->bytes;
            return false;
        }
        const int n = d.activeKit->bulkIn(buffer->bytes, int(sizeof buffer->bytes));
        if (n == corvane::usb::kUsbErrorNoDevice)
            LoseDevice();
        // An error code is negative and counts as 0 bytes; an empty packet (n = 0) is a success.
        d.bytesReturned = n > 0 ? uint32_t(n) : 0;
        m_lastResult = n >= 0;
        return m_lastResult;
    }
    d.readPipe = 1;
    if (!d.ezusb)
        return false;
    corvane::Bytes pipe;
    // The pipe number travels as the request's input, four bytes little-endian: 01 00 00 00 for
    // pipe 1.
    corvane::write_u32le(pipe, d.readPipe);
    uint32_t returned = 0;
    m_lastResult = d.ezusb->ioControl(corvane::usb::kIoctlBulkRead, pipe, buffer->bytes, sizeof buffer->bytes, &returned);
    // Clamped so that the reported count never exceeds the caller's buffer.
    d.bytesReturned = std::min<uint32_t>(returned, sizeof buffer->bytes);
    // Asked after the result is stored and before `d.ezusb` is released; LoseDevice changes
    // neither `m_lastResult` nor `bytesReturned`.
    if (d.ezusb->gone())
        LoseDevice();
    return m_lastResult;
}

bool VNADevice::Write(const _VNA_TXBUFFER* buffer, int length)
{
    VNADeviceData& d = *m_data;
    m_lastResult = false;
    // The length is the caller's claim about its buffer: never read past a _VNA_TXBUFFER.
    if (!buffer || length < 0 || length > int(sizeof buffer->bytes))
        return false;
    if (d.handle == -1)
        OpenDevice();
    if (d.kitMode) {
        if (!d.activeKit->hasBulkOut())
            return false;
        const int n = d.activeKit->bulkOut(buffer->bytes, length);
        if (n == corvane::usb::kUsbErrorNoDevice)
            LoseDevice();
        if (n >= 0)
            d.bytesReturned = uint32_t(n);
        // A short write is a failure: 6 of 8 bytes gives false, with `bytesReturned` at 6.
        m_lastResult = n == length;
        return m_lastResult;
    }
    d.writePipe = 0;
    if (!d.ezusb)
        return false;
    corvane::Bytes pipe;
    corvane::write_u32le(pipe, d.writePipe);
    uint8_t packet[sizeof buffer->bytes];
    // ioControl takes a writable buffer, so the caller's const bytes are copied. The length check
    // above keeps the copy within `packet`.
    std::memcpy(packet, buffer->bytes, size_t(length));
    uint32_t returned = 0;
    m_lastResult = d.ezusb->ioControl(corvane::usb::kIoctlBulkWrite, pipe, packet, uint32_t(length), &returned) &&
                   returned == uint32_t(length);
    d.bytesReturned = returned;
    if (d.ezusb->gone())
        LoseDevice();
    return m_lastResult;
}

bool VNADevice::SendCpuReset(bool hold)
{
    VNADeviceData& d = *m_data;
    // The kit route calls reset() for Start and Stop alike, without using `hold`. It returns true
    // either way and leaves the outcome in `m_lastResult`.
    if (d.kitMode) {
        m_lastResult = d.activeKit->reset();
        return true;
    }
    OpenDevice();
    m_lastResult = false;
    if (d.kitMode) {
        m_lastResult = d.activeKit->reset();
        CloseDevice();
        return true;
    }
    if (d.ezusb) {
        // CPUCS of the older EZ-USB first (its status discarded, as the loader driver does), then
        // that of the FX2, which is what these boards carry (FX2 TRM 15.5).
        corvane::usb::EzVendorRequest block{FX2_REQ_RAM_WRITE, EZUSB_CPUCS, 0, 1, 0, uint8_t(hold ? 1 : 0)};
        uint32_t returned = 0;
        d.ezusb->ioControl(corvane::usb::kIoctlVendorRequest, corvane::usb::encodeVendorRequest(block), nullptr, 0,
                           &returned);
        // Just the register address changes; the data byte, 1 to hold and 0 to run, is the same
        // for both requests.
        block.value = FX2_CPUCS;
        m_lastResult = d.ezusb->ioControl(corvane::usb::kIoctlVendorRequest, corvane::usb::encodeVendorRequest(block),
                                          nullptr, 0, &returned);
        if (d.ezusb->gone()) {
            LoseDevice();
            return false;
        }
    }
    CloseDevice();
    return m_lastResult;
}

bool VNADevice::Start() { return SendCpuReset(false); }

bool VNADevice::Stop() { return SendCpuReset(true); }

int VNADevice::GetDeviceId()
{
    const VNADeviceData& d = *m_data;
    if (d.kitMode && d.activeKit->isOpen())
        return d.activeKit->bcdDevice();
    // Offset 12 of a USB device descriptor is bcdDevice, little-endian. Without an open kit this
    // is the value that Init last stored.
    return corvane::read_u16le(d.deviceDescriptor, 12);
}

// The low byte of the id is kept: 0x0104 gives 0x1904.
int VNADevice::GetVersions() { return 0x1900 + (GetDeviceId() & 0xFF); }

const wchar_t* VNADevice::GetSerialNumber()
{
    VNADeviceData& d = *m_data;
    if (!d.kitMode)
        return nullptr;
    // The text is kept in `m_data` because the caller gets a bare pointer into it; a later call
    // may invalidate that pointer.
    d.serialNumber = d.activeKit->serialNumber();
    return d.serialNumber.c_str();
}

int VNADevice::get_BytesReturned() { return static_cast<int>(m_data->bytesReturned); }

int VNADevice::get_Instance() { return m_data->instance; }

bool VNADevice::set_Instance(int n)
{
    // The unsigned cast turns negative numbers into large ones, so one comparison refuses both
    // ends.
    if (static_cast<unsigned>(n) > 9)
        return false;
    m_data->instance = n;
    // Drops the current handle, so that the next Read or Write searches with the new number.
    CloseDevice();
    return true;
}

int VNADevice::get_State() { return m_state; }
