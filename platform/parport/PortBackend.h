#pragma once
// One way of reaching the PC's port registers by address: the ppdev driver or the simulated
// printer-port VNA, or a test's fault-injecting wrapper. Called by the port layer under its lock;
// owned by the port layer.

#include <cstdint>
#include <string>

namespace corvane::parport {

class PortBackend {
public:
    virtual ~PortBackend() = default;
    // Makes the back end usable (the port I/O driver's start); false with a reason when it cannot be.
    virtual bool open(std::string* error) = 0;
    // Lets go of every port the back end holds.
    virtual void release() = 0;
    // False when no port register answers at `address`: the value is lost.
    virtual bool write(uint32_t address, uint8_t value) = 0;
    // False when no port register answers at `address`; *value is then the floating bus, 0xFF.
    virtual bool read(uint32_t address, uint8_t* value) = 0;
    // Whether the port device of that name ("LPT1", "parport0") opens now; it is closed again.
    virtual bool probe(const std::string& name) = 0;
    // Nanoseconds on the clock that times the port's signals: the host's steady clock for real
    // ports (the default); virtual time for a simulated one, which moves on with each access and
    // each reading of the clock, so that its timing does not depend on the host's speed.
    virtual uint64_t clockNs();
    // The caller waits for clockNs to move on. True when the back end has let time pass itself (a
    // simulated port's virtual time); false, the default, when the caller should give the host's
    // other threads their turn instead.
    virtual bool pause() { return false; }
};

// The index N of /dev/parportN that a port name means: "LPT1".."LPT8" (any case) give 0..7,
// "parportN" and "/dev/parportN" give N; -1 for every other name, which no back end opens.
int PortIndexForName(const std::string& name);

} // namespace corvane::parport
