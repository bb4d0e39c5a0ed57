// Interrupt priority and RETI, timer 2 auto-reload and timer 0 13-bit timing in virtual time.

#include "tests/sim/fx2/Fx2TestSupport.h"

#include <gtest/gtest.h>

namespace corvane::sim::test {
namespace {

// Timer 0 (low level) waits inside its handler for timer 1 to run; with PT1 the timer 1 handler
// preempts it, with equal levels it never can.
std::vector<uint8_t> nestedTimerProgram(uint8_t ip)
{
    std::vector<uint8_t> code(0x100, 0x00);
    auto put = [&](uint16_t at, std::vector<uint8_t> bytes) { std::copy(bytes.begin(), bytes.end(), code.begin() + at); };
    put(0x0000, {0x02, 0x00, 0x80}); // LJMP main
    put(0x000B, {0x02, 0x00, 0x40}); // timer 0 vector: LJMP 0040
    put(0x001B, {0x02, 0x00, 0x60}); // timer 1 vector: LJMP 0060
    put(0x0040, {
        0xC2, 0x8C,       // 0040 CLR TR0
        0x05, 0x30,       // 0042 INC 30h            timer 0 entries
        0xE5, 0x32,       // 0044 MOV A,32h
        0x60, 0xFC,       // 0046 JZ 0044            wait for timer 1
        0x85, 0x32, 0x33, // 0048 MOV 33h,32h        timer 1 ran inside timer 0
        0x32,             // 004B RETI
    });
    put(0x0060, {
        0x75, 0x32, 0x01, // 0060 MOV 32h,#1
        0xC2, 0x8E,       // 0063 CLR TR1
        0x05, 0x34,       // 0065 INC 34h            timer 1 entries
        0x32,             // 0067 RETI
    });
    put(0x0080, {
        0x75, 0x89, 0x11, // MOV TMOD,#11h      both 16-bit
        0x75, 0x8C, 0xFF, // MOV TH0,#FFh
        0x75, 0x8A, 0xF0, // MOV TL0,#F0h       16 counts
        0x75, 0x8D, 0xF0, // MOV TH1,#F0h       4096 counts
        0x75, 0x8B, 0x00, // MOV TL1,#0
        0x75, 0xB8, ip,   // MOV IP,#ip
        0x75, 0xA8, 0x8A, // MOV IE,#8Ah        EA, ET1, ET0
        0x75, 0x88, 0x50, // MOV TCON,#50h      TR1, TR0
        0x80, 0xFE,       // 0098 SJMP $
    });
    return code;
}

TEST(Fx2Interrupts, HighLevelPreemptsLowLevelAndRetiRestores)
{
    Snippet s(nestedTimerProgram(0x08));
    s.m.cpu.run(s.m.cpu.ticks() + 5 * kTicksPerMs);
    EXPECT_EQ(s.m.cpu.iram(0x30), 1);
    EXPECT_EQ(s.m.cpu.iram(0x34), 1);
    EXPECT_EQ(s.m.cpu.iram(0x33), 1) << "timer 1 ran while timer 0 was in service";
    EXPECT_EQ(s.m.cpu.pc(), 0x0098) << "both handlers returned";
    EXPECT_EQ(s.m.cpu.readSfr(kSfrSP), 0x07);
}

TEST(Fx2Interrupts, SameLevelWaitsForRetiOfTheRunningHandler)
{
    Snippet s(nestedTimerProgram(0x00));
    s.m.cpu.run(s.m.cpu.ticks() + 5 * kTicksPerMs);
    EXPECT_EQ(s.m.cpu.iram(0x30), 1);
    EXPECT_EQ(s.m.cpu.iram(0x34), 0) << "timer 1 must not preempt a handler of its own level";
    EXPECT_NE(s.m.cpu.readSfr(kSfrTCON) & 0x80, 0) << "TF1 stays pending";
}

TEST(Fx2Timers, Timer2AutoReloadTicksEvery4001Counts)
{
    // The firmware's 1 ms tick: RCAP2 = 0xF05F, 4001 counts of CLKOUT/12 = 4 MHz.
    std::vector<uint8_t> code(0x40, 0x00);
    const std::vector<uint8_t> main = {
        0x75, 0xCB, 0xF0, // MOV RCAP2H,#F0h
        0x75, 0xCA, 0x5F, // MOV RCAP2L,#5Fh
        0x75, 0xCD, 0xF0, // MOV TH2,#F0h
        0x75, 0xCC, 0x5F, // MOV TL2,#5Fh
        0x75, 0xA8, 0xA0, // MOV IE,#A0h    EA, ET2
        0x75, 0xC8, 0x04, // MOV T2CON,#4   TR2, auto-reload
        0x80, 0xFE,       // 0012 SJMP $
    };
    std::copy(main.begin(), main.end(), code.begin());
    const std::vector<uint8_t> isr = {0xC2, 0xCF, 0x05, 0x30, 0x32}; // CLR TF2 / INC 30h / RETI
    std::copy(isr.begin(), isr.end(), code.begin() + 0x2B);
    Snippet s(code);
    ASSERT_TRUE(s.runTo(0x0012));
    const uint64_t start = s.m.cpu.ticks();
    const uint64_t period = 4001 * 12; // master ticks (48 MHz) per reload period
    s.m.cpu.run(start + 50 * period - kTicksPerSecond / 1'000'000);
    EXPECT_EQ(s.m.cpu.iram(0x30), 49);
    s.m.cpu.run(start + 50 * period + 5 * kTicksPerSecond / 1'000'000);
    EXPECT_EQ(s.m.cpu.iram(0x30), 50);
    EXPECT_EQ(s.m.cpu.pc(), 0x0012);
}

TEST(Fx2Timers, Timer0Mode0ExpiresAfterSettlePlusOneTimes8us)
{
    for (uint8_t settle : {uint8_t(0), uint8_t(9), uint8_t(255)}) {
        Snippet s({
            0x75, 0x89, 0x00,             // MOV TMOD,#0        13-bit
            0x75, 0x8C, uint8_t(~settle), // MOV TH0,#~settle
            0x75, 0x8A, 0x00,             // MOV TL0,#0
            0xD2, 0x8C,                   // 0009 SETB TR0
            0x30, 0x8D, 0xFD,             // 000B JNB TF0,$
            0x80, 0xFE,                   // 000E SJMP $
        });
        ASSERT_TRUE(s.runTo(0x000B));
        const uint64_t start = s.m.cpu.ticks();
        ASSERT_TRUE(s.runTo(0x000E, 10'000'000));
        const double us = double(s.m.cpu.ticks() - start) * 1e6 / double(kTicksPerSecond);
        EXPECT_NEAR(us, (settle + 1) * 8.0, 0.5) << int(settle);
    }
}

} // namespace
} // namespace corvane::sim::test
