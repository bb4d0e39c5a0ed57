// IRPs through small stacks: dispatch, completion routines on the way up, cancellation, pool.

#include "FaultLowerDriver.h"

#include "platform/wdm/DeviceObject.h"
#include "platform/wdm/Irp.h"
#include "platform/wdm/KernelEvent.h"
#include "platform/wdm/PnpManager.h"

#include <gtest/gtest.h>

using namespace corvane::wdm;
using corvane::wdm::test::FaultLowerDriver;
using corvane::wdm::test::FaultPool;

namespace {

// A function driver that forwards each request with a completion routine, which counts and gives
// the IRP back (kStatusMoreProcessingRequired); the dispatch then completes it a second time.
struct Upper {
    DeviceObject* below = nullptr;
    int completions = 0;
    DeviceObject* completedFor = nullptr;
};

NtStatus upperCompletion(DeviceObject* device, Irp&, void*)
{
    Upper& u = device->extension<Upper>();
    ++u.completions;
    u.completedFor = device;
    // This status stops completion at this level, so the IRP stays valid for upperDispatch, which
    // must complete it again or the sender never sees it finish.
    return kStatusMoreProcessingRequired;
}

NtStatus upperDispatch(DeviceObject& device, Irp& irp)
{
    irp.copyCurrentToNext();
    // The three flags ask for the routine on success, on error and on cancellation. It belongs to
    // the next location, which is why the current one is copied down instead of skipped.
    irp.setCompletionRoutine(&upperCompletion, nullptr, true, true, true);
    const NtStatus status = callDriver(*device.extension<Upper>().below, irp);
    completeRequest(irp);
    return status;
}

} // namespace

TEST(Irp, CompletionRoutineRunsForItsDriverAndTakesTheIrpBack)
{
    FaultLowerDriver lower;
    DeviceObject* bottom = lower.create(nullptr);
    DriverObject driver;
    driver.setDispatch(IrpMajor::Pnp, &upperDispatch);
    DeviceObject* upper = nullptr;
    ASSERT_EQ(createDevice<Upper>(driver, kFileDeviceUnknown, &upper), kStatusSuccess);
    // The bottom device needs one stack location and the attached one adds its own, hence the size
    // of 2 expected next.
    upper->extension<Upper>().below = attachDeviceToDeviceStack(*upper, *bottom);
    EXPECT_EQ(upper->stackSize, 2);

    EXPECT_EQ(sendPnpRequest(PoolAllocator::system(), *upper, kPnpStopDevice), kStatusSuccess);
    EXPECT_EQ(upper->extension<Upper>().completions, 1);
    EXPECT_EQ(upper->extension<Upper>().completedFor, upper);
    ASSERT_EQ(lower.requests().size(), 1u);
    EXPECT_EQ(lower.requests()[0].minor, kPnpStopDevice) << "the copied location reached the lower driver";

    // The upper device goes first: the lower driver deletes the bottom device when it leaves
    // scope, and nothing may still be attached to it then.
    detachDevice(*bottom);
    deleteDevice(upper);
}

TEST(Irp, RefusedWithoutDispatchRoutineOrStackLocation)
{
    DriverObject empty;
    DeviceObject* device = nullptr;
    ASSERT_EQ(createDevice<int>(empty, kFileDeviceUnknown, &device), kStatusSuccess);
    EXPECT_EQ(sendPnpRequest(PoolAllocator::system(), *device, kPnpStartDevice), kStatusInvalidDeviceRequest);

    // An IRP built for a shallower stack than the one it is sent down.
    Irp shallow(0);
    // With zero locations there is none for the device to use, so callDriver refuses the IRP and
    // records the same status in it.
    EXPECT_EQ(callDriver(*device, shallow), kStatusInvalidParameter);
    EXPECT_EQ(shallow.ioStatus.status, kStatusInvalidParameter);
    deleteDevice(device);
}

// The first cancel takes the routine out before the second can find it, so the counter stops at 1
// while the IRP remains marked as cancelled.
TEST(Irp, CancelRunsTheRoutineOnceAndOnlyWhileSet)
{
    Irp irp(1);
    int runs = 0;
    irp.setCancelRoutine([](Irp&, void* count) { ++*static_cast<int*>(count); }, &runs);
    irp.cancel();
    irp.cancel();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(irp.cancelled());
    EXPECT_EQ(irp.setCancelRoutine(nullptr), nullptr) << "cancel took the routine";
}

TEST(Pool, RefusalsAndOutstandingBlocksByTag)
{
    FaultPool pool;
    const uint32_t tag = poolTag('W', 'd', 'm', ' ');
    // The first character lands in the lowest byte: W is 0x57, d 0x64, m 0x6D and the space 0x20,
    // which read from the top give 0x206D6457.
    EXPECT_EQ(tag, 0x206D6457u);
    {
        PoolPtr<int> a = poolNew<int>(pool, tag, 7);
        PoolPtr<int> b = poolNew<int>(pool, poolTag('O', 't', 'h', 'r'));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(pool.outstanding(tag), 1u);
        EXPECT_EQ(pool.outstanding(), 2u);
        // Blocks served earlier do not count against the new allowance. The next allocation of
        // this tag uses it up, and although that block is freed at once, the one after is refused.
        pool.refuse(tag, 1);
        EXPECT_TRUE(poolNew<int>(pool, tag));
        EXPECT_FALSE(poolNew<int>(pool, tag));
        EXPECT_TRUE(poolNew<int>(pool, poolTag('O', 't', 'h', 'r'))) << "other tags still served";
    }
    EXPECT_EQ(pool.outstanding(), 0u);

    DriverObject driver;
    driver.pool = &pool;
    pool.refuse(0);
    // A non-null start value shows that a failed createDevice itself resets the pointer.
    DeviceObject* device = reinterpret_cast<DeviceObject*>(1);
    EXPECT_EQ(createDevice<int>(driver, kFileDeviceUnknown, &device), kStatusInsufficientResources);
    EXPECT_EQ(device, nullptr);
    // The first allocation succeeds and the second fails, so the zero outstanding count proves
    // that the half-built device was given back.
    pool.refuse(0, 1); // the device object, not its extension
    EXPECT_EQ(createDevice<int>(driver, kFileDeviceUnknown, &device), kStatusInsufficientResources);
    EXPECT_EQ(pool.outstanding(), 0u);
}

// Two waits in a row succeed after one set(), which shows that a wait does not consume the signal;
// only clear() resets it here.
TEST(KernelEvent, NotificationStaysSetUntilCleared)
{
    KernelEvent event;
    EXPECT_FALSE(event.wait(1));
    event.set();
    EXPECT_TRUE(event.wait(0));
    EXPECT_TRUE(event.wait(0));
    event.clear();
    EXPECT_FALSE(event.isSet());
}
