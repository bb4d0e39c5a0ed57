// The loader daemon on libusb, with a board in its boot identity on a umockdev usbfs test bed: the
// download goes through libusb's usbfs requests, the board leaves the bus and comes back as the VNA
// interface, and libusb's hot-plug events tell the daemon so.
#include "tests/platform/usb/UsbfsTestBed.h"

#include "platform/usb/LibusbBackend.h"
#include "sim/board/SimBus.h"
#include "sim/board/SimulatedBoard.h"
#include "skelder/daemon/SkelderDaemon.h"
#include "skelder/firmware/include/vna_protocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace corvane;
using corvane::usb::test::UsbfsTestBed;

TEST(SkelderDaemonOnUsbfs, LoadsABootIdentityBoardThatComesBackAsTheVnaInterface)
{
    if (!UsbfsTestBed::available())
        GTEST_SKIP() << "needs the umockdev preload library (run under umockdev-wrapper)";
    ASSERT_FALSE(sim::SimBus::instance().active()) << "CORVANE_SIM must not be set for this test";

    // A board whose boot EEPROM gives only the identity 0x0547:0x1004: the FX2 holds its 8051.
    sim::SimDescription description;
    std::string error;
    ASSERT_TRUE(sim::parseSimDescription("through,boot", &description, &error)) << error;
    sim::SimulatedBoard board(description);
    board.chip()->setEeprom({0xC0, 0x47, 0x05, 0x04, 0x10, 0x00, 0x00, 0x00});
    board.chip()->powerOn();
    UsbfsTestBed& bed = UsbfsTestBed::instance();
    bed.plug(board.chip());
    const int bootNumber = bed.deviceNumber();
    const std::vector<usb::UsbDeviceInfo> before = usb::LibusbBackend::instance().devices();
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(before[0].productId, 0x1004);

    // The hub port: the chip gets time while its CPU runs, and the bus follows its connection.
    std::atomic<bool> stopPort = false;
    std::thread port([&] {
        while (!stopPort)
            if (!bed.follow())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    const std::atomic<bool> stop = false;
    const int rc = skelder::runDaemon({true, "/nonexistent/skelder.conf"}, stop);
    stopPort = true;
    port.join();

    EXPECT_EQ(rc, 0) << "the daemon did not see the board come back";
    EXPECT_GT(bed.deviceNumber(), bootNumber);
    const std::vector<usb::UsbDeviceInfo> after = usb::LibusbBackend::instance().devices();
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].vendorId, VNA_USB_VENDOR);
    EXPECT_EQ(after[0].productId, VNA_USB_PRODUCT);
    EXPECT_EQ(board.chip()->identity().product, VNA_USB_PRODUCT);
    bed.unplug();
}
