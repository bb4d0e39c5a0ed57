/*
 * Drives the device object over a scripted bus, from listing and opening to descriptors, bulk
 * transfers and failures. A test adds boards first, since the object may open one as it is
 * created, and keeps the returned pointer to queue replies and faults or inspect what was sent.
 * The object turns each outcome into a byte count or a negative status. Losing the board also
 * closes the object, whereas a stall or time-out leaves it open.
 */
#include "platform/usb/UsbDeviceObject.h"
#include "tests/platform/usb/FaultUsbBackend.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::usb;
using namespace corvane::usb::test;

namespace {

// The vendor ID, strings and endpoints keep the FakeBoard defaults, so a test spells out only what
// it depends on.
FakeBoard board(uint16_t productId, std::wstring serial = L"")
{
    FakeBoard b;
    b.productId = productId;
    b.serialNumber = std::move(serial);
    return b;
}

} // namespace

TEST(UsbDeviceObject, ListsOnlyItsClassAndOpensByIndex)
{
    FaultUsbBackend bus;
    bus.addForeign(0x1D6B, 0x0002);   // a root hub
    bus.add(board(0x1004));           // a board in its boot identity: CyUSB default class
    bus.add(board(0x1005, L"A1"));
    bus.addForeign(0x04B4, 0x1005);   // right product, wrong vendor
    bus.add(board(0x100B, L"B2"));

    // Indexes count matching boards only, in bus order: 0x1005 is 0 and 0x100B is 1, although they
    // stand third and fifth on the bus.
    UsbDeviceObject vna(UsbInterfaceClass::BrekVna, true, bus);
    EXPECT_EQ(vna.deviceCount(), 2);
    ASSERT_TRUE(vna.isOpen()); // opened its first device at creation
    EXPECT_EQ(vna.serialNumber(), L"A1");
    EXPECT_EQ(vna.product(), L"Brek VNA");
    EXPECT_EQ(vna.manufacturer(), L"Cypress");
    const int first = vna.handle();
    EXPECT_NE(first, -1);

    ASSERT_TRUE(vna.open(1));
    EXPECT_EQ(vna.productId(), 0x100B);
    EXPECT_EQ(vna.serialNumber(), L"B2");
    EXPECT_NE(vna.handle(), first);
    // A failed open does not fall back to the board that was open before: the handle returns to -1
    // and the identity fields read 0.
    EXPECT_FALSE(vna.open(2));
    EXPECT_EQ(vna.handle(), -1);
    EXPECT_EQ(vna.bcdDevice(), 0);

    // With false as the second argument the object lists its boards but opens none until asked.
    UsbDeviceObject boot(UsbInterfaceClass::CyUsbDefault, false, bus);
    EXPECT_EQ(boot.deviceCount(), 1);
    EXPECT_FALSE(boot.isOpen());
    UsbDeviceObject generic(UsbInterfaceClass::Generic, true, bus);
    EXPECT_EQ(generic.deviceCount(), 0);
    EXPECT_FALSE(generic.isOpen());
}

TEST(UsbDeviceObject, DescriptorsAndEndpointsOfTheOpenBoard)
{
    FaultUsbBackend bus;
    bus.add(board(0x1005));
    UsbDeviceObject vna(UsbInterfaceClass::BrekVna, true, bus);
    uint8_t device[18] = {};
    ASSERT_EQ(vna.copyDeviceDescriptor(device, sizeof device), 18u);
    EXPECT_EQ(read_u16le(device, 12), 0x0022);
    uint8_t config[9] = {};
    // Nine bytes hold just the configuration header, yet its total length field still gives the
    // full 32, which tells a caller how large a buffer to bring.
    ASSERT_EQ(vna.copyConfigDescriptor(config, sizeof config), 9u);
    EXPECT_EQ(config[1], kDescriptorConfiguration);
    EXPECT_EQ(read_u16le(config, 2), 9 + 9 + 2 * 7);
    ASSERT_EQ(vna.endpoints().size(), 2u);
    EXPECT_TRUE(vna.hasBulkIn());
    EXPECT_TRUE(vna.hasBulkOut());
    EXPECT_EQ(vna.driverVersion(), 0x01020003u);

    uint8_t text[64] = {};
    // String 2 is the product name: a two-byte header and eight UTF-16 units make 18 bytes.
    const int n = vna.stringDescriptor(2, 0x0409, text);
    ASSERT_EQ(n, 2 + 2 * 8);
    EXPECT_EQ(decodeStringDescriptor(ByteView(text, size_t(n))), L"Brek VNA");
    // A buffer too small for the descriptor gets what fits, never more.
    uint8_t small[6] = {};
    EXPECT_EQ(vna.stringDescriptor(2, 0x0409, small), 6);
}

TEST(UsbDeviceObject, BulkTransfersOnTheFirstBulkEndpoints)
{
    FaultUsbBackend bus;
    FakeBoard b = board(0x1005);
    // An interrupt endpoint listed first must be passed over.
    b.endpoints.insert(b.endpoints.begin(), UsbEndpointInfo{0x81, 0x03, 64, 1});
    // The board is passed by value, so its endpoints are set beforehand; later changes go through
    // the returned pointer.
    auto fake = bus.add(b);
    fake->replies.push_back({0x55, 0x20, 0x00, 0x00, 0x01, 1, 2, 3, 4});
    UsbDeviceObject vna(UsbInterfaceClass::BrekVna, true, bus);

    const uint8_t packet[3] = {0x5A, 0x80, 0x21};
    EXPECT_EQ(vna.bulkOut(packet, 3), 3);
    ASSERT_EQ(fake->written.size(), 1u);
    // The fake puts the endpoint address in front of the recorded packet, while the count returned
    // above covers the three payload bytes alone.
    EXPECT_EQ(fake->written[0], (Bytes{0x02, 0x5A, 0x80, 0x21}));

    uint8_t reply[255] = {};
    EXPECT_EQ(vna.bulkIn(reply, sizeof reply), 9);
    EXPECT_EQ(reply[8], 4);
}

TEST(UsbDeviceObject, InjectedFaultsBecomeStatuses)
{
    FaultUsbBackend bus;
    auto fake = bus.add(board(0x1005));
    UsbDeviceObject vna(UsbInterfaceClass::BrekVna, true, bus);
    uint8_t reply[255] = {};

    fake->replies.push_back(Bytes(9, 0xAB));
    // Each transfer takes one fault from the front. The first read gets 4 of the 9 queued bytes,
    // the next two fail, and the fourth runs without a fault but finds no reply left.
    fake->faults = {Fault::Short, Fault::Stall, Fault::Timeout};
    EXPECT_EQ(vna.bulkIn(reply, sizeof reply), 4); // short read: the count says so
    EXPECT_EQ(vna.bulkIn(reply, sizeof reply), kUsbErrorPipe);
    EXPECT_EQ(vna.bulkIn(reply, sizeof reply), kUsbErrorTimeout);
    EXPECT_EQ(vna.bulkIn(reply, sizeof reply), kUsbErrorTimeout); // nothing queued
    EXPECT_TRUE(vna.isOpen());

    // A reply larger than the buffer is refused, not copied.
    fake->replies.push_back(Bytes(300, 0x11));
    reply[10] = 0;
    EXPECT_EQ(vna.bulkIn(reply, 10), kUsbErrorOverflow);

    const uint8_t packet[8] = {0x5A};
    fake->faults = {Fault::Short};
    EXPECT_EQ(vna.bulkOut(packet, 8), 7);

    // Kept for last because it closes the object. The loss is reported as no-device once; later
    // transfers return not-found, since nothing is open any more.
    fake->faults = {Fault::DeviceGone};
    EXPECT_EQ(vna.bulkOut(packet, 8), kUsbErrorNoDevice);
    EXPECT_FALSE(vna.isOpen()); // the object closed the vanished board
    EXPECT_EQ(vna.handle(), -1);
    EXPECT_EQ(vna.bulkIn(reply, sizeof reply), kUsbErrorNotFound);
    EXPECT_EQ(vna.deviceCount(), 0);
}

TEST(UsbDeviceObject, MissingEndpointsAndUnopenableBoards)
{
    FaultUsbBackend bus;
    FakeBoard bare = board(0x1005);
    bare.endpoints.clear();
    bus.add(bare);
    FakeBoard locked = board(0x1009);
    // This board is still listed and counted; only opening it fails.
    locked.openFails = true;
    bus.add(locked);

    UsbDeviceObject vna(UsbInterfaceClass::BrekVna, true, bus);
    ASSERT_TRUE(vna.isOpen());
    EXPECT_FALSE(vna.hasBulkIn());
    uint8_t reply[255];
    // Not-found also comes from an open board that lacks the endpoint, so this status alone does
    // not mean that the object is closed.
    EXPECT_EQ(vna.bulkIn(reply, sizeof reply), kUsbErrorNotFound);
    EXPECT_EQ(vna.bulkOut(reply, 1), kUsbErrorNotFound);
    EXPECT_TRUE(vna.reset());

    // The failed attempt gives up the first board too, which is why the reset that worked before
    // now has nothing to act on.
    EXPECT_FALSE(vna.open(1));
    EXPECT_FALSE(vna.reset()); // nothing open to reset
    EXPECT_EQ(vna.deviceCount(), 2);
}
