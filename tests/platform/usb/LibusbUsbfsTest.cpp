// The libusb back end against an emulated board on a usbfs test bed: discovery from sysfs,
// descriptors, claiming, control transfers (RAM writes and CPUCS through request 0xA0) and bulk
// transfers on the real firmware, all through libusb's own usbfs code.
#include "tests/platform/usb/UsbfsTestBed.h"

#include "platform/usb/LibusbBackend.h"
#include "platform/usb/UsbDeviceObject.h"
#include "sim/board/SimulatedBoard.h"
#include "skelder/firmware/include/fx2_boot.h"
#include "skelder/firmware/include/vna_protocol.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvane;
using namespace corvane::usb;
using corvane::usb::test::UsbfsTestBed;

namespace {

class LibusbOnUsbfs : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!UsbfsTestBed::available())
            GTEST_SKIP() << "needs the umockdev preload library (run under umockdev-wrapper)";
        bed = &UsbfsTestBed::instance();
        ASSERT_TRUE(LibusbBackend::instance().available());
    }
    void TearDown() override
    {
        if (bed)
            bed->unplug();
    }

    // The one board on the test bed's bus as the back end lists it.
    static std::vector<UsbDeviceInfo> boards()
    {
        std::vector<UsbDeviceInfo> found = LibusbBackend::instance().devices();
        std::erase_if(found, [](const UsbDeviceInfo& d) { return d.location.rfind("001-", 0) != 0; });
        return found;
    }

    static std::string joined(const std::vector<std::string>& lines)
    {
        std::string text;
        for (const std::string& l : lines)
            text += l + "\n";
        return text;
    }

    UsbfsTestBed* bed = nullptr;
};

} // namespace

TEST_F(LibusbOnUsbfs, BootBoardIsListedOpenedAndLoadedThroughRequestA0)
{
    auto chip = std::make_shared<sim::Fx2Chip>();
    chip->powerOn();
    bed->plug(chip);

    const std::vector<UsbDeviceInfo> listed = boards();
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].location, "001-001");
    EXPECT_EQ(listed[0].vendorId, 0x04B4);
    EXPECT_EQ(listed[0].productId, 0x8613);
    EXPECT_EQ(listed[0].bcdDevice, 0xA001);

    UsbDeviceObject boot(UsbInterfaceClass::CyUsbDefault, true, LibusbBackend::instance());
    ASSERT_TRUE(boot.isOpen()) << joined(bed->requests());
    uint8_t descriptor[18] = {}, expected[18] = {};
    ASSERT_EQ(boot.copyDeviceDescriptor(descriptor, sizeof descriptor), sizeof descriptor);
    ASSERT_EQ(chip->control(0x80, 6, 0x0100, 0, expected, sizeof expected, 100), 18);
    EXPECT_TRUE(std::equal(descriptor, descriptor + 18, expected));
    EXPECT_EQ(boot.vendorId(), 0x04B4);

    // A write of more than one packet and its read-back, then the CPU released and held again.
    std::vector<uint8_t> image(1000);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = uint8_t(i * 7 + 3);
    ASSERT_EQ(boot.control(0x40, FX2_REQ_RAM_WRITE, 0x0100, 0, image.data(), uint16_t(image.size())), int(image.size()));
    std::vector<uint8_t> ram(image.size());
    chip->readRam(0x0100, ram.data(), ram.size());
    EXPECT_EQ(ram, image);
    std::vector<uint8_t> back(image.size());
    ASSERT_EQ(boot.control(0xC0, FX2_REQ_RAM_WRITE, 0x0100, 0, back.data(), uint16_t(back.size())), int(back.size()));
    EXPECT_EQ(back, image);

    uint8_t run = 0, hold = FX2_CPUCS_RESET;
    ASSERT_TRUE(chip->cpuHeld());
    ASSERT_EQ(boot.control(0x40, FX2_REQ_RAM_WRITE, FX2_CPUCS, 0, &run, 1), 1);
    EXPECT_FALSE(chip->cpuHeld());
    ASSERT_EQ(boot.control(0x40, FX2_REQ_RAM_WRITE, FX2_CPUCS, 0, &hold, 1), 1);
    EXPECT_TRUE(chip->cpuHeld());

    // With the 8051 held nothing arms the endpoint: the URB is still pending when libusb's
    // time-out discards it.
    int status = 0;
    const std::unique_ptr<UsbConnection> connection = LibusbBackend::instance().open(listed[0], &status);
    ASSERT_TRUE(connection) << status;
    uint8_t packet[64];
    EXPECT_EQ(connection->bulk(0x86, packet, sizeof packet, 20), kUsbErrorTimeout);

    const std::string seen = joined(bed->requests());
    EXPECT_NE(seen.find("DISCONNECT_CLAIM 0\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("SUBMITURB control 40 a0 e600\n"), std::string::npos) << seen;
}

TEST_F(LibusbOnUsbfs, FirmwareAnswersBulkPacketsAndAGoneBoardSaysSo)
{
    sim::SimDescription description;
    std::string error;
    ASSERT_TRUE(sim::parseSimDescription("through", &description, &error)) << error;
    sim::SimulatedBoard board(description);
    ASSERT_TRUE(board.waitForFirmware());
    bed->plug(board.chip());

    UsbDeviceObject vna(UsbInterfaceClass::BrekVna, true, LibusbBackend::instance());
    ASSERT_TRUE(vna.isOpen()) << joined(bed->requests());
    EXPECT_EQ(vna.vendorId(), VNA_USB_VENDOR);
    EXPECT_EQ(vna.productId(), VNA_USB_PRODUCT);
    EXPECT_TRUE(vna.hasBulkIn());
    EXPECT_TRUE(vna.hasBulkOut());

    // One point with two readings of both converters, the reply held until they are complete.
    uint8_t packet[VNA_POINT_LEN_PAIR] = {VNA_CMD_POINT};
    packet[VNA_POINT_FLAGS] = VNA_PF_LOAD | VNA_PF_SETTLE_US | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD;
    packet[VNA_POINT_SETTLE] = 10;
    packet[VNA_POINT_COUNT] = 2;
    packet[VNA_POINT_MODE] = VNA_MODE_BOTH | 0x01;
    packet[VNA_POINT_DDS2 + 1] = 0x22;
    ASSERT_EQ(vna.bulkOut(packet, sizeof packet), int(sizeof packet));
    uint8_t reply[VNA_REPLY_MAX_LEN] = {};
    int n = 0;
    for (int i = 0; i < 50 && !(reply[VNA_REPLY_STATUS] & VNA_ST_READINGS); ++i)
        ASSERT_GT(n = vna.bulkIn(reply, sizeof reply), 0) << joined(board.packetLog());
    ASSERT_TRUE(reply[VNA_REPLY_STATUS] & VNA_ST_READINGS) << joined(board.packetLog());
    EXPECT_EQ(reply[VNA_REPLY_COMMAND], VNA_CMD_POINT);
    EXPECT_EQ(reply[VNA_REPLY_COUNT], 4);
    EXPECT_EQ(n, VNA_REPLY_HEADER_LEN + 4 * 4);
    const std::vector<std::string> log = board.packetLog();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().rfind("OUT 55", 0), 0u) << joined(log);

    // The board leaves the bus: the open handle fails as libusb reports a vanished device.
    bed->unplug();
    EXPECT_EQ(vna.bulkOut(packet, sizeof packet), kUsbErrorNoDevice);
    EXPECT_FALSE(vna.isOpen());
    EXPECT_TRUE(boards().empty());
}
