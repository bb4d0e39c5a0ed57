#pragma once
// A bare emulated FX2 running a hand-assembled snippet from address 0 at 48 MHz.

#include "sim/fx2/Fx2Machine.h"

#include <algorithm>
#include <vector>

namespace corvane::sim::test {

struct Snippet {
    explicit Snippet(const std::vector<uint8_t>& code, uint16_t at = 0)
    {
        std::copy(code.begin(), code.end(), m.xram.begin() + at);
        m.registers.write(kCPUCS, 0x10); // CLKSPD 48 MHz
        m.setHold(false);
    }
    void place(uint16_t at, const std::vector<uint8_t>& bytes) { std::copy(bytes.begin(), bytes.end(), m.xram.begin() + at); }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            m.cpu.step();
    }
    // Steps until the PC reaches `pc`; false after `limit` instructions.
    bool runTo(uint16_t pc, int limit = 100000)
    {
        while (m.cpu.pc() != pc && limit-- > 0)
            m.cpu.step();
        return m.cpu.pc() == pc;
    }
    uint8_t a() { return m.cpu.readSfr(kSfrACC); }
    uint8_t b() { return m.cpu.readSfr(kSfrB); }
    uint8_t psw() { return m.cpu.readSfr(kSfrPSW); }

    Fx2Machine m;
};

} // namespace corvane::sim::test
