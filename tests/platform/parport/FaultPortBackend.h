#pragma once
// Test support: a port back end that forwards to another and injects faults: the port goes away
// after a number of register accesses or at the next pause of a wait on the port's clock (writes
// are then lost, reads see the floating bus, 0xFF), or the status register sticks at a value. Installed with parport::SetPortBackend; test thread and the
// sweep thread under the port layer's lock.

#include "platform/parport/PortBackend.h"

#include <atomic>
#include <memory>

namespace corvane::testing {

class FaultPortBackend : public parport::PortBackend {
public:
    explicit FaultPortBackend(std::unique_ptr<parport::PortBackend> inner) : m_inner(std::move(inner)) {}

    // The port is gone from the access after `accesses` more (negative: never).
    void goneAfter(long accesses) { m_remaining = accesses; }
    // The port is gone from the next pause of a caller waiting on the clock: a fault that lands in
    // a wait, whichever thread arms it and however fast the waiting thread runs.
    void goneAtNextPause() { m_goneAtPause = true; }
    // Every status read answers `value` (negative: the inner back end's).
    void stickStatus(int value) { m_status = value; }
    long accesses() const { return m_accesses; }

    bool open(std::string* error) override { return m_inner->open(error); }
    void release() override { m_inner->release(); }
    bool write(uint32_t address, uint8_t value) override;
    bool read(uint32_t address, uint8_t* value) override;
    bool probe(const std::string& name) override { return !gone() && m_inner->probe(name); }
    // The clock is no register access: neither counted nor faulted.
    uint64_t clockNs() override { return m_inner->clockNs(); }
    bool pause() override;

private:
    bool gone() const { return m_remaining == 0; }
    bool count();

    std::unique_ptr<parport::PortBackend> m_inner;
    std::atomic<long> m_remaining{-1};
    std::atomic<int> m_status{-1};
    std::atomic<bool> m_goneAtPause{false};
    std::atomic<long> m_accesses{0};
};

} // namespace corvane::testing
