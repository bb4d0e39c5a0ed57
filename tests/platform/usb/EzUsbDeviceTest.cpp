/*
 * Drives the numbered control codes of an EZ-USB device against a simulated bus that holds a
 * foreign hub and two boards. Each test opens a board by its instance name, sends input and output
 * blocks through ioControl, and then looks at two sides: the bytes and count returned to the
 * caller, and the transfers the fake board recorded. Bulk replies and faults are queued on the
 * board before the call that is to meet them.
 */
#include "platform/usb/EzUsbDevice.h"
#include "tests/platform/usb/FaultUsbBackend.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::usb;
using namespace corvane::usb::test;

namespace {

class EzUsbDeviceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the hub comes first to show that it is skipped, and the two boards
        // added after it become instances 0 and 1.
        bus.addForeign(0x1D6B, 0x0002);
        FakeBoard boot;
        boot.productId = 0x1004;
        boot.product.clear();
        bootBoard = bus.add(boot);
        vnaBoard = bus.add({});
    }

    bool call(EzUsbDevice& device, uint32_t code, const Bytes& input, uint8_t* output, uint32_t size)
    {
        // The preset value makes it visible whether a call set the count itself, for instance to 0
        // on failure.
        returned = 0xFFFF;
        return device.ioControl(code, input, output, size, &returned);
    }

    // Pipe numbers travel as four bytes, low byte first: pipe 1 is 01 00 00 00.
    static Bytes pipe(uint32_t n)
    {
        Bytes b;
        write_u32le(b, n);
        return b;
    }

    FaultUsbBackend bus;
    std::shared_ptr<FakeBoard> bootBoard;
    std::shared_ptr<FakeBoard> vnaBoard;
    uint32_t returned = 0;
};

} // namespace

TEST_F(EzUsbDeviceTest, InstanceNamesMapOntoTheNthBoard)
{
    struct Case {
        const char* name;
        int instance;
    };
    // The number is a single digit, the device prefix is optional, and the name must match in
    // case.
    const Case cases[] = {{"\\\\.\\ezusb-0", 0}, {"ezusb-1", 1}, {"\\\\.\\ezusb-9", 9}, {"ezusb-", -1},
                          {"ezusb-10", -1},      {"ezusb-a", -1}, {"\\\\.\\EZUSB-0", -1}, {"/dev/ezusb-0", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(EzUsbDevice::instanceOf(c.name), c.instance) << c.name;

    int status = 0;
    auto first = EzUsbDevice::open("\\\\.\\ezusb-0", bus, &status);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->device().productId(), 0x1004); // the hub is no board and takes no number
    auto second = EzUsbDevice::open("ezusb-1", bus);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->device().productId(), 0x1005);
    // Two boards match, so index 2 lies past the end and the status says that nothing was found.
    EXPECT_FALSE(EzUsbDevice::open("ezusb-2", bus, &status));
    EXPECT_EQ(status, kUsbErrorNotFound);
}

TEST_F(EzUsbDeviceTest, DescriptorVersionAndPipeInfoCalls)
{
    auto device = EzUsbDevice::open("ezusb-1", bus);
    ASSERT_TRUE(device);
    uint8_t descriptor[18] = {};
    ASSERT_TRUE(call(*device, kIoctlGetDeviceDescriptor, {}, descriptor, sizeof descriptor));
    EXPECT_EQ(returned, 18u);
    // The vendor id sits at offset 8 of a device descriptor, low byte first.
    EXPECT_EQ(read_u16le(descriptor, 8), 0x0547);
    uint8_t version[6] = {};
    ASSERT_TRUE(call(*device, kIoctlGetDriverVersion, {}, version, sizeof version));
    // The fake reports 0x01020003, which comes out as three 16-bit numbers: 1, 2 and 3. A buffer
    // of 5 bytes can't hold them, and the call fails rather than cutting the answer.
    EXPECT_EQ(Bytes(version, version + 6), (Bytes{1, 0, 2, 0, 3, 0}));
    EXPECT_FALSE(call(*device, kIoctlGetDriverVersion, {}, version, 5));
    uint8_t config[9] = {};
    // A buffer of nine bytes takes just the head of the longer configuration, and that counts as
    // success.
    ASSERT_TRUE(call(*device, kIoctlGetConfigDescriptor, {}, config, sizeof config));
    EXPECT_EQ(returned, 9u);

    uint8_t info[1024] = {};
    ASSERT_TRUE(call(*device, kIoctlGetPipeInfo, {}, info, sizeof info));
    // The pipe count is at offset 12 and the entries begin at 16, each 20 bytes long with its
    // endpoint address at offset 2. The second address is therefore at 36 + 2.
    EXPECT_EQ(read_u32le(info, 12), 2u);
    EXPECT_EQ(info[16 + 2], 0x02); // pipe 0
    EXPECT_EQ(info[36 + 2], 0x86); // pipe 1

    uint8_t text[4] = {};
    // The input holds the string index and the language as two 16-bit numbers. Four bytes of the
    // text are fetched although its first byte says 18, and an input without the language is
    // refused.
    ASSERT_TRUE(call(*device, kIoctlGetStringDescriptor, {2, 0, 0x1B, 0}, text, sizeof text));
    EXPECT_EQ(text[0], 18); // the head tells the whole length
    EXPECT_FALSE(call(*device, kIoctlGetStringDescriptor, {2, 0}, text, sizeof text));
    EXPECT_FALSE(call(*device, 0x222FFF, {}, text, sizeof text));
    EXPECT_EQ(device->lastStatus(), kUsbErrorNotSupported);
}

TEST_F(EzUsbDeviceTest, BulkPipesByNumber)
{
    auto device = EzUsbDevice::open("ezusb-1", bus);
    ASSERT_TRUE(device);
    uint8_t packet[8] = {0x5A, 0x08, 0, 0, 0, 0, 3, 0};
    ASSERT_TRUE(call(*device, kIoctlBulkWrite, pipe(0), packet, sizeof packet));
    EXPECT_EQ(returned, 8u);
    ASSERT_EQ(vnaBoard->written.size(), 1u);
    // The fake puts the endpoint address before the recorded data, so this shows pipe 0 leading to
    // endpoint 0x02.
    EXPECT_EQ(vnaBoard->written[0][0], 0x02);

    // The reply must be queued first, because the fake answers a read with a timeout when it has
    // none.
    vnaBoard->replies.push_back({0x5A, 0x00, 0x03, 0x00, 0x00});
    uint8_t reply[255] = {};
    ASSERT_TRUE(call(*device, kIoctlBulkRead, pipe(1), reply, sizeof reply));
    EXPECT_EQ(returned, 5u);
    EXPECT_EQ(reply[2], 3);

    // Wrong direction, unknown pipe, missing pipe number.
    EXPECT_FALSE(call(*device, kIoctlBulkRead, pipe(0), reply, sizeof reply));
    EXPECT_FALSE(call(*device, kIoctlBulkWrite, pipe(1), packet, sizeof packet));
    EXPECT_FALSE(call(*device, kIoctlBulkRead, pipe(7), reply, sizeof reply));
    EXPECT_FALSE(call(*device, kIoctlBulkRead, {1, 0}, reply, sizeof reply));
    EXPECT_EQ(returned, 0u);

    // The fault is taken by the next bulk transfer, which also marks the board as gone. The device
    // must pass on the status and remember the loss.
    vnaBoard->faults = {Fault::DeviceGone};
    EXPECT_FALSE(call(*device, kIoctlBulkRead, pipe(1), reply, sizeof reply));
    EXPECT_EQ(device->lastStatus(), kUsbErrorNoDevice);
    EXPECT_TRUE(device->gone());
}

TEST_F(EzUsbDeviceTest, VendorRequestsAndAnchorDownload)
{
    auto device = EzUsbDevice::open("ezusb-0", bus);
    ASSERT_TRUE(device);
    ASSERT_TRUE(call(*device, kIoctlVendorRequest, encodeVendorRequest({0xA0, 0xE600, 0, 1, 0, 1}), nullptr, 0));
    ASSERT_EQ(bootBoard->requests.size(), 1u);
    const FakeBoard::Setup& hold = bootBoard->requests[0];
    // 0x40 is a vendor request to the device, going from host to board.
    EXPECT_EQ(hold.requestType, 0x40);
    EXPECT_EQ(hold.request, 0xA0);
    EXPECT_EQ(hold.value, 0xE600);
    EXPECT_EQ(hold.data, Bytes{1});
    // The block has room for one data byte only.
    EXPECT_FALSE(call(*device, kIoctlVendorRequest, encodeVendorRequest({0xA0, 0xE600, 0, 2, 0, 1}), nullptr, 0));

    uint8_t eeprom[12] = {};
    // Direction 1 and type 2 combine to 0x80 + 0x40, which is the request type 0xC0 expected
    // below.
    ASSERT_TRUE(call(*device, kIoctlVendorOrClassRequest, encodeVendorOrClassRequest({1, 2, 0, 0xA2, 0, 0xBEEF}),
                     eeprom, sizeof eeprom));
    EXPECT_EQ(returned, 12u);
    EXPECT_EQ(bootBoard->requests.back().requestType, 0xC0);
    EXPECT_EQ(bootBoard->requests.back().index, 0xBEEF);

    // 5008 bytes at 0x0100 go down in address order, no request longer than 4096 bytes.
    std::vector<uint8_t> image(5008);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7);
    bootBoard->requests.clear();
    // The input is the start address, low byte first, so 00 01 means 0x0100. The image splits into
    // 4096 and 912 bytes, and the second request starts at 0x1100.
    ASSERT_TRUE(call(*device, kIoctlAnchorDownload, {0x00, 0x01}, image.data(), uint32_t(image.size())));
    EXPECT_EQ(returned, 5008u);
    ASSERT_EQ(bootBoard->requests.size(), 2u);
    EXPECT_EQ(bootBoard->requests[0].value, 0x0100);
    EXPECT_EQ(bootBoard->requests[0].data.size(), 4096u);
    EXPECT_EQ(bootBoard->requests[1].value, 0x0100 + 4096);
    EXPECT_EQ(bootBoard->requests[1].data, Bytes(image.begin() + 4096, image.end()));
    // An image that would run past 0xFFFF is refused before anything is sent.
    bootBoard->requests.clear();
    // The start is 0xFFF8, which leaves room for 8 bytes, and 16 would end beyond the 16-bit
    // address range.
    EXPECT_FALSE(call(*device, kIoctlAnchorDownload, {0xF8, 0xFF}, image.data(), 16));
    EXPECT_TRUE(bootBoard->requests.empty());
}
