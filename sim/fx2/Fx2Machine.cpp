/*
 * Builds the emulated chip and serves the host's byte accesses to it. Reachable host writes go
 * straight into xram, which the register file shares, except that CPUCS goes through setHold. That
 * keeps CPUCS bit 0 and the core's held state in step.
 */
#include "sim/fx2/Fx2Machine.h"

#include <algorithm>

namespace corvane::sim {

// Never resize xram: registers keeps the raw data() pointer.
Fx2Machine::Fx2Machine() : xram(0x10000, 0), registers(xram.data(), eeprom), cpu(xram.data(), registers)
{
    registers.attachCpu(&cpu);
    eeprom.attachCpu(&cpu);
    powerOnReset();
}

void Fx2Machine::powerOnReset()
{
    std::fill(xram.begin(), xram.end(), uint8_t(0));
    // hostRead still returns 0 here, as hostReachable rejects this range.
    std::fill(xram.begin() + Fx2Cpu::kCodeRamSize, xram.begin() + 0xE000, uint8_t(0xFF));
    registers.reset();
    eeprom.resetBus();
    cpu.clearInternalRam();
    cpu.setClockSpeed(0);
    cpu.reset();
    cpu.setHeld(true);
    cpu.announcePorts();
}

void Fx2Machine::setHold(bool hold)
{
    // A repeated hold must not reset the core again.
    if (hold == cpu.held())
        return;
    registers.setCpucsHold(hold);
    if (hold) {
        cpu.reset();
        cpu.setHeld(true);
        cpu.announcePorts(); // SFRs at reset: latches and enables 0, the pins float
    } else {
        cpu.setHeld(false);
    }
}

bool Fx2Machine::hostReachable(uint16_t address)
{
    return address < Fx2Cpu::kCodeRamSize || (address >= 0xE000 && address < 0xE200) || address == kCPUCS;
}

void Fx2Machine::hostWrite(uint16_t address, uint8_t value)
{
    if (address == kCPUCS)
        setHold((value & 1) != 0);
    else if (hostReachable(address))
        xram[address] = value;
}

uint8_t Fx2Machine::hostRead(uint16_t address) const
{
    if (address == kCPUCS)
        return registers.cpucs();
    return hostReachable(address) ? xram[address] : 0;
}

} // namespace corvane::sim
