/*
 * Serves port reads and writes from the simulated printer-port VNA that is plugged in at the time
 * of the call. Each method looks the VNA up again and keeps no reference between calls, so
 * plugging or unplugging takes effect at the next access. Register accesses also need an address
 * that maps to an offset from 0 to 2.
 */
#include "platform/parport/SimPortBackend.h"

#include "sim/parport/SimPrinterPortVna.h"

namespace corvane::parport {

namespace {

// The register offset of `address` on the plugged VNA's port, or -1.
int registerOffset(uint32_t address)
{
    using sim::SimPrinterPortVna;
    // The lower bound is tested first because the subtraction below is unsigned. Base + 2 gives
    // offset 2, base + 3 gives -1.
    if (address < SimPrinterPortVna::kBaseAddress || address > SimPrinterPortVna::kBaseAddress + 2)
        return -1;
    return int(address - SimPrinterPortVna::kBaseAddress);
}

} // namespace

bool SimPortBackend::open(std::string* error)
{
    if (sim::PluggedPrinterPortVna())
        return true;
    if (error)
        *error = "no simulated printer-port VNA is plugged in";
    return false;
}

bool SimPortBackend::write(uint32_t address, uint8_t value)
{
    const auto vna = sim::PluggedPrinterPortVna();
    const int offset = registerOffset(address);
    if (!vna || offset < 0)
        return false;
    vna->writeRegister(offset, value);
    return true;
}

bool SimPortBackend::read(uint32_t address, uint8_t* value)
{
    *value = 0xFF;
    const auto vna = sim::PluggedPrinterPortVna();
    const int offset = registerOffset(address);
    if (!vna || offset < 0)
        return false;
    *value = vna->readRegister(offset);
    return true;
}

bool SimPortBackend::probe(const std::string& name) { return PortIndexForName(name) == 0 && sim::PluggedPrinterPortVna(); }

uint64_t SimPortBackend::clockNs()
{
    // Time may jump when a VNA is plugged in or out, because the two clocks are separate sources.
    if (const auto vna = sim::PluggedPrinterPortVna())
        return vna->clockNs();
    return PortBackend::clockNs();
}

bool SimPortBackend::pause()
{
    const auto vna = sim::PluggedPrinterPortVna();
    if (!vna)
        return false;
    vna->pause();
    return true;
}

} // namespace corvane::parport
