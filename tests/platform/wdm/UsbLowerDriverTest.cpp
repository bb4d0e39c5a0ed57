// The USB lower driver: URBs as control transfers on an emulated chip, and the statuses of the
// USB layer's failures.

#include "tests/platform/usb/FaultUsbBackend.h"

#include "platform/usb/SimUsbBackend.h"
#include "platform/usb/UsbStatus.h"
#include "platform/wdm/KernelEvent.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/Urb.h"
#include "platform/wdm/UsbLowerDriver.h"
#include "sim/fx2/Fx2Chip.h"

#include <gtest/gtest.h>

#include <deque>

using namespace corvane;
using namespace corvane::wdm;

namespace {

// Sends one URB and waits for nothing: the event, the status block and the IRP live on this stack
// frame, so the driver must complete the request before callDriver returns. The returned status
// has to equal the one left in the status block, and the caller compares that single value.
NtStatus submit(DeviceObject& device, void* urb)
{
    KernelEvent done;
    IoStatusBlock status;
    PoolPtr<Irp> irp = buildInternalDeviceControl(PoolAllocator::system(), kIoctlInternalSubmitUrb, device, urb, &done, &status);
    const NtStatus returned = callDriver(device, *irp);
    EXPECT_TRUE(done.isSet()) << "the lower driver completes before it returns";
    EXPECT_EQ(returned, status.status);
    return returned;
}

// Builds a well-formed vendor request, so that a test can spoil one field afterwards. Flags of 0
// leave out the direction-in bit, which makes it a write. The URB holds only the data pointer, so
// the caller's array must outlive it.
ControlVendorRequestUrb vendor(uint8_t request, uint16_t value, uint8_t* data, uint32_t length, uint32_t flags = 0)
{
    ControlVendorRequestUrb urb;
    urb.header = {sizeof(urb), kUrbFunctionVendorDevice, 0};
    urb.transferFlags = flags;
    urb.transferBuffer = data;
    urb.transferBufferLength = length;
    urb.request = request;
    urb.value = value;
    return urb;
}

// The chip is declared before the backend that lists it, and the backend before the driver built
// on it. Members are destroyed in reverse, so the users go first.
class UsbLowerDriverSim : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The chip is powered before the backend is asked for its devices, as the device object is
        // made from the first entry of that list.
        chip->powerOn();
        pdo = lower.createPhysicalDevice(bus.devices().at(0));
        ASSERT_TRUE(pdo);
    }
    // Runs before the members are destroyed, so the driver and the bus still exist while the
    // device object is deleted.
    void TearDown() override { deleteDevice(pdo); }

    std::shared_ptr<sim::Fx2Chip> chip = std::make_shared<sim::Fx2Chip>();
    usb::SimUsbBackend bus{[this] { return std::vector{chip}; }};
    UsbLowerDriver lower{bus};
    DeviceObject* pdo = nullptr;
};

} // namespace

// The steps depend on their order: the first submit needs a device that is not started, the read
// needs the bytes of the write, and the unplug ends all transfers.
TEST_F(UsbLowerDriverSim, VendorDescriptorAndConfigurationUrbs)
{
    uint8_t data[4] = {0x11, 0x22, 0x33, 0x44};
    auto write = vendor(0xA0, 0x1000, data, 4);
    EXPECT_EQ(submit(*pdo, &write), kStatusDeviceNotConnected) << "not started: no connection yet";
    ASSERT_EQ(sendPnpRequest(PoolAllocator::system(), *pdo, kPnpStartDevice), kStatusSuccess);

    EXPECT_EQ(submit(*pdo, &write), kStatusSuccess);
    uint8_t ram[4] = {};
    // Reads the chip's memory directly, past the driver, so a success status alone does not
    // satisfy the test.
    chip->readRam(0x1000, ram, 4);
    EXPECT_EQ(std::vector<uint8_t>(ram, ram + 4), std::vector<uint8_t>(data, data + 4));

    uint8_t back[8] = {};
    // Asks for 8 bytes where only 4 were written, all of which the memory can supply, so the
    // length stays 8. back[3] is address 0x1003, the last byte written above.
    auto read = vendor(0xA0, 0x1000, back, 8, kUrbTransferDirectionIn | kUrbTransferShortOk);
    EXPECT_EQ(submit(*pdo, &read), kStatusSuccess);
    EXPECT_EQ(read.transferBufferLength, 8u);
    EXPECT_EQ(back[3], 0x44);

    uint8_t descriptor[64] = {};
    DescriptorRequestUrb get;
    get.header = {sizeof(get), kUrbFunctionGetDescriptorFromDevice, 0};
    // Type 1 is the device descriptor, 18 bytes long in the USB standard. The driver writes the
    // count received over the requested 64. The vendor id is at offset 8 and the product id at
    // offset 10, both little-endian.
    get.descriptorType = 1;
    get.transferBuffer = descriptor;
    get.transferBufferLength = sizeof(descriptor);
    EXPECT_EQ(submit(*pdo, &get), kStatusSuccess);
    EXPECT_EQ(get.transferBufferLength, 18u) << "a shorter descriptor than the buffer is accepted";
    EXPECT_EQ(read_u16le(descriptor, 8), 0x04B4);
    EXPECT_EQ(read_u16le(descriptor, 10), 0x8613);

    SelectConfigurationUrb select;
    select.header = {sizeof(select), kUrbFunctionSelectConfiguration, 0};
    select.configurationValue = 1;
    EXPECT_EQ(submit(*pdo, &select), kStatusSuccess);

    // The device object outlives the chip's connection. The same write now fails, and the URB
    // header keeps the USB layer's own code beside the driver status.
    chip->unplug();
    EXPECT_EQ(submit(*pdo, &write), kStatusDeviceNotConnected);
    EXPECT_EQ(write.header.usbStatus, usb::kUsbErrorNoDevice);
}

TEST_F(UsbLowerDriverSim, MalformedRequestsAreRefused)
{
    // Start comes first, because a device that is not started answers kStatusDeviceNotConnected
    // and would hide the refusals tested here.
    ASSERT_EQ(sendPnpRequest(PoolAllocator::system(), *pdo, kPnpStartDevice), kStatusSuccess);
    uint8_t byte = 0;
    auto truncated = vendor(0xA0, 0xE600, &byte, 1);
    truncated.header.length = sizeof(UrbHeader); // a header that claims a smaller block
    EXPECT_EQ(submit(*pdo, &truncated), kStatusInvalidParameter);
    auto noBuffer = vendor(0xA0, 0xE600, nullptr, 1);
    EXPECT_EQ(submit(*pdo, &noBuffer), kStatusInvalidParameter);
    // 0x10000 is one more than the 16-bit length field of a control transfer can hold. Only one
    // byte stands behind the pointer, so the refusal must come before the buffer is used.
    auto tooLong = vendor(0xA0, 0, &byte, 0x10000);
    EXPECT_EQ(submit(*pdo, &tooLong), kStatusInvalidParameter);
    // The length is right for a bare header, which leaves the function code as the reason for the
    // refusal.
    UrbHeader unknown{sizeof(UrbHeader), 0x0042, 0};
    EXPECT_EQ(submit(*pdo, &unknown), kStatusNotSupported);

    KernelEvent done;
    IoStatusBlock status;
    // Built by hand because submit() fixes the control code. The code is refused although the URB
    // pointer is null.
    PoolPtr<Irp> other = buildInternalDeviceControl(PoolAllocator::system(), 0x220007, *pdo, nullptr, &done, &status);
    EXPECT_EQ(callDriver(*pdo, *other), kStatusInvalidDeviceRequest);
}

namespace {

// Control transfers other than descriptor reads answer from a queue of USB layer results.
class ControlFaultBackend final : public usb::UsbBackend {
public:
    std::vector<usb::UsbDeviceInfo> devices() override { return m_fake.devices(); }
    // Wraps the fake's connection so that control() can be scripted. A failed open stays null,
    // with the status as the fake left it.
    std::unique_ptr<usb::UsbConnection> open(const usb::UsbDeviceInfo& device, int* status) override
    {
        auto inner = m_fake.open(device, status);
        return inner ? std::make_unique<Connection>(std::move(inner), results) : nullptr;
    }

    usb::test::FaultUsbBackend m_fake;
    // Shared with the connections, so a test can queue results after the driver has opened the
    // device.
    std::shared_ptr<std::deque<int>> results = std::make_shared<std::deque<int>>();

private:
    struct Connection final : usb::UsbConnection {
        Connection(std::unique_ptr<usb::UsbConnection> inner, std::shared_ptr<std::deque<int>> results)
            : inner(std::move(inner)), results(std::move(results))
        {
        }
        int control(uint8_t type, uint8_t request, uint16_t value, uint16_t index, uint8_t* data, uint16_t length,
                    unsigned timeoutMs) override
        {
            // Request 6 is GET_DESCRIPTOR. It goes to the fake without using up a queued result,
            // so descriptor reads cannot shift the script. An empty queue also falls through to
            // the fake.
            if (request == 6 || results->empty())
                return inner->control(type, request, value, index, data, length, timeoutMs);
            // A scripted result leaves the data buffer untouched; just the return value reaches
            // the driver.
            const int result = results->front();
            results->pop_front();
            return result;
        }
        int bulk(uint8_t endpoint, uint8_t* data, int length, unsigned timeoutMs) override
        {
            return inner->bulk(endpoint, data, length, timeoutMs);
        }
        int resetPort() override { return inner->resetPort(); }
        uint32_t driverVersion() const override { return inner->driverVersion(); }

        std::unique_ptr<usb::UsbConnection> inner;
        std::shared_ptr<std::deque<int>> results;
    };
};

} // namespace

TEST(UsbLowerDriver, UsbFailuresBecomeDriverStatuses)
{
    ControlFaultBackend bus;
    bus.m_fake.add();
    UsbLowerDriver lower(bus);
    DeviceObject* pdo = lower.createPhysicalDevice(bus.devices().at(0));
    ASSERT_EQ(sendPnpRequest(PoolAllocator::system(), *pdo, kPnpStartDevice), kStatusSuccess);

    // A result is either an error code or a byte count. The requests ask for 4 bytes, so a count
    // of 2 is a short transfer, and kUrbTransferShortOk decides whether it succeeds.
    const struct {
        int usbResult;
        uint32_t flags;
        NtStatus expected;
    } cases[] = {
        {usb::kUsbErrorPipe, 0, kStatusUnsuccessful},
        {usb::kUsbErrorTimeout, 0, kStatusIoTimeout},
        {usb::kUsbErrorOverflow, kUrbTransferDirectionIn, kStatusDeviceDataError},
        {2, kUrbTransferDirectionIn, kStatusDeviceDataError}, // short, not accepted
        {2, kUrbTransferDirectionIn | kUrbTransferShortOk, kStatusSuccess},
        {usb::kUsbErrorNoDevice, 0, kStatusDeviceNotConnected},
    };
    for (const auto& c : cases) {
        // One result is queued for one request. 0xA3 is not a descriptor read, so the transfer
        // takes the result and leaves the queue empty for the next case.
        bus.results->push_back(c.usbResult);
        uint8_t data[4] = {};
        auto urb = vendor(0xA3, 0x2000, data, 4, c.flags);
        EXPECT_EQ(submit(*pdo, &urb), c.expected) << "usb result " << c.usbResult << ", flags " << c.flags;
    }
    EXPECT_EQ(sendPnpRequest(PoolAllocator::system(), *pdo, kPnpRemoveDevice), kStatusSuccess);
    deleteDevice(pdo);

    usb::test::FakeBoard unopenableBoard;
    unopenableBoard.location = "gone";
    unopenableBoard.openFails = true;
    bus.m_fake.add(unopenableBoard);
    // The first board is still listed at index 0, so the new one is at index 1. Its device object
    // is created without trouble, and the failure shows at start.
    DeviceObject* unopenable = lower.createPhysicalDevice(bus.devices().at(1));
    EXPECT_FALSE(ntSuccess(sendPnpRequest(PoolAllocator::system(), *unopenable, kPnpStartDevice)))
        << "a board that cannot be opened fails its start";
    deleteDevice(unopenable);
}
