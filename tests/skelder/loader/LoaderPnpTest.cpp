// The loader's Plug and Play behaviour: a fault at each stage of the download and the status its
// start then gives, lower drivers that fail or pend, capabilities, stop and start, power requests
// and removal with a request in flight.

#include "LoaderFixture.h"

#include "skelder/firmware/include/fx2_boot.h"
#include "skelder/loader/LoaderDeviceExtension.h"

#include <chrono>
#include <thread>

using namespace corvane;
using namespace corvane::skelder;
using namespace corvane::skelder::test;
using namespace corvane::wdm;

namespace {

// One fault and the start status it has to produce. The position counts from 0 over all requests
// of a download, both writes of each reset included.
struct StageFault {
    const char* stage;
    size_t request; // position in the download
    UrbFault fault;
    NtStatus expected;
};

// Names the parameter in test output; the fault's number tells apart cases that share a stage.
std::ostream& operator<<(std::ostream& os, const StageFault& f) { return os << f.stage << "/" << int(f.fault); }

// LoaderFixture derives from the plain Test class, so the parameter comes in through the interface
// class.
class LoaderStageFault : public LoaderFixture, public ::testing::WithParamInterface<StageFault> {};

} // namespace

// Injects one fault per run and checks the start's status, the requests sent after the fault and
// the 8051's final state. The freeing of pool blocks is checked by the fixture's teardown.
TEST_P(LoaderStageFault, StartReportsTheFirstFailureAndFreesItsBlocks)
{
    const StageFault& f = GetParam();
    // The predicate matches every request, so the last argument alone selects the one to fail:
    // that many pass first.
    faults->failUrb([](const SeenUrb&) { return true; }, f.fault, f.request);
    EXPECT_EQ(start(), f.expected);
    const std::vector<SeenUrb> urbs = faults->urbs();
    ASSERT_GT(urbs.size(), f.request);
    // Holds for both outcomes: a complete download ends by releasing the 8051, a failed one by
    // holding it, and both end on the FX2's register.
    EXPECT_EQ(urbs.back().value, FX2_CPUCS);
    if (f.expected == kStatusSuccess) {
        EXPECT_EQ(urbs.size(), lastRequest() + 1) << "the sequence ran to its last step";
        EXPECT_EQ(urbs.back().data, Bytes{0});
        return;
    }
    // The failure ends the sequence; the hold follows it, and nothing releases the 8051 again.
    EXPECT_EQ(urbs.back().data, Bytes{1});
    // The failed request is number f.request + 1, which leaves room for three more: the two writes
    // of the closing hold and one other.
    EXPECT_LE(urbs.size(), f.request + 4);
    for (size_t i = f.request + 1; i < urbs.size(); ++i)
        EXPECT_FALSE(urbs[i].value == FX2_CPUCS && urbs[i].data == Bytes{0}) << i;
    // A board that is gone cannot be expected to receive the closing hold, so the chip's state is
    // checked only for the other faults.
    if (f.fault != UrbFault::DeviceGone) {
        EXPECT_TRUE(board.chip()->cpuHeld());
    }
}

// Positions come from the fixture's helpers and follow the images' record counts when those
// change. A stall gives the general failure, a timeout and a lost device have their own statuses,
// and a short transfer is a data error. Faults on a release hit its FX2 write, because a stall or
// timeout on the older chip's write would be ignored.
INSTANTIATE_TEST_SUITE_P(
    EachStage, LoaderStageFault,
    ::testing::Values(
        // The older chip's CPUCS write is always ignored, unless the board is gone for good.
        StageFault{"EZ-USB CPUCS", 0, UrbFault::Stall, kStatusSuccess},
        StageFault{"EZ-USB CPUCS", 0, UrbFault::Timeout, kStatusSuccess},
        StageFault{"EZ-USB CPUCS", 0, UrbFault::DeviceGone, kStatusDeviceNotConnected},
        StageFault{"hold", 1, UrbFault::Stall, kStatusUnsuccessful},
        StageFault{"hold", 1, UrbFault::Timeout, kStatusIoTimeout},
        StageFault{"loader record", firstLoaderRecord() + 10, UrbFault::Stall, kStatusUnsuccessful},
        StageFault{"loader record", firstLoaderRecord() + 10, UrbFault::Short, kStatusDeviceDataError},
        StageFault{"loader record", firstLoaderRecord() + 10, UrbFault::DeviceGone, kStatusDeviceNotConnected},
        StageFault{"loader release", loaderRelease(), UrbFault::Timeout, kStatusIoTimeout},
        StageFault{"firmware record", firstFirmwareRecord() + 100, UrbFault::Stall, kStatusUnsuccessful},
        StageFault{"firmware record", firstFirmwareRecord() + 100, UrbFault::DeviceGone, kStatusDeviceNotConnected},
        StageFault{"firmware start", lastRequest(), UrbFault::Timeout, kStatusIoTimeout},
        StageFault{"firmware start", lastRequest(), UrbFault::DeviceGone, kStatusDeviceNotConnected}));

using LoaderPnp = LoaderFixture;

// Pins the exact number of requests, where the parameterized test allows a small range.
TEST_F(LoaderPnp, FailedRecordEndsTheDownloadWithThe8051Held)
{
    faults->failUrb([](const SeenUrb&) { return true; }, UrbFault::Stall, firstLoaderRecord() + 10);
    // Requests 0 to 14 include the failed one, which makes 15; the closing hold adds 2, so 17 in
    // all.
    EXPECT_EQ(start(), kStatusUnsuccessful);
    // The loader's later records, its release and the firmware are not sent: only the hold.
    EXPECT_EQ(faults->urbs().size(), firstLoaderRecord() + 10 + 1 + 2);
    EXPECT_TRUE(board.chip()->cpuHeld());
}

// The start has to succeed below the loader first. Its failure becomes the loader's own status and
// no request is sent.
TEST_F(LoaderPnp, LowerDriversFailingStartMeansNoDownload)
{
    faults->failStart(kStatusIoTimeout);
    EXPECT_EQ(start(), kStatusIoTimeout);
    EXPECT_TRUE(faults->urbs().empty());
}

// With lower drivers that complete later, the loader has to wait for each request before it sends
// the next. The full request count and the new identity show that nothing was dropped or cut
// short.
TEST_F(LoaderPnp, PendingLowerDriverStillDownloadsEverything)
{
    faults->completeLater(true);
    const uint32_t generation = board.chip()->generation();
    EXPECT_EQ(start(), kStatusSuccess);
    EXPECT_EQ(faults->urbs().size(), lastRequest() + 1);
    EXPECT_TRUE(board.chip()->waitEnumerated(generation, 5000));
    EXPECT_EQ(board.chip()->identity().product, 0x1005);
}

namespace {

// The loader over the fault-injecting driver alone: Plug and Play without a board.
class LoaderStack : public ::testing::Test {
protected:
    // No USB driver takes part here, so the loader attaches directly to the fault-injecting
    // device, one level lower than in LoaderFixture. The flag checks cover what LoaderAddDevice
    // must leave on its device object.
    void SetUp() override
    {
        driver.pool = &pool;
        ASSERT_EQ(DriverEntry(driver), kStatusSuccess);
        bottom = lower.create(nullptr);
        ASSERT_EQ(LoaderAddDevice(driver, *bottom), kStatusSuccess);
        fdo = bottom->attachedDevice;
        EXPECT_EQ(fdo->flags & kDoDeviceInitializing, 0u);
        EXPECT_NE(fdo->flags & kDoDirectIo, 0u);
        EXPECT_EQ(fdo->deviceType, kFileDeviceUnknown);
    }
    void TearDown() override
    {
        // A test that removes the device itself clears fdo, so it is not removed twice.
        if (fdo) {
            EXPECT_EQ(sendPnpRequest(pool, *fdo, kPnpRemoveDevice), kStatusSuccess);
        }
        EXPECT_EQ(bottom->attachedDevice, nullptr) << "removal detached the loader";
        EXPECT_EQ(pool.outstanding(poolTag('D', 'e', 'v', 'x')), 1u) << "only the lower driver's extension is left";
    }
    // Counts the FX2 register writes of 0. One lets the loader run and one starts the firmware, so
    // a download that got only as far as the first counts as none.
    size_t downloads() const
    {
        size_t n = 0;
        for (const SeenUrb& u : lower.urbs())
            n += u.value == FX2_CPUCS && u.data == Bytes{0} ? 1 : 0;
        return n / 2; // two releases per download
    }

    // Declared before the lower driver, which is constructed with it, so the pool is destroyed
    // after that driver.
    FaultPool pool;
    DriverObject driver;
    FaultLowerDriver lower{pool};
    DeviceObject* bottom = nullptr;
    DeviceObject* fdo = nullptr;
};

} // namespace

// The loader sets surpriseRemovalOk only in a structure of version 1; one of version 0 comes back
// as it was sent. Both requests still go down the stack.
TEST_F(LoaderStack, CapabilitiesVersionDecidesSurpriseRemoval)
{
    DeviceCapabilities old{0, false};
    EXPECT_EQ(sendPnpRequest(pool, *fdo, kPnpQueryCapabilities, &old), kStatusSuccess);
    EXPECT_FALSE(old.surpriseRemovalOk) << "version 0: passed down untouched";
    DeviceCapabilities current{1, false};
    EXPECT_EQ(sendPnpRequest(pool, *fdo, kPnpQueryCapabilities, &current), kStatusSuccess);
    EXPECT_TRUE(current.surpriseRemovalOk);
    EXPECT_EQ(lower.requests().size(), 2u) << "both reached the lower driver";
}

// A stop leaves the loader attached and able to start again, and the second start repeats the
// whole sequence: the total is exactly twice the requests of one download.
TEST_F(LoaderStack, StartAfterStopDownloadsAgain)
{
    ASSERT_EQ(sendPnpRequest(pool, *fdo, kPnpStartDevice), kStatusSuccess);
    EXPECT_EQ(downloads(), 1u);
    EXPECT_EQ(sendPnpRequest(pool, *fdo, kPnpStopDevice), kStatusSuccess);
    ASSERT_EQ(sendPnpRequest(pool, *fdo, kPnpStartDevice), kStatusSuccess);
    EXPECT_EQ(downloads(), 2u);
    EXPECT_EQ(lower.urbs().size(), 2 * (lastRequest() + 1));
}

TEST_F(LoaderStack, PowerRequestsPassDownUnchanged)
{
    // Minor codes are shared between request kinds, and 0 means start for Plug and Play. The
    // loader therefore has to look at the major code first.
    for (uint8_t minor : {uint8_t(0), uint8_t(1), kPowerSetPower, kPowerQueryPower, uint8_t(0x17)}) {
        // Cleared in each round, so the single recorded request belongs to this minor code.
        lower.clearRecord();
        EXPECT_EQ(sendPowerRequest(pool, *fdo, minor), kStatusSuccess);
        ASSERT_EQ(lower.requests().size(), 1u);
        EXPECT_EQ(lower.requests()[0].major, IrpMajor::Power);
        EXPECT_EQ(lower.requests()[0].minor, minor);
        EXPECT_TRUE(lower.urbs().empty()) << "a power request with a start's code downloads nothing";
    }
}

// One thread's request is held in the lower driver while a second thread removes the device.
// Removal must refuse newcomers at once, wait for the held request, and only then finish.
TEST_F(LoaderStack, RemovalWaitsForRequestsInFlightAndRefusesNewOnes)
{
    lower.holdPnp(kPnpQueryCapabilities);
    DeviceCapabilities capabilities;
    // Starts as pending, so a result that was never written cannot pass for success.
    NtStatus queried = kStatusPending;
    std::thread inFlight([&] { queried = sendPnpRequest(pool, *fdo, kPnpQueryCapabilities, &capabilities); });
    // The query has to be inside the lower driver before removal begins; otherwise removal might
    // find nothing to wait for.
    ASSERT_TRUE(lower.waitHeld(5000));

    NtStatus removed = kStatusPending;
    std::thread removal([&] { removed = sendPnpRequest(pool, *fdo, kPnpRemoveDevice); });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Removal sets this flag before it waits. Polling for it ensures that the requests below
    // arrive during the removal and not ahead of it.
    while (!fdo->extension<LoaderDeviceExtension>().removing && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
    ASSERT_TRUE(fdo->extension<LoaderDeviceExtension>().removing);

    // Sent from the test's own thread: they have to return immediately, since the held request is
    // released only further down.
    EXPECT_EQ(sendPnpRequest(pool, *fdo, kPnpStopDevice), kStatusDeletePending);
    EXPECT_EQ(sendPowerRequest(pool, *fdo, kPowerSetPower), kStatusDeletePending);
    EXPECT_FALSE(fdo->extension<LoaderDeviceExtension>().removeEvent.isSet()) << "the held request still counts";

    // Must come before the joins, because both threads are waiting on the held request.
    lower.release();
    inFlight.join();
    removal.join();
    // The removal has already been done here, so teardown must not send another to this device.
    fdo = nullptr;
    EXPECT_EQ(queried, kStatusSuccess);
    EXPECT_TRUE(capabilities.surpriseRemovalOk);
    EXPECT_EQ(removed, kStatusSuccess);
    const std::vector<corvane::wdm::test::SeenRequest> seen = lower.requests();
    // The query was recorded first and the removal second; the refused stop and power requests
    // would have made it four.
    ASSERT_EQ(seen.size(), 2u) << "the refused requests never reached the lower driver";
    EXPECT_EQ(seen[1].minor, kPnpRemoveDevice);
}
