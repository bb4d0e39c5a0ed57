/*
 * Runs DownloadHexToRam from a HEX file on disk to the board and checks the outcome, the text
 * collected in box and what reached the board. The first test uses an emulated chip, where the
 * downloaded firmware has to start and enumerate again. The others put a fake board on a
 * FaultUsbBackend and read back its recorded requests, which shows their order and lets a refusal
 * be staged. FendrelState carries the chosen route in its settings and keeps the parsed image in
 * ramImage.
 */
#include "fendrel/core/FendrelText.h"
#include "fendrel/core/RamDownload.h"
#include "skelder/firmware/SkelderImages.h"
#include "tests/fendrel/FendrelTestSupport.h"
#include "tests/fendrel/HexTestSupport.h"
#include "tests/platform/usb/FaultUsbBackend.h"

#include <gtest/gtest.h>

#include <vector>

using namespace corvane;
using namespace corvane::fendrel;
using namespace corvane::fendrel::test;

namespace {

// kit selects the route through settings.useCyUsb; both routes have to leave the same bytes in
// RAM.
struct Route {
    const char* name;
    bool kit;
};

} // namespace

TEST(RamDownload, FirmwareRunsFromRamOnBothRoutes)
{
    TempDir dir;
    const std::string path = dir.file("firmware.hex", skelder::FirmwareImageHex);
    for (const Route route : {Route{"kit", true}, Route{"ezusb", false}}) {
        SCOPED_TRACE(route.name);
        BootBoard board;
        FendrelState state;
        state.settings.useCyUsb = route.kit;
        state.current = KitObject::CyUsbDefault;
        ASSERT_TRUE(board.chip()->cpuHeld());
        // Taken before the download, so that the wait below can tell the new enumeration from the
        // one already there.
        const uint32_t generation = board.chip()->generation();

        std::string box;
        const OperationResult r = DownloadHexToRam(state, path, box);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.messageBox, 0);
        EXPECT_NE(box.find(cfmt("Read file %s\r\nByte Count = 0x%04x bytes", path.c_str(),
                                state.ramImage.dataByteCount())),
                  std::string::npos);
        EXPECT_NE(box.find("\r\nDriver name: ezusb-0\r\nSUCCESS: Program downloaded."), std::string::npos) << box;

        for (const HexSegment& s : state.ramImage.segments()) {
            std::vector<uint8_t> ram(s.length);
            board.chip()->readRam(s.start, ram.data(), ram.size());
            const ByteView expected = state.ramImage.bytes(s);
            ASSERT_TRUE(std::equal(ram.begin(), ram.end(), expected.begin())) << "segment at " << s.start;
        }
        EXPECT_FALSE(board.chip()->cpuHeld());
        // The firmware runs: it re-enumerates with the VNA identity.
        ASSERT_TRUE(board.chip()->waitEnumerated(generation, 2000));
        EXPECT_EQ(board.chip()->identity().product, VNA_USB_PRODUCT);
    }
}

TEST(RamDownload, HoldsTheCpuAroundTheSegmentsInOrder)
{
    usb::test::FaultUsbBackend bus;
    usb::test::FakeBoard boot;
    boot.productId = 0x1004;
    auto board = bus.add(boot);
    FendrelState state(bus);
    state.settings.useCyUsb = true;
    TempDir dir;
    const std::string path =
        dir.file("p.hex", hexRecord(0, 0x0000, pattern(32, 1)) + hexRecord(0, 0x0100, pattern(4, 2)) + kEnd);
    std::string box;
    ASSERT_TRUE(DownloadHexToRam(state, path, box).ok) << box;

    // Two segments and the two writes around them. Request 0xA0 carries the target address in
    // value: writing 1 to 0xE600 holds the 8051, and writing 0 there lets it run.
    ASSERT_EQ(board->requests.size(), 4u);
    const auto& r = board->requests;
    EXPECT_EQ(r[0].request, 0xA0);
    EXPECT_EQ(r[0].value, 0xE600);
    EXPECT_EQ(r[0].data, Bytes{1});
    EXPECT_EQ(r[1].value, 0x0000);
    EXPECT_EQ(r[1].data, pattern(32, 1)); // one request for the whole segment
    EXPECT_EQ(r[2].value, 0x0100);
    EXPECT_EQ(r[3].value, 0xE600);
    EXPECT_EQ(r[3].data, Bytes{0});

    // A segment ending at 0x4000 is the last one the request reaches.
    board->requests.clear();
    box.clear();
    // 0x3FF0 plus 16 is 0x4000, so the last byte lands at 0x3FFF. The three requests are hold,
    // segment and release.
    const std::string top = dir.file("top.hex", hexRecord(0, 0x3FF0, pattern(16, 3)) + kEnd);
    ASSERT_TRUE(DownloadHexToRam(state, top, box).ok) << box;
    ASSERT_EQ(board->requests.size(), 3u);
    EXPECT_EQ(board->requests[1].value, 0x3FF0);
}

// A segment the board refuses ends the download: the rest is not sent, the 8051 stays held and the
// outcome line says so.
TEST(RamDownload, AFailedSegmentLeavesTheCpuHeld)
{
    usb::test::FaultUsbBackend bus;
    usb::test::FakeBoard boot;
    boot.productId = 0x1004;
    auto board = bus.add(boot);
    // Counted from 0: request 0, the hold, passes and request 1, the first segment, is refused.
    board->stallRequest = 1;
    FendrelState state(bus);
    state.settings.useCyUsb = true;
    TempDir dir;
    const std::string path =
        dir.file("p.hex", hexRecord(0, 0x0000, pattern(32, 1)) + hexRecord(0, 0x0100, pattern(4, 2)) + kEnd);
    std::string box;
    const OperationResult r = DownloadHexToRam(state, path, box);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(box.find("\r\nError - Download instruction failed to run"), std::string::npos) << box;
    EXPECT_EQ(box.find("SUCCESS"), std::string::npos) << box;
    // The refused request is recorded too; a third entry would mean that the second segment or a
    // release had been sent.
    ASSERT_EQ(board->requests.size(), 2u) << "the hold and the refused segment only";
    EXPECT_EQ(board->requests[0].data, Bytes{1});
}

TEST(RamDownload, RefusalsShowTheirMessageAndLeaveTheBoardAlone)
{
    usb::test::FaultUsbBackend bus;
    usb::test::FakeBoard boot;
    boot.productId = 0x1004;
    auto board = bus.add(boot);
    FendrelState state(bus);
    state.settings.useCyUsb = true;
    TempDir dir;

    // A refusal comes either as a message id or, with messageBox 0, as text in the box. A file
    // with only an end record is valid HEX but has no data to send. In the address cases part of
    // the data would fit, such as the byte at 0 or the first 8 bytes from 0x3FF8, yet the whole
    // file is refused.
    struct Case {
        const char* name;
        std::string path;
        int messageBox;
        const char* boxText;
    } cases[] = {
        {"missing file", dir.path() + "/none.hex", kIdFileNotOpened, ""},
        {"no end record", dir.file("a.hex", hexRecord(0, 0, {1})), kIdHexNoEnd, ""},
        {"no data", dir.file("b.hex", kEnd), kIdFileReadError, ""},
        {"above 0x4000", dir.file("c.hex", hexRecord(0, 0, {1}) + hexRecord(0, 0x4000, {2}) + kEnd), 0,
         "This version does not support vendor download of data to addresses >= 0x4000"},
        {"running past 0x4000", dir.file("e.hex", hexRecord(0, 0x3FF8, pattern(16, 4)) + kEnd), 0,
         "This version does not support vendor download of data to addresses >= 0x4000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string box;
        const OperationResult r = DownloadHexToRam(state, c.path, box);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.messageBox, c.messageBox);
        EXPECT_NE(box.find(c.boxText), std::string::npos);
    }
    // Checked after the loop, so it covers all five files: the address range must be tested before
    // the first request.
    EXPECT_TRUE(board->requests.empty()); // not even the reset hold

    state.settings.useCyUsb = false;
    // With the kit route off the driver is found by name; ezusb-7 is not on this bus, and the
    // failure shows in the box text.
    state.settings.usbDriverFilename = "ezusb-7";
    std::string box;
    EXPECT_FALSE(DownloadHexToRam(state, dir.file("d.hex", hexRecord(0, 0, {1}) + kEnd), box).ok);
    EXPECT_NE(box.find("\r\nError - Could not open communications to driver."), std::string::npos);
}
