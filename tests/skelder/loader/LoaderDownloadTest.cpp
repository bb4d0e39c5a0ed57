// The download on an emulated FX2 in its boot identity, with the real loader and firmware images:
// the board comes back as the VNA interface; RAM holds the images; the order of the requests;
// damaged images and pool shortage.

#include "LoaderFixture.h"

#include "platform/usb/UsbDevice.h"
#include "skelder/firmware/include/fx2_boot.h"
#include "skelder/firmware/include/vna_protocol.h"
#include "skelder/loader/ImageRecords.h"

using namespace corvane;
using namespace corvane::skelder;
using namespace corvane::skelder::test;
using namespace corvane::wdm;

namespace {

using LoaderDownload = LoaderFixture;

// Reads every data record back from the chip and compares just its length bytes, stopping at the
// first difference. The ASSERT ends this helper, not the test that called it.
void expectRamHolds(sim::Fx2Chip& chip, ByteView image, const char* name)
{
    for (const IntelHexRecord& r : dataRecords(image)) {
        uint8_t ram[FX2_RECORD_DATA] = {};
        chip.readRam(r.address, ram, r.length);
        ASSERT_TRUE(std::equal(ram, ram + r.length, r.data.begin())) << name << " record at " << r.address;
    }
}

// The values written to the FX2's CPUCS, in order.
std::vector<uint8_t> cpucsWrites(const FaultLowerDriver& faults)
{
    std::vector<uint8_t> writes;
    // A reset goes out as two writes, one to EZUSB_CPUCS and one to FX2_CPUCS. Keeping only the
    // second gives one entry per reset.
    for (const SeenUrb& u : faults.urbs())
        if (u.request == FX2_REQ_RAM_WRITE && u.value == FX2_CPUCS && u.data.size() == 1)
            writes.push_back(u.data[0]);
    return writes;
}

// An image of the given records, closed by an end record.
Bytes imageOf(const std::vector<IntelHexRecord>& records) { return serializeImage(records); }

} // namespace

TEST_F(LoaderDownload, BoardComesBackAsTheVnaInterfaceAndAnswersAPoint)
{
    // Taken before the start, because the wait below needs the value from before the firmware
    // re-enumerates as its baseline.
    const uint32_t generation = board.chip()->generation();
    ASSERT_EQ(start(), kStatusSuccess);
    ASSERT_TRUE(board.chip()->waitEnumerated(generation, 5000)) << "the firmware re-enumerates";
    const sim::UsbIdentity id = board.chip()->identity();
    EXPECT_EQ(id.vendor, VNA_USB_VENDOR);
    EXPECT_EQ(id.product, VNA_USB_PRODUCT);
    EXPECT_EQ(id.release, VNA_USB_RELEASE);

    const std::vector<usb::UsbDeviceInfo> listed = bus.devices();
    // Still one device: the board has changed its identity, and no second one has joined it on the
    // bus.
    ASSERT_EQ(listed.size(), 1u);
    auto vna = usb::UsbDevice::open(bus, listed[0]);
    ASSERT_TRUE(vna);
    uint8_t point[VNA_POINT_LEN_PAIR] = {VNA_CMD_POINT, VNA_PF_LOAD | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD, 0, 1, 0x01};
    ASSERT_EQ(vna->bulkOut(point, sizeof point, 2000), int(sizeof point));
    uint8_t reply[VNA_REPLY_MAX_LEN] = {};
    bool answered = false;
    // Other replies may come before the point's, so up to eight reads are tried, each with a 2000
    // ms limit. Requiring more than a header's length ensures that the fields tested were filled
    // by this read and that a reading follows them.
    for (int i = 0; i < 8 && !answered; ++i) {
        const int n = vna->bulkIn(reply, sizeof reply, 2000);
        answered = n > VNA_REPLY_HEADER_LEN && reply[VNA_REPLY_COMMAND] == VNA_CMD_POINT && reply[VNA_REPLY_COUNT] == 1;
    }
    EXPECT_TRUE(answered) << "a reply with the point's reading";
}

// Calls the download's steps one at a time, so that RAM can be examined between them and the
// loader can be probed while it runs, which a complete download leaves no chance to do.
TEST_F(LoaderDownload, RamHoldsEachImageAndTheLoaderServesItsRequests)
{
    sim::Fx2Chip& chip = *board.chip();
    ASSERT_EQ(Set8051Reset(*fdo, 1), kStatusSuccess);
    ASSERT_EQ(WriteImageRecords(*fdo, loaderImage()), kStatusSuccess);
    expectRamHolds(chip, loaderImage(), "loader");
    ASSERT_EQ(Set8051Reset(*fdo, 0), kStatusSuccess);
    EXPECT_FALSE(chip.cpuHeld());
    // The loader's start-up clears pending USB interrupts, so a set-up that arrives in its first
    // few hundred microseconds is lost; a host's next request comes later than that.
    chip.run(2'000'000);

    // The running loader answers its probe and writes external records with 0xA3.
    uint8_t probe = 0;
    ASSERT_EQ(chip.control(FX2_REQTYPE_VENDOR_IN, FX2_REQ_LOADER_PROBE, 0, 0, &probe, 1, 1000), 1);
    EXPECT_EQ(probe, 0x01);
    IntelHexRecord external{16, 0x2000, 0, {}};
    for (int i = 0; i < 16; ++i)
        external.data[i] = uint8_t(0xA0 + i);
    // Three bytes from 0x1B3D to 0x1B3F, the last addresses that still count as internal.
    IntelHexRecord internal{3, 0x1B3F - 2, 0, {7, 8, 9}};
    // The internal record is stored first on purpose. The external one needs the running loader to
    // serve it, so it has to be sent before the internal pass holds the 8051, whatever the stored
    // order.
    const Bytes mixed = imageOf({internal, external});
    // Forgets the loader's own records, so the counts below cover the mixed image alone.
    faults->clearRecord();
    ASSERT_EQ(WriteImageRecords(*fdo, mixed), kStatusSuccess);
    expectRamHolds(chip, mixed, "mixed image");
    EXPECT_EQ(count(FX2_REQ_EXT_RAM_WRITE, 0x2000), 1u);
    EXPECT_EQ(count(FX2_REQ_RAM_WRITE, 0x1B3D), 1u) << "the record ending at 0x1B3F is internal";
    EXPECT_TRUE(chip.cpuHeld()) << "the internal pass runs with the 8051 held";

    // The 8051 is still held from the mixed image. This image needs no running loader, as all its
    // records are internal.
    ASSERT_EQ(WriteImageRecords(*fdo, firmwareImage()), kStatusSuccess);
    expectRamHolds(chip, firmwareImage(), "firmware");
}

// Builds the complete list of expected requests and compares it with the recorded one by position,
// address and data, so a missing, extra or swapped request shows up.
TEST_F(LoaderDownload, RequestsFollowTheSixStepsInStoredOrder)
{
    ASSERT_EQ(DownloadImages(*fdo), kStatusSuccess);
    const std::vector<SeenUrb> urbs = faults->urbs();
    const auto loader = dataRecords(loaderImage());
    const auto firmware = dataRecords(firmwareImage());
    ASSERT_EQ(loader.size(), loaderRecords());
    ASSERT_EQ(firmware.size(), firmwareRecords());
    // Four reset writes and the hold inside each image's internal pass, two requests each.
    ASSERT_EQ(urbs.size(), 2 * 6 + loader.size() + firmware.size());

    std::vector<std::pair<uint16_t, Bytes>> expected;
    // The older chip's register is written first and the FX2's second, both with the same value.
    auto reset = [&](uint8_t hold) {
        expected.push_back({EZUSB_CPUCS, {hold}});
        expected.push_back({FX2_CPUCS, {hold}});
    };
    auto records = [&](const std::vector<IntelHexRecord>& rs) {
        for (const IntelHexRecord& r : rs)
            expected.push_back({r.address, Bytes(r.data.begin(), r.data.begin() + r.length)});
    };
    reset(1);
    // The hold that WriteImageRecords sends itself before internal records; it repeats the
    // explicit one above.
    reset(1);
    records(loader);
    // Lets the loader run. The next hold already belongs to the firmware image's internal pass.
    reset(0);
    reset(1);
    records(firmware);
    // A second explicit hold after the firmware's records; the release after it starts the
    // firmware.
    reset(1);
    reset(0);
    for (size_t i = 0; i < urbs.size(); ++i) {
        EXPECT_EQ(urbs[i].request, FX2_REQ_RAM_WRITE) << i << ": no record lies above 0x1B3F";
        EXPECT_EQ(urbs[i].value, expected[i].first) << i;
        EXPECT_EQ(urbs[i].data, expected[i].second) << i;
    }
}

TEST_F(LoaderDownload, DamagedImagesAreRefusedBeforeAnythingIsSent)
{
    // Records are 22 bytes long, so the first starts at offset 0, the second at 22 and the end
    // record at 44. The damage offsets below count from there.
    const Bytes sound = imageOf({{2, 0x0100, 0, {1, 2}}, {1, 0x0200, 0, {3}}});
    struct Damage {
        const char* what;
        size_t offset;
        uint8_t value;
    };
    // Each entry changes one byte of a fresh copy. Offset 7 is the first data byte after the two
    // in use, which has to be 0. Offset 3 is the high address byte; together with the low byte set
    // in the loop it gives 0xFFFF, where the second of two bytes no longer fits.
    const Damage damages[] = {
        {"length above 16", 0, 17},
        {"low pad byte", 1, 1},
        {"high pad byte", 21, 1},
        {"data past the length", 5 + 2, 0xFF},
        {"unknown type", 4, 2},
        {"data past 0xFFFF", 3, 0xFF},
        {"end record with a length", 44, 1},
        {"end record with an address", 46, 1},
    };
    for (const Damage& d : damages) {
        Bytes image = sound;
        image[d.offset] = d.value;
        if (d.offset == 3)
            image[2] = 0xFF; // address 0xFFFF, two bytes
        faults->clearRecord();
        EXPECT_EQ(WriteImageRecords(*fdo, image), kStatusInvalidImageFormat) << d.what;
        // The damage may lie in the end record, yet nothing has been sent: the whole image is
        // validated before the first request.
        EXPECT_TRUE(faults->urbs().empty()) << d.what << ": not even the hold";
    }
    // Cuts off the last 22 bytes, leaving two good data records and no end record.
    const Bytes unterminated(sound.begin(), sound.end() - FX2_RECORD_SIZE);
    EXPECT_EQ(WriteImageRecords(*fdo, unterminated), kStatusInvalidImageFormat);
    EXPECT_TRUE(faults->urbs().empty());

    size_t n = 0;
    EXPECT_EQ(validateImage(loaderImage(), &n), kStatusSuccess);
    EXPECT_EQ(n, loaderRecords());
    EXPECT_EQ(validateImage(firmwareImage(), &n), kStatusSuccess);
    EXPECT_EQ(n, firmwareRecords());

    // A damaged loader image ends the download after the hold, and the download reports it.
    faults->clearRecord();
    EXPECT_EQ(DownloadImages(*fdo, unterminated, firmwareImage()), kStatusInvalidImageFormat);
    // The first 1 is the download's opening hold. The image is then refused without a request of
    // its own, and the second 1 is the hold that closes a failed download.
    EXPECT_EQ(cpucsWrites(*faults), (std::vector<uint8_t>{1, 1}));
    EXPECT_TRUE(board.chip()->cpuHeld());
}

// Covers the two smallest images: an end record alone, and one data record of length 0, which is
// still sent and not skipped.
TEST_F(LoaderDownload, EmptyImageSendsOnlyTheHoldAndAnEmptyRecordGoesAsAZeroLengthRequest)
{
    EXPECT_EQ(WriteImageRecords(*fdo, imageOf({})), kStatusSuccess);
    std::vector<SeenUrb> urbs = faults->urbs();
    ASSERT_EQ(urbs.size(), 2u);
    EXPECT_EQ(urbs[0].value, EZUSB_CPUCS);
    EXPECT_EQ(urbs[1].value, FX2_CPUCS);
    EXPECT_EQ(urbs[1].data, Bytes{1});

    faults->clearRecord();
    EXPECT_EQ(WriteImageRecords(*fdo, imageOf({{0, 0x0400, 0, {}}})), kStatusSuccess);
    urbs = faults->urbs();
    // The two hold writes come first, then the record's request with its address and no data.
    ASSERT_EQ(urbs.size(), 3u);
    EXPECT_EQ(urbs[2].value, 0x0400);
    EXPECT_EQ(urbs[2].length, 0u);
}

TEST_F(LoaderDownload, WithoutPoolNothingIsSent)
{
    pool.refuse(kVendorRequestTag);
    EXPECT_EQ(Set8051Reset(*fdo, 1), kStatusInsufficientResources);
    // The block for the requests is obtained before the hold goes out, so a shortage leaves the
    // 8051 as it was.
    EXPECT_EQ(WriteImageRecords(*fdo, loaderImage()), kStatusInsufficientResources);
    EXPECT_TRUE(faults->urbs().empty()) << "not even the hold of the internal pass";

    // No IRP for the transfer: the lower driver is never called.
    pool.refuse(poolTag('I', 'r', 'p', ' '));
    EXPECT_EQ(Set8051Reset(*fdo, 1), kStatusInsufficientResources);
    EXPECT_TRUE(faults->urbs().empty());
    pool.admitAll();

    // A device object cannot be created: nothing is attached.
    pool.refuse(0);
    // The loader's device is the top of the stack, so a new device would have been attached to it;
    // its null link shows that none was.
    DeviceObject* top = fdo;
    EXPECT_EQ(LoaderAddDevice(driver, *pdo), kStatusInsufficientResources);
    EXPECT_EQ(top->attachedDevice, nullptr);
    // Teardown sends its remove request through this same pool, so the refusals are lifted first.
    pool.admitAll();
}
