#pragma once
// The parts of one emulated FX2 wired together: 64 KB memory space, I2C EEPROM, register file and
// 8051 core. Not thread-safe by itself: Fx2Chip guards it with its lock; tests drive it directly.

#include "sim/fx2/Fx2Cpu.h"
#include "sim/fx2/Fx2Registers.h"
#include "sim/fx2/I2cEeprom.h"

#include <cstdint>
#include <vector>

namespace corvane::sim {

struct Fx2Machine {
    Fx2Machine();
    Fx2Machine(const Fx2Machine&) = delete;
    Fx2Machine& operator=(const Fx2Machine&) = delete;

    // Power-on reset: memory cleared, registers at their reset values, the 8051 held.
    void powerOnReset();
    // The CPUCS 8051RES bit: holding resets the core; releasing starts it at address 0.
    void setHold(bool hold);
    // A byte the host writes or reads through request 0xA0 (or an EEPROM C2 record): code/data RAM,
    // scratch RAM and CPUCS; other addresses are not reachable that way (writes dropped, reads 0).
    void hostWrite(uint16_t address, uint8_t value);
    uint8_t hostRead(uint16_t address) const;
    static bool hostReachable(uint16_t address);

    std::vector<uint8_t> xram;
    I2cEeprom eeprom;
    Fx2Registers registers;
    Fx2Cpu cpu;
};

} // namespace corvane::sim
