#pragma once
// Port registers of the simulated PC: the printer-port VNA plugged in (sim/parport) answers at its
// base address and the two registers above it; nothing else is decoded. Called under the port
// layer's lock; owned by it (or a test).

#include "platform/parport/PortBackend.h"

namespace corvane::parport {

class SimPortBackend : public PortBackend {
public:
    bool open(std::string* error) override;
    void release() override {}
    bool write(uint32_t address, uint8_t value) override;
    bool read(uint32_t address, uint8_t* value) override;
    // The simulated PC has one printer port, LPT1 (parport0), present while a VNA is plugged in.
    bool probe(const std::string& name) override;
    // The plugged VNA's virtual time; the steady clock while none is plugged.
    uint64_t clockNs() override;
    // Lets the plugged VNA's virtual time pass (SimPrinterPortVna::pause); false while none is.
    bool pause() override;
};

} // namespace corvane::parport
