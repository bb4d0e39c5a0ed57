// A scan through the libusb back end, the emulated board on a umockdev usbfs test bed, stores
// bit for bit what the same scan stores through the simulated back end: libusb's usbfs path
// carries the packets unchanged and adds nothing the firmware sees.
#include "SweepSimFixture.h"

#include "platform/usb/LibusbBackend.h"
#include "tests/platform/usb/UsbfsTestBed.h"

#include <cstring>

using namespace corvane;
using namespace corvane::testing;
using corvane::usb::test::UsbfsTestBed;

namespace {

struct Scan {
    int status = 0;
    std::vector<int> posted;
    std::vector<Complex> first, second;
    std::vector<std::string> packets;
};

bool sameBits(const std::vector<Complex>& a, const std::vector<Complex>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Complex)) == 0;
}

} // namespace

TEST_F(SweepOnBoard, ScanThroughLibusbMatchesTheSimulatedBackEndBitForBit)
{
    if (!UsbfsTestBed::available())
        GTEST_SKIP() << "needs the umockdev preload library (run under umockdev-wrapper)";
    // Until a board is plugged into the simulated bus, the layer takes libusb.
    ASSERT_FALSE(sim::SimBus::instance().active()) << "CORVANE_SIM must not be set for this test";
    constexpr const char* kDevice = "series-rlc:10:1e-6:100e-12,errors=7,noise=2e-4";
    constexpr int kSteps = 12;
    const auto scan = [&](Scan* out) {
        request.harmonicWord = 0x31; // 32 samples: the LO phase stepped at every point
        run();
        *out = {request.status.load(), posted, first, second, board->packetLog()};
        posted.clear();
        device.reset();
    };

    UsbfsTestBed& bed = UsbfsTestBed::instance();
    sim::SimDescription description;
    std::string error;
    ASSERT_TRUE(sim::parseSimDescription(kDevice, &description, &error)) << error;
    board = std::make_shared<sim::SimulatedBoard>(description);
    ASSERT_TRUE(board->waitForFirmware());
    bed.plug(board->chip());
    board->chip()->clearPacketLog();
    prepare(kSteps, 1e6, 61e6);
    ASSERT_TRUE(usb::LibusbBackend::instance().available());
    bed.clearRequests();
    Scan throughLibusb;
    scan(&throughLibusb);
    const std::vector<std::string> requests = bed.requests();
    bed.unplug();
    EXPECT_NE(std::find(requests.begin(), requests.end(), "SUBMITURB bulk 0x86"), requests.end());

    plug(kDevice, kSteps, 1e6, 61e6);
    board->chip()->clearPacketLog();
    Scan simulated;
    scan(&simulated);

    ASSERT_EQ(simulated.status, kScanOk);
    EXPECT_EQ(throughLibusb.status, simulated.status);
    EXPECT_EQ(throughLibusb.posted, simulated.posted);
    EXPECT_EQ(throughLibusb.packets, simulated.packets);
    EXPECT_TRUE(sameBits(throughLibusb.first, simulated.first));
    EXPECT_TRUE(sameBits(throughLibusb.second, simulated.second));
    EXPECT_NE(simulated.first[kSteps], Complex(99, 99)); // every point was stored
}
