#pragma once
// What an emulated FX2 sees of the circuit around it: the models wired to its port pins.
// Called on the thread that runs the emulated CPU (the host thread inside a transfer).

#include <cstdint>

namespace corvane::sim {

enum Fx2Port : int { kPortA = 0, kPortB = 1, kPortC = 2, kPortD = 3, kPortE = 4 };

class PinDevice {
public:
    virtual ~PinDevice() = default;
    // The chip's output latch or output-enable register of `port` changed at virtual time `timeNs`.
    // Bits with outputEnable set are driven to `value`; the others float.
    virtual void onPortOutput(int port, uint8_t value, uint8_t outputEnable, uint64_t timeNs) = 0;
    // Levels on the port's pins at `timeNs` as the circuit drives them. The chip takes the bits it
    // drives itself from its latch.
    virtual uint8_t portInput(int port, uint64_t timeNs) = 0;
};

} // namespace corvane::sim
