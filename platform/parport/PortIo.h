#pragma once
// The process's port register access by address, in place of the PC port I/O libraries: byte reads
// and writes of the printer port's data (base), status (base+1) and control (base+2) registers.
// The back end is chosen at first use: the simulated printer-port VNA when CORVANE_SIM is set or
// one was plugged in, else ppdev (/dev/parportN). Any thread; calls are serialised.

#include "platform/parport/PortBackend.h"

#include <cstdint>
#include <memory>
#include <string>

namespace corvane::parport {

// Starts port access for one user (the port I/O driver's initialisation); false with a reason when
// the back end has no port to offer. Each successful open is paired with one PortClose.
bool PortOpen(std::string* error = nullptr);
// Ends one user's access; the last one releases every claimed port.
void PortClose();

bool PortWrite(uint32_t address, uint8_t value);
// *value is 0xFF (the floating bus) when nothing answers.
bool PortRead(uint32_t address, uint8_t* value);
bool PortProbe(const std::string& name);
// The back end's clock (PortBackend::clockNs): what times every wait on the port's signals.
uint64_t PortClockNs();
// One step of a wait on that clock: virtual time passes on a simulated port, the calling thread
// yields on a real one.
void PortPause();

// The folder, with its final slash, of the shared library that holds the port layer; empty when it
// is not known. The InpOut32 entry points (libinpout32.so) are built and installed beside it.
std::string PortLayerFolder();

// Replaces the back end (a fault-injecting one in tests); null returns to the choice above.
void SetPortBackend(std::unique_ptr<PortBackend> backend);

} // namespace corvane::parport
