#pragma once
// A board in its boot identity (an emulated FX2 with the 8051 held and no firmware) under the real
// USB lower driver, with the fault-injecting lower driver between it and the loader's device object.

#include "tests/platform/wdm/FaultLowerDriver.h"

#include "platform/usb/SimUsbBackend.h"
#include "platform/wdm/PnpManager.h"
#include "platform/wdm/UsbLowerDriver.h"
#include "sim/board/SimulatedBoard.h"
#include "skelder/firmware/SkelderImages.h"
#include "skelder/loader/LoaderDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace corvane::skelder::test {

using wdm::test::FaultLowerDriver;
using wdm::test::FaultPool;
using wdm::test::SeenUrb;
using wdm::test::UrbFault;

inline sim::SimDescription bootBoard()
{
    sim::SimDescription d;
    std::string error;
    EXPECT_TRUE(sim::parseSimDescription("through,boot", &d, &error)) << error;
    return d;
}

class LoaderFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        driver.pool = &pool;
        ASSERT_EQ(DriverEntry(driver), wdm::kStatusSuccess);
        pdo = usbLower.createPhysicalDevice(bus.devices().at(0));
        ASSERT_TRUE(pdo);
        faults = std::make_unique<FaultLowerDriver>(pool);
        ASSERT_TRUE(faults->create(pdo));
        ASSERT_EQ(LoaderAddDevice(driver, *pdo), wdm::kStatusSuccess);
        fdo = pdo->attachedDevice->attachedDevice;
        ASSERT_TRUE(fdo);
        // The lower drivers started, so that tests can call the download's steps directly.
        ASSERT_EQ(wdm::sendPnpRequest(pool, *pdo->attachedDevice, wdm::kPnpStartDevice), wdm::kStatusSuccess);
        faults->clearRecord();
    }

    void TearDown() override
    {
        if (fdo)
            remove();
        faults.reset();
        wdm::deleteDevice(pdo);
        EXPECT_EQ(pool.outstanding(), 0u) << "every pool block of the loader was freed";
    }

    wdm::NtStatus pnp(uint8_t minor, wdm::DeviceCapabilities* capabilities = nullptr)
    {
        return wdm::sendPnpRequest(pool, *fdo, minor, capabilities);
    }
    wdm::NtStatus start() { return pnp(wdm::kPnpStartDevice); }
    wdm::NtStatus remove()
    {
        const wdm::NtStatus status = pnp(wdm::kPnpRemoveDevice);
        fdo = nullptr;
        return status;
    }

    // Vendor requests the loader sent, by request code and address.
    size_t count(uint8_t request, uint16_t value) const
    {
        size_t n = 0;
        for (const SeenUrb& u : faults->urbs())
            n += u.request == request && u.value == value;
        return n;
    }

    sim::SimulatedBoard board{bootBoard()};
    usb::SimUsbBackend bus{[this] { return std::vector{board.chip()}; }};
    wdm::UsbLowerDriver usbLower{bus};
    FaultPool pool;
    wdm::DriverObject driver;
    wdm::DeviceObject* pdo = nullptr;
    std::unique_ptr<FaultLowerDriver> faults;
    wdm::DeviceObject* fdo = nullptr;
};

// Data records of the embedded images, without the end record.
inline size_t loaderRecords() { return LoaderImageRecordCount - 1; }
inline size_t firmwareRecords() { return FirmwareImageRecordCount - 1; }

// Requests in the download, by position: the hold (2), the loader's internal pass after its own
// hold (2), the release (2), the firmware's hold (2) and records, the last hold and release (4).
inline size_t firstLoaderRecord() { return 4; }
inline size_t loaderRelease() { return firstLoaderRecord() + loaderRecords() + 1; } // its FX2 CPUCS write
inline size_t firstFirmwareRecord() { return loaderRelease() + 3; }
inline size_t lastRequest() { return firstFirmwareRecord() + firmwareRecords() + 3; }

// Records of an image as (address, bytes), data records only.
inline std::vector<IntelHexRecord> dataRecords(ByteView image)
{
    std::vector<IntelHexRecord> records;
    for (size_t i = 0; i * FX2_RECORD_SIZE < image.size(); ++i) {
        IntelHexRecord r = imageRecord(image, i);
        if (r.type != FX2_RECORD_TYPE_DATA)
            break;
        records.push_back(r);
    }
    return records;
}

} // namespace corvane::skelder::test
