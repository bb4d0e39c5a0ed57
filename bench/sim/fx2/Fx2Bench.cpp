// Emulated 8051 speed: instructions per second of virtual-time execution.

#include "sim/fx2/Fx2Machine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using corvane::sim::Fx2Machine;
using corvane::sim::PinDevice;

class NullPins : public PinDevice {
public:
    void onPortOutput(int, uint8_t, uint8_t, uint64_t) override { ++writes; }
    uint8_t portInput(int, uint64_t) override { return 0x80; }
    uint64_t writes = 0;
};

void runProgram(benchmark::State& state, const std::vector<uint8_t>& code, PinDevice* pins)
{
    Fx2Machine m;
    std::copy(code.begin(), code.end(), m.xram.begin());
    m.cpu.setPinDevice(pins);
    m.registers.write(corvane::sim::kCPUCS, 0x10); // 48 MHz
    m.setHold(false);
    const uint64_t slice = corvane::sim::kTicksPerMs * 10;
    for (auto _ : state)
        m.cpu.run(m.cpu.ticks() + slice);
    state.counters["instructions/s"] =
        benchmark::Counter(double(m.cpu.instructions()), benchmark::Counter::kIsRate);
}

void MixedInstructions(benchmark::State& state)
{
    runProgram(state, {
        0x78, 0x30,       // 0000 MOV R0,#30h
        0x7F, 0x40,       // 0002 MOV R7,#40h
        0xE6,             // 0004 MOV A,@R0
        0x24, 0x11,       // 0005 ADD A,#11h
        0xF6,             // 0007 MOV @R0,A
        0x08,             // 0008 INC R0
        0x25, 0x31,       // 0009 ADD A,31h
        0xC4,             // 000B SWAP A
        0x54, 0x7F,       // 000C ANL A,#7Fh
        0xB4, 0x12, 0x00, // 000E CJNE A,#12h,+0
        0xC0, 0xE0,       // 0011 PUSH ACC
        0xD0, 0xF0,       // 0013 POP B
        0xDF, 0xED,       // 0015 DJNZ R7,0004
        0x80, 0xE7,       // 0017 SJMP 0000
    }, nullptr);
}
BENCHMARK(MixedInstructions);

void MovxAndPortWrites(benchmark::State& state)
{
    NullPins pins;
    runProgram(state, {
        0x75, 0xB2, 0x7F, // 0000 MOV OEA,#7Fh
        0x90, 0x20, 0x00, // 0003 MOV DPTR,#2000h
        0x7F, 0x00,       // 0006 MOV R7,#0
        0xE0,             // 0008 MOVX A,@DPTR
        0x04,             // 0009 INC A
        0xF0,             // 000A MOVX @DPTR,A
        0xA3,             // 000B INC DPTR
        0xD2, 0x83,       // 000C SETB PA3
        0xC2, 0x83,       // 000E CLR PA3
        0xA2, 0x87,       // 0010 MOV C,PA7
        0x92, 0x86,       // 0012 MOV PA6,C
        0xDF, 0xF2,       // 0014 DJNZ R7,0008
        0x80, 0xE8,       // 0016 SJMP 0000
    }, &pins);
}
BENCHMARK(MovxAndPortWrites);

} // namespace
