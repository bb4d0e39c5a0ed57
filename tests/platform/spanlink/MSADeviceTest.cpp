// MSADevice: its USB settings file, the simulated analyser chosen by CORVANE_SIM's option, and a
// device whose analyser goes away.

#include "platform/spanlink/MSADevice.h"
#include "platform/spanlink/MsaTransport.h"
#include "sim/board/SimulatedBoard.h"
#include "sim/msa/SimAnalyser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

namespace corvane {
namespace {

TEST(MsaUsbSettingsFile, ReadsHexOrDecimalAndRefusesWhatNoEndpointIs)
{
    const std::string path = ::testing::TempDir() + "spanlink-settings.ini";
    {
        std::ofstream out(path, std::ios::binary);
        // The values come quoted in hex and bare in decimal (4114 is 0x1012). An IN endpoint
        // address needs bit 7 set, which 0x20 lacks.
        out << "[USB]\r\nVendor ID=\"0x0547\"\r\nProduct ID=4114\r\nEndpoint Out=\"0x04\"\r\nEndpoint In=\"0x20\"\r\n";
    }
    const spanlink::MsaUsbSettings s = spanlink::ReadMsaUsbSettings(path);
    EXPECT_TRUE(s.valid());
    EXPECT_EQ(s.vendorId, 0x0547);
    EXPECT_EQ(s.productId, 4114);
    EXPECT_EQ(s.endpointOut, 0x04);
    EXPECT_EQ(s.endpointIn, 0x86); // 0x20 is no IN endpoint: the default stays
    std::remove(path.c_str());
    EXPECT_FALSE(spanlink::ReadMsaUsbSettings(path).valid()); // no file: no identity, no board taken
}

TEST(SimulatedAnalyserChoice, TheOptionPlugsItAndItsToneAndUnplugLosesIt)
{
    sim::SimDescription d;
    std::string error;
    ASSERT_TRUE(sim::parseSimDescription("through,tone=50e6:-33", &d, &error)) << error;
    EXPECT_TRUE(d.analyser);
    EXPECT_EQ(d.toneHz, 50e6);
    EXPECT_EQ(d.toneDbm, -33);
    // A tone needs both frequency and level, and a level of 40 is refused as well. Parsing only
    // fills the description, so the analyser is plugged separately below with the same numbers.
    EXPECT_FALSE(sim::parseSimDescription("through,tone=50e6", &d, &error));
    EXPECT_FALSE(sim::parseSimDescription("through,tone=50e6:40", &d, &error));

    sim::PlugAnalyser(50e6, -33);
    // The analyser must be plugged before the device is constructed: the state is then 1, while a
    // device made after unplugging reports -1.
    MSADevice device;
    EXPECT_EQ(device.get_State(), 1);
    ASSERT_TRUE(device.Init());
    EXPECT_EQ(device.GetVersions(), sim::SimAnalyser::kBcdDevice);
    _MSA_TXBUFFER idle{{MSA_OP_PORT, 1, 0}};
    EXPECT_TRUE(device.Write(&idle, 3));
    // A write takes from one byte up to the size of the buffer, so zero and one byte too many are
    // both refused.
    EXPECT_FALSE(device.Write(&idle, 0));
    EXPECT_FALSE(device.Write(&idle, int(sizeof idle.bytes) + 1));
    _MSA_RXBUFFER reply{};
    EXPECT_TRUE(device.Read(&reply));
    EXPECT_EQ(reply.bytes[MSA_REPLY_HAS_READINGS], 0); // nothing was asked for

    // The same open device is used on, so the loss has to show in its transfers without a new
    // Init.
    sim::UnplugAnalyser();
    EXPECT_FALSE(device.Write(&idle, 3));
    EXPECT_FALSE(device.Read(&reply));
    EXPECT_EQ(MSADevice().get_State(), -1);
}

} // namespace
} // namespace corvane
