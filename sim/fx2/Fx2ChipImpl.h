#pragma once
// Fx2Chip's state and host-side engine, shared by Fx2Chip.cpp (life cycle, time, bulk transfers,
// enumeration) and Fx2ChipRequests.cpp (endpoint 0). Every member runs under `mutex`.

#include "sim/fx2/Fx2Chip.h"
#include "sim/fx2/Fx2Machine.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace corvane::sim {

using Lock = std::unique_lock<std::mutex>;

struct Fx2Chip::Impl {
    enum class Link { Attached, Detached, Connecting, Failed };
    enum class Wait { Done, Timeout, NoDevice };

    explicit Impl(UsbIdentity boot) : bootIdentity(boot), identity(boot) {}

    // Virtual time.
    uint64_t deadline(uint32_t timeoutMs) const;
    // Runs the CPU towards `until` for at most one slice, then lets other threads in.
    void runSlice(Lock& lock, uint64_t until);
    void runUntil(Lock& lock, uint64_t until);
    Wait waitFor(Lock& lock, uint64_t until, const std::function<bool()>& done);
    void noticeConnection(Lock& lock);
    void detach();
    void enumerate(Lock& lock);
    bool usable() const { return !unplugged && (link == Link::Attached || enumerating); }
    void powerOn();
    void bootFromEeprom();

    // Endpoint 0 (Fx2ChipRequests.cpp).
    int control(Lock& lock, const uint8_t setup[8], uint8_t* data, uint64_t until);
    int chipStandardRequest(const uint8_t setup[8], uint8_t* data);
    int ramRequest(const uint8_t setup[8], uint8_t* data);
    std::vector<uint8_t> chipDescriptor(uint8_t type, uint8_t index) const;

    int bulkOut(Lock& lock, int number, const uint8_t* data, int length, uint64_t until);
    int bulkIn(Lock& lock, int number, uint8_t* data, int length, uint64_t until);

    mutable std::mutex mutex;
    std::vector<std::string> packetLog; // under `mutex`
    void logTransfer(const char* direction, const uint8_t* data, int length);
    std::condition_variable endpointFree;
    Fx2Machine machine;
    UsbIdentity bootIdentity;
    UsbIdentity identity;
    std::vector<uint8_t> eepromImage;
    std::atomic<bool> unplugged{false};
    uint64_t unplugAtTicks = ~0ull; // Fx2Chip::unplugAt
    Link link = Link::Attached;
    bool enumerating = false;
    uint32_t generation = 0;
    uint8_t configuration = 0; // as the chip answers while RENUM is 0
    bool ep0Busy = false;
    bool bulkBusy[16] = {};
    uint64_t instructionBase = 0;
    PinDevice* pins = nullptr;
};

} // namespace corvane::sim
