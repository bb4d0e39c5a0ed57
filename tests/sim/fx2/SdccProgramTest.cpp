// A C program built with SDCC runs on the emulated chip: start-up code, 32-bit arithmetic from the
// compiler's library and a timer 2 interrupt handler. Skipped when sdcc is not installed.

#include "sim/fx2/Fx2Chip.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace corvane::sim::test {
namespace {

// Compiles a small C program at test time, loads the resulting Intel HEX into an emulated chip and
// reads the results back from RAM at 0x2000. The program stores a 32-bit product once, high byte
// first, then keeps copying its interrupt count into the fifth byte. It sets CPUCS before starting
// timer 2 because the reload value 0xF05F, 4001 counts, lasts about 1 ms only at 48 MHz.
constexpr const char* kProgram = R"(
__sfr __at(0xA8) IE;
__sfr __at(0xC8) T2CON;
__sfr __at(0xCA) RCAP2L;
__sfr __at(0xCB) RCAP2H;
__sfr __at(0xCC) TL2;
__sfr __at(0xCD) TH2;
__sbit __at(0xCF) TF2;
__xdata __at(0xE600) volatile unsigned char CPUCS;
__xdata __at(0x2000) volatile unsigned char OUTV[5];
volatile unsigned char ticks;
void t2isr(void) __interrupt(5) { TF2 = 0; ++ticks; }
unsigned long mul(unsigned long a, unsigned long b) { return a * b; }
void main(void) {
    unsigned long x;
    CPUCS = 0x10;
    RCAP2H = 0xF0; RCAP2L = 0x5F; TH2 = 0xF0; TL2 = 0x5F;
    IE = 0xA0; T2CON = 0x04;
    x = mul(123456UL, 789UL);
    OUTV[0] = x >> 24; OUTV[1] = x >> 16; OUTV[2] = x >> 8; OUTV[3] = x;
    for (;;) OUTV[4] = ticks;
}
)";

TEST(Fx2Sdcc, CompiledProgramComputesAndTakesTimerInterrupts)
{
    if (std::system("sdcc -v > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "sdcc not installed";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("fx2sdcc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of this statement, so the source is complete before
    // sdcc reads it.
    std::ofstream(dir / "p.c") << kProgram;
    const std::string command = "cd '" + dir.string() + "' && sdcc -mmcs51 --xram-loc 0x3000 p.c > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::stringstream hex;
    hex << std::ifstream(dir / "p.ihx").rdbuf();
    std::filesystem::remove_all(dir);

    Fx2Chip chip;
    std::string error;
    ASSERT_TRUE(chip.loadIntelHex(hex.str(), &error)) << error;
    chip.holdCpu(false);
    chip.run(100'500'000); // 100.5 ms
    uint8_t out[5] = {};
    chip.readRam(0x2000, out, 5);
    // The expected bytes are 05 CE 4F 40, so all four take part in the check.
    const uint32_t product = uint32_t(out[0]) << 24 | uint32_t(out[1]) << 16 | uint32_t(out[2]) << 8 | out[3];
    EXPECT_EQ(product, 123456u * 789u);
    // 100.5 ms holds at most 100 periods of 1.00025 ms; the lower bound leaves about 1.5 ms for
    // start-up and the multiplication.
    EXPECT_GE(out[4], 99) << "1 ms ticks of timer 2";
    EXPECT_LE(out[4], 100);
}

} // namespace
} // namespace corvane::sim::test
