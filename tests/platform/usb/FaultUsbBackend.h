#pragma once
// A scripted USB back end for the layer's tests: boards with chosen identities, descriptors and
// endpoints, queued bulk IN replies, recorded OUT packets and control requests, and faults injected
// into the next transfers (board gone, short transfer, stall, time-out). One test thread.

#include "platform/base/ByteOrder.h"
#include "platform/usb/UsbBackend.h"
#include "platform/usb/UsbDescriptors.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace corvane::usb::test {

enum class Fault { DeviceGone, Short, Stall, Timeout };

struct FakeBoard {
    std::string location;
    uint16_t vendorId = 0x0547;
    uint16_t productId = 0x1005;
    uint16_t bcdDevice = 0x0022;
    std::wstring manufacturer = L"Cypress";
    std::wstring product = L"Brek VNA";
    std::wstring serialNumber;
    std::vector<UsbEndpointInfo> endpoints = {{0x02, 0x02, 512, 0}, {0x86, 0x02, 512, 0}};

    struct Setup {
        uint8_t requestType;
        uint8_t request;
        uint16_t value;
        uint16_t index;
        Bytes data;
    };
    std::deque<Bytes> replies;   // bulk IN answers in order; none left: time-out
    std::vector<Bytes> written;  // bulk OUT packets, with their endpoint first
    std::vector<Setup> requests; // control requests other than GET_DESCRIPTOR
    std::deque<Fault> faults;    // consumed by the next transfers, one each
    // The control request at this position of `requests` stalls (it is recorded all the same).
    std::optional<size_t> stallRequest;
    bool openFails = false;
    bool gone = false;
    int resets = 0;

    Bytes deviceDescriptor() const;
    Bytes configDescriptor() const;
};

class FaultUsbBackend final : public UsbBackend {
public:
    // Adds a board at the end of the bus order; the location defaults to its position.
    std::shared_ptr<FakeBoard> add(FakeBoard board = {});
    // A device that is no interface board (a hub, a mouse).
    void addForeign(uint16_t vendorId, uint16_t productId);

    std::vector<UsbDeviceInfo> devices() override;
    std::unique_ptr<UsbConnection> open(const UsbDeviceInfo& device, int* status) override;

private:
    std::vector<std::shared_ptr<FakeBoard>> m_boards;
};

} // namespace corvane::usb::test
