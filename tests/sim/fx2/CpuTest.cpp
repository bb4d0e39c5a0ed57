// 8051 instruction semantics and FX2 cycle counts on hand-assembled snippets.

#include "tests/sim/fx2/Fx2TestSupport.h"

#include <gtest/gtest.h>

namespace corvane::sim::test {
namespace {

constexpr uint8_t kCY = 0x80, kAC = 0x40, kOV = 0x04, kP = 0x01;

struct AluCase {
    const char* name;
    std::vector<uint8_t> code;
    int steps;
    uint8_t a;
    uint8_t flags; // CY, AC, OV, P as expected
};

TEST(Fx2Cpu, ArithmeticFlags)
{
    // MOV A,#x (74 x) / SETB C (D3) or CLR C (C3) / op (24 ADD, 34 ADDC, 94 SUBB #) / DA A (D4)
    const AluCase cases[] = {
        {"add 7F+01 overflows into sign", {0x74, 0x7F, 0x24, 0x01}, 2, 0x80, kAC | kOV | kP},
        {"add FF+01 carries", {0x74, 0xFF, 0x24, 0x01}, 2, 0x00, kCY | kAC},
        {"add 80+80 carries and overflows", {0x74, 0x80, 0x24, 0x80}, 2, 0x00, kCY | kOV},
        {"add 0E+01 no flags", {0x74, 0x0E, 0x24, 0x01}, 2, 0x0F, 0},
        {"addc 0F+00+C half carry", {0x74, 0x0F, 0xD3, 0x34, 0x00}, 3, 0x10, kAC | kP},
        {"addc 7F+00+C overflow", {0x74, 0x7F, 0xD3, 0x34, 0x00}, 3, 0x80, kAC | kOV | kP},
        {"subb 00-01 borrows", {0x74, 0x00, 0xC3, 0x94, 0x01}, 3, 0xFF, kCY | kAC},
        {"subb 80-01 overflows", {0x74, 0x80, 0xC3, 0x94, 0x01}, 3, 0x7F, kAC | kOV | kP},
        {"subb 10-0F-C", {0x74, 0x10, 0xD3, 0x94, 0x0F}, 3, 0x00, kAC},
        {"subb 7F-FF", {0x74, 0x7F, 0xC3, 0x94, 0xFF}, 3, 0x80, kCY | kOV | kP},
        {"da 29+19 = 48", {0x74, 0x29, 0x24, 0x19, 0xD4}, 3, 0x48, kAC},
        {"da 99+01 = 100", {0x74, 0x99, 0x24, 0x01, 0xD4}, 3, 0x00, kCY},
        {"da 50+50 = 100", {0x74, 0x50, 0x24, 0x50, 0xD4}, 3, 0x00, kCY | kOV},
        {"da 99+99 = 198", {0x74, 0x99, 0x24, 0x99, 0xD4}, 3, 0x98, kCY | kAC | kOV | kP},
        {"rlc through carry", {0x74, 0x81, 0xC3, 0x33}, 3, 0x02, kCY | kP},
        {"rrc through carry", {0x74, 0x01, 0xD3, 0x13}, 3, 0x80, kCY | kP},
        {"swap", {0x74, 0x3C, 0xC4}, 2, 0xC3, 0},
    };
    for (const AluCase& c : cases) {
        Snippet s(c.code);
        s.steps(c.steps);
        EXPECT_EQ(s.a(), c.a) << c.name;
        EXPECT_EQ(s.psw() & (kCY | kAC | kOV | kP), c.flags) << c.name;
    }
}

TEST(Fx2Cpu, MultiplyAndDivide)
{
    struct Case {
        uint8_t op, a, b, expectA, expectB;
        bool ov;
    };
    const Case cases[] = {
        {0xA4, 0x50, 0xA0, 0x00, 0x32, true},  // MUL 80 x 160 = 0x3200
        {0xA4, 0x0C, 0x0A, 0x78, 0x00, false}, // MUL 12 x 10
        {0x84, 0xFB, 0x12, 0x0D, 0x11, false}, // DIV 251 / 18 = 13 r 17
        {0x84, 0x42, 0x00, 0x42, 0x00, true},  // DIV by zero: OV, A and B kept
    };
    for (const Case& c : cases) {
        // MOV A,#a / MOV B,#b (75 F0 b) / SETB C / MUL AB or DIV AB
        Snippet s({0x74, c.a, 0x75, 0xF0, c.b, 0xD3, c.op});
        s.steps(4);
        EXPECT_EQ(s.a(), c.expectA);
        EXPECT_EQ(s.b(), c.expectB);
        EXPECT_EQ((s.psw() & kOV) != 0, c.ov);
        EXPECT_EQ(s.psw() & kCY, 0) << "MUL and DIV clear CY";
    }
}

TEST(Fx2Cpu, RegisterBanksIndirectUpperRamAndStack)
{
    Snippet s({
        0x75, 0xD0, 0x18, // MOV PSW,#18h   bank 3
        0x78, 0x55,       // MOV R0,#55h    -> 0x18
        0xD2, 0xD4,       // SETB RS1 (already) ; CLR RS0 next
        0xC2, 0xD3,       // CLR RS0        bank 2
        0x7F, 0x66,       // MOV R7,#66h    -> 0x17
        0x78, 0x90,       // MOV R0,#90h
        0x76, 0x12,       // MOV @R0,#12h   upper RAM, not IOB
        0x75, 0x90, 0x34, // MOV 90h,#34h   IOB latch
        0xE6,             // MOV A,@R0
        0x75, 0x81, 0x80, // MOV SP,#80h
        0xC0, 0xE0,       // PUSH ACC       -> 0x81
        0xD0, 0xF0,       // POP B
    });
    s.steps(12);
    EXPECT_EQ(s.m.cpu.iram(0x18), 0x55);
    EXPECT_EQ(s.m.cpu.iram(0x17), 0x66);
    EXPECT_EQ(s.m.cpu.iram(0x90), 0x12);
    EXPECT_EQ(s.m.cpu.sfrRaw(kSfrIOB), 0x34);
    EXPECT_EQ(s.m.cpu.iram(0x81), 0x12);
    EXPECT_EQ(s.b(), 0x12);
    EXPECT_EQ(s.m.cpu.readSfr(kSfrSP), 0x80);
}

TEST(Fx2Cpu, LoopCycleCountsFollowTheFx2Table)
{
    Snippet s({
        0x7F, 0x0A,       // 0000 MOV R7,#10         2 cycles
        0xDF, 0xFE,       // 0002 DJNZ R7,$          3 x 10
        0x74, 0x05,       // 0004 MOV A,#5           2
        0x04,             // 0006 INC A              1 x 3
        0xB4, 0x08, 0xFC, // 0007 CJNE A,#8,0006     4 x 3
        0x90, 0x20, 0x00, // 000A MOV DPTR,#2000h    3
        0xF0,             // 000D MOVX @DPTR,A       2 + stretch 1 (CKCON reset value)
        0x75, 0x8E, 0x00, // 000E MOV CKCON,#0       3
        0xF0,             // 0011 MOVX @DPTR,A       2
        0x80, 0xFE,       // 0012 SJMP $
    });
    const uint64_t start = s.m.cpu.ticks();
    const uint64_t instructions = s.m.cpu.instructions();
    ASSERT_TRUE(s.runTo(0x000A));
    EXPECT_EQ(s.m.cpu.ticks() - start, (2 + 30 + 2 + 15) * 4u) << "4 clocks a cycle at 48 MHz";
    EXPECT_EQ(s.m.cpu.instructions() - instructions, 18u);
    EXPECT_EQ(s.a(), 8);
    const uint64_t mid = s.m.cpu.ticks();
    ASSERT_TRUE(s.runTo(0x0012));
    EXPECT_EQ(s.m.cpu.ticks() - mid, (3 + 3 + 3 + 2) * 4u);
    EXPECT_EQ(s.m.xram[0x2000], 8);
}

TEST(Fx2Cpu, BitBangingCycleCountsFollowTheFx2Table)
{
    // the instructions the firmware's converter reading and ready polling are timed with
    Snippet s({
        0xD2, 0x90,       // 0000 SETB PB0           2
        0xC0, 0x80,       // 0002 PUSH IOA           2
        0xC0, 0x90,       // 0004 PUSH IOB           2
        0xC2, 0x90,       // 0006 CLR PB0            2
        0x33,             // 0008 RLC A              1
        0x92, 0x85,       // 0009 MOV PA5,C          2
        0x30, 0x87, 0x00, // 000B JNB PA7,000E       4
        0x42, 0x90,       // 000E ORL IOB,A          2
        0xD0, 0xE0,       // 0010 POP ACC            2
        0x90, 0x00, 0x17, // 0012 MOV DPTR,#0017h    3
        0xE4,             // 0015 CLR A              1
        0x73,             // 0016 JMP @A+DPTR        3
        0x80, 0xFE,       // 0017 SJMP $
    });
    const uint64_t start = s.m.cpu.ticks();
    ASSERT_TRUE(s.runTo(0x0017));
    EXPECT_EQ(s.m.cpu.ticks() - start, (2 + 2 + 2 + 2 + 1 + 2 + 4 + 2 + 2 + 3 + 1 + 3) * 4u);
    EXPECT_EQ(s.m.cpu.readSfr(kSfrSP), 0x08);
}

TEST(Fx2Cpu, MovcDualDptrAndMpage)
{
    Snippet s({
        0x90, 0x01, 0x00, // MOV DPTR,#0100h
        0x74, 0x02,       // MOV A,#2
        0x93,             // MOVC A,@A+DPTR  -> code[0x102]
        0xF5, 0x30,       // MOV 30h,A
        0x74, 0x02,       // 0008 MOV A,#2
        0x83,             // 000A MOVC A,@A+PC    -> code[0x000B + 2]
        0x80, 0x01, 0x77, // 000B SJMP +1 over the data byte 77h
        0xF5, 0x31,       // MOV 31h,A
        0x05, 0x86,       // INC DPS         DPTR1
        0x90, 0x56, 0x78, // MOV DPTR,#5678h
        0xA3,             // INC DPTR
        0x05, 0x86,       // INC DPS         back to DPTR0 (bit 0 only)
        0x75, 0x92, 0x21, // MOV MPAGE,#21h
        0x79, 0x05,       // MOV R1,#5
        0xF3,             // MOVX @R1,A      -> 0x2105
    });
    s.place(0x0100, {0x10, 0x20, 0x30});
    s.steps(15);
    EXPECT_EQ(s.m.cpu.iram(0x30), 0x30);
    EXPECT_EQ(s.m.cpu.iram(0x31), 0x77);
    EXPECT_EQ(s.m.cpu.readSfr(kSfrDPL1), 0x79);
    EXPECT_EQ(s.m.cpu.readSfr(kSfrDPH1), 0x56);
    EXPECT_EQ(s.m.cpu.readSfr(kSfrDPL), 0x00);
    EXPECT_EQ(s.m.cpu.readSfr(kSfrDPH), 0x01);
    EXPECT_EQ(s.m.cpu.readSfr(kSfrDPS), 0);
    EXPECT_EQ(s.m.xram[0x2105], 0x77);
}

TEST(Fx2Cpu, AutopointersCopyBetweenAddresses)
{
    Snippet s({
        0x75, 0xAF, 0x07, // MOV AUTOPTRSETUP,#7  enable, both increment
        0x75, 0x9A, 0x20, // MOV AUTOPTRH1,#20h
        0x75, 0x9B, 0x00, // MOV AUTOPTRL1,#0
        0x75, 0x9D, 0xE0, // MOV AUTOPTRH2,#E0h   scratch RAM
        0x75, 0x9E, 0x10, // MOV AUTOPTRL2,#10h
        0x7F, 0x03,       // MOV R7,#3
        0x90, 0xE6, 0x7B, // 0011 MOV DPTR,#XAUTODAT1
        0xE0,             // MOVX A,@DPTR
        0xA3,             // INC DPTR (XAUTODAT2)
        0xF0,             // MOVX @DPTR,A
        0xDF, 0xF8,       // DJNZ R7,0011
        0x80, 0xFE,       // 0019 SJMP $
    });
    s.place(0x2000, {0xA1, 0xB2, 0xC3});
    ASSERT_TRUE(s.runTo(0x0019));
    EXPECT_EQ(s.m.xram[0xE010], 0xA1);
    EXPECT_EQ(s.m.xram[0xE011], 0xB2);
    EXPECT_EQ(s.m.xram[0xE012], 0xC3);
    EXPECT_EQ(s.m.cpu.readSfr(kSfrAUTOPTRL1), 0x03);
    EXPECT_EQ(s.m.cpu.readSfr(kSfrAUTOPTRL2), 0x13);
}

TEST(Fx2Cpu, BitInstructionsAndJbc)
{
    Snippet s({
        0xD2, 0x00,       // SETB 20h.0
        0xB2, 0x07,       // CPL 20h.7
        0x10, 0x00, 0x02, // JBC 20h.0,+2 (taken, clears the bit)
        0x74, 0xEE,       // MOV A,#EEh (skipped)
        0xA2, 0x07,       // MOV C,20h.7
        0x92, 0x08,       // MOV 21h.0,C
        0x72, 0xE0,       // ORL C,ACC.0  (A = 0)
        0xB0, 0x08,       // ANL C,/21h.0 -> C = 0
    });
    s.steps(7);
    EXPECT_EQ(s.m.cpu.iram(0x20), 0x80);
    EXPECT_EQ(s.m.cpu.iram(0x21), 0x01);
    EXPECT_EQ(s.a(), 0x00);
    EXPECT_EQ(s.psw() & kCY, 0);
}

} // namespace
} // namespace corvane::sim::test
