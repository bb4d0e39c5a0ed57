#pragma once
// Test support: a lower driver with injectable faults, placed under a function driver (attached on
// top of a physical device object, or standing alone at the bottom of a stack). It records every
// request and URB it sees and forwards them, unless its plan says to fail a URB (stall, time-out,
// board gone, short transfer), to fail START_DEVICE, to complete URBs later from a worker thread,
// or to hold one Plug and Play request until the test releases it. Never linked into a program.

#include "platform/base/ByteOrder.h"
#include "platform/wdm/DeviceObject.h"
#include "platform/wdm/KernelEvent.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace corvane::wdm::test {

enum class UrbFault { Stall, Timeout, DeviceGone, Short };

// The status the USB lower driver gives for each fault.
NtStatus faultStatus(UrbFault fault);

struct SeenUrb {
    uint16_t function;
    uint8_t request;
    uint16_t value;
    uint32_t length;
    Bytes data; // OUT data as submitted
};

struct SeenRequest {
    IrpMajor major;
    uint8_t minor;
};

// A pool that refuses the allocations its plan names (by tag, from the nth on).
class FaultPool final : public PoolAllocator {
public:
    // Refuses allocations of `tag` (0: any) once `allowed` of them have been served.
    void refuse(uint32_t tag, size_t allowed = 0);
    void admitAll();

protected:
    bool admit(size_t size, uint32_t tag) override;

private:
    std::mutex m_mutex;
    std::optional<uint32_t> m_tag;
    size_t m_allowed = 0;
};

class FaultLowerDriver {
public:
    explicit FaultLowerDriver(PoolAllocator& pool = PoolAllocator::system());
    ~FaultLowerDriver();
    FaultLowerDriver(const FaultLowerDriver&) = delete;
    FaultLowerDriver& operator=(const FaultLowerDriver&) = delete;

    // A device object attached on top of `below` (null: the bottom of its own stack, which
    // completes everything with success). The driver deletes it when it is destroyed.
    DeviceObject* create(DeviceObject* below);

    // --- plan ---
    // Fails the URB that matches `match`, the `occurrence`th such (0 = the first). DeviceGone also
    // fails every later URB.
    void failUrb(std::function<bool(const SeenUrb&)> match, UrbFault fault, size_t occurrence = 0);
    void failStart(NtStatus status) { m_startStatus = status; }
    // URBs return kStatusPending and are forwarded and completed from a worker thread.
    void completeLater(bool later) { m_later = later; }
    // The next Plug and Play request of `minor` waits in the dispatch routine until release().
    void holdPnp(uint8_t minor);
    // Waits until a held request has arrived; false past the time-out.
    bool waitHeld(unsigned timeoutMs);
    void release();

    // --- record ---
    std::vector<SeenUrb> urbs() const;
    std::vector<SeenRequest> requests() const;
    void clearRecord();

private:
    static NtStatus dispatch(DeviceObject& device, Irp& irp);
    NtStatus dispatchUrb(DeviceObject& device, Irp& irp);
    NtStatus forward(DeviceObject& device, Irp& irp);
    std::optional<UrbFault> planFor(const SeenUrb& urb);

    DriverObject m_driver;
    std::vector<DeviceObject*> m_devices;
    mutable std::mutex m_mutex;
    std::vector<SeenUrb> m_urbs;
    std::vector<SeenRequest> m_requests;
    struct Rule {
        std::function<bool(const SeenUrb&)> match;
        UrbFault fault;
        size_t occurrence;
        size_t seen = 0;
    };
    std::vector<Rule> m_rules;
    bool m_gone = false;
    NtStatus m_startStatus = kStatusSuccess;
    bool m_later = false;
    std::vector<std::thread> m_workers;
    std::optional<uint8_t> m_holdMinor;
    bool m_holding = false;
    bool m_released = false;
    std::condition_variable m_holdChanged;
};

} // namespace corvane::wdm::test
