// The port layer: names of port devices, the ppdev back end against real and fake device folders,
// the simulated printer-port VNA's registers and the fault-injecting wrapper.

#include "platform/parport/PortIo.h"
#include "platform/parport/PpdevBackend.h"
#include "platform/parport/SimPortBackend.h"
#include "sim/parport/SimPrinterPortVna.h"
#include "tests/platform/parport/FaultPortBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace corvane {
namespace {

namespace fs = std::filesystem;

TEST(PortNames, OnlyPrinterPortNamesMapToDevices)
{
    struct Case {
        const char* name;
        int index;
    } cases[] = {{"LPT1", 0}, {"lpt2", 1}, {"LPT8", 7}, {"LPT0", -1}, {"LPT9", -1}, {"LPT1x", -1},
                 {"parport0", 0}, {"/dev/parport3", 3}, {"parport8", -1}, {"/tmp/evil", -1},
                 {"../dev/parport0", -1}, {"", -1}, {"COM1", -1}};
    // Accepted indices run from 0 to 7, and LPT numbers count from one, so LPT8 is index 7 while
    // LPT9 and parport8 fall outside. Paths other than the /dev/parport form are refused.
    for (const Case& c : cases)
        EXPECT_EQ(parport::PortIndexForName(c.name), c.index) << c.name;
}

// Gives each test a private pair of folders standing for the device folder and the driver's
// entries, so the ppdev back end can be run without hardware.
class FakeFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes running side by side out of each other's folders.
        // Clearing the folder first removes what an interrupted run with the same id left behind.
        root = fs::temp_directory_path() / ("parport-test-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "dev");
        fs::create_directories(root / "proc");
    }
    void TearDown() override { fs::remove_all(root); }

    // A port entry as the parport driver publishes it, and optionally its device node.
    void addPort(int index, const char* baseAddr, bool node)
    {
        // For index 0 this writes proc/parport0/base-addr, and with node set also an empty plain
        // file dev/parport0.
        fs::create_directories(root / "proc" / ("parport" + std::to_string(index)));
        std::ofstream(root / "proc" / ("parport" + std::to_string(index)) / "base-addr") << baseAddr;
        if (node)
            std::ofstream(root / "dev" / ("parport" + std::to_string(index))) << "";
    }

    parport::PpdevBackend backend() { return parport::PpdevBackend((root / "dev").string(), (root / "proc").string()); }

    fs::path root;
};

TEST_F(FakeFolders, NoPortFailsCleanly)
{
    auto b = backend();
    std::string error;
    EXPECT_FALSE(b.open(&error));
    EXPECT_NE(error.find("parport0"), std::string::npos) << error;
    // Accesses after a failed open must fail too, and a failed read still sets its output, to
    // 0xFF, instead of leaving the 0 put there before.
    EXPECT_FALSE(b.write(0x378, 0x55));
    uint8_t value = 0;
    EXPECT_FALSE(b.read(0x379, &value));
    EXPECT_EQ(value, 0xFF);
    EXPECT_FALSE(b.probe("LPT1"));
}

TEST_F(FakeFolders, BaseAddressesComeFromTheDriverEntries)
{
    // The entries hold decimal numbers, and the first is the base: 888 is 0x378 and 632 is 0x278.
    // No device node is made and no open is called, so the lookup rests on these entries alone.
    addPort(0, "888\t1912\n", false);
    addPort(1, "632\t-1\n", false);
    auto b = backend();
    EXPECT_EQ(b.portForBase(0x378), 0);
    EXPECT_EQ(b.portForBase(0x278), 1);
    EXPECT_EQ(b.portForBase(0x3BC), -1);
}

TEST_F(FakeFolders, NodeThatIsNoPortIsRefusedAtTheClaim)
{
    // A node that opens but answers no ppdev request (a plain file): the claim fails, nothing hangs.
    addPort(0, "888\t1912\n", true);
    auto b = backend();
    // Opening and probing succeed because the node exists. The refusal shows up at the register
    // accesses, which need the claim that a plain file can't grant.
    EXPECT_TRUE(b.open(nullptr));
    EXPECT_TRUE(b.probe("LPT1"));
    EXPECT_FALSE(b.probe("LPT2"));
    EXPECT_FALSE(b.write(0x378, 0x55));
    EXPECT_FALSE(b.write(0x37A, 0x0B));
    uint8_t value = 0;
    EXPECT_FALSE(b.read(0x379, &value));
    EXPECT_EQ(value, 0xFF);
    EXPECT_FALSE(b.write(0x37B, 0)); // no register of that port
    b.release();
}

TEST(PpdevBackend, OpensTheFirstPortWhenPresent)
{
    parport::PpdevBackend b;
    struct stat st {};
    // The machine decides which half runs: without the node each call must fail and the test is
    // skipped, with it the open must succeed.
    if (::stat("/dev/parport0", &st) != 0) {
        std::string error;
        EXPECT_FALSE(b.open(&error));
        EXPECT_FALSE(b.probe("LPT1"));
        EXPECT_FALSE(b.write(0x378, 0));
        GTEST_SKIP() << "no /dev/parport0 on this machine: " << error;
    }
    EXPECT_TRUE(b.open(nullptr));
    // Claiming may still be refused (permissions, a printer driver holding it): then cleanly.
    if (b.portForBase(0x378) == 0) {
        uint8_t value = 0;
        const bool ok = b.read(0x37A, &value);
        EXPECT_TRUE(ok || value == 0xFF);
    }
}

// Plugs a simulated analyser for each test. Teardown resets the back end before unplugging, so no
// wrapper installed by a test outlives its simulator.
class SimulatedPort : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(sim::PlugPrinterPortVna("open")); }
    void TearDown() override
    {
        parport::SetPortBackend(nullptr);
        sim::UnplugPrinterPortVna();
    }
};

TEST_F(SimulatedPort, RegistersAnswerAtTheFirstPrinterPortOnly)
{
    parport::SimPortBackend b;
    const auto vna = sim::PluggedPrinterPortVna();
    EXPECT_TRUE(b.open(nullptr));
    EXPECT_TRUE(b.probe("LPT1"));
    EXPECT_FALSE(b.probe("LPT2"));
    EXPECT_TRUE(b.write(0x378, 0xC0));
    EXPECT_TRUE(b.write(0x37A, 0x05));
    EXPECT_EQ(vna->dataRegister(), 0xC0);
    EXPECT_EQ(vna->controlRegister(), 0x05);
    uint8_t value = 0;
    ASSERT_TRUE(b.read(0x379, &value));
    // Both converters deselected: ADC1's output reads high on bit 7, ADC2's inverted on bit 5.
    EXPECT_EQ(value & 0xA0, 0x80);
    // 0x278 and 0x27A belong to the second printer port's base, where nothing is simulated, so the
    // write is refused and the read yields 0xFF.
    EXPECT_FALSE(b.write(0x278, 0));
    EXPECT_FALSE(b.read(0x27A, &value));
    EXPECT_EQ(value, 0xFF);
    // The back end object stays alive here, which shows that it follows the unplugging rather than
    // keeping the board it found at open.
    sim::UnplugPrinterPortVna();
    EXPECT_FALSE(b.open(nullptr));
    EXPECT_FALSE(b.write(0x378, 0));
}

TEST_F(SimulatedPort, ProcessLayerUsesTheSimulatorAndTheFaultWrapper)
{
    // With no back end set explicitly, the process-wide functions must reach the plugged simulator
    // by themselves.
    parport::SetPortBackend(nullptr);
    ASSERT_TRUE(parport::PortOpen());
    EXPECT_TRUE(parport::PortWrite(0x378, 0x40));
    EXPECT_EQ(sim::PluggedPrinterPortVna()->dataRegister(), 0x40);

    auto fault = std::make_unique<testing::FaultPortBackend>(std::make_unique<parport::SimPortBackend>());
    // Ownership moves into the port layer below, so this raw pointer is kept to arm faults. Don't
    // use it once another back end has been set.
    testing::FaultPortBackend* f = fault.get();
    parport::SetPortBackend(std::move(fault));
    f->stickStatus(0x7F);
    uint8_t value = 0;
    // Address 0x379 has low bits 01 and gets the stuck value. Address 0x378 has low bits 00, so
    // the next read passes through and returns the 0x40 written earlier.
    EXPECT_TRUE(parport::PortRead(0x379, &value));
    EXPECT_EQ(value, 0x7F);
    EXPECT_TRUE(parport::PortRead(0x378, &value));
    EXPECT_EQ(value, 0x40);
    // One access is left: writing 0x80 uses it up, and the write of 0x00 and the read after it
    // fail. The simulator's data register therefore still holds 0x80 at the end.
    f->goneAfter(1);
    EXPECT_TRUE(parport::PortWrite(0x378, 0x80));
    EXPECT_FALSE(parport::PortWrite(0x378, 0x00));
    EXPECT_FALSE(parport::PortRead(0x378, &value));
    EXPECT_EQ(value, 0xFF);
    EXPECT_FALSE(parport::PortProbe("LPT1"));
    EXPECT_EQ(sim::PluggedPrinterPortVna()->dataRegister(), 0x80);
    parport::PortClose();
}

} // namespace
} // namespace corvane
