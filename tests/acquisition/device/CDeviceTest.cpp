// The facade's routes without a USB board: fixed values, the plug-in over the test plug-in's RF
// model, and the TCP client seam.
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/device/PluginDevice.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <string>

using namespace corvane;

namespace {

// The configured name as a user would give it: a ".dll" beside which lib<name>.so lies.
std::string pluginDllName()
{
    std::string path = CORVANE_TEST_PLUGIN;
    const size_t slash = path.rfind('/');
    // The directory is kept with its trailing slash. If there is no slash, rfind returns npos,
    // npos + 1 wraps to 0 and the prefix is empty, leaving just the file name.
    return path.substr(0, slash + 1) + "CorvaneTestPlugin.dll";
}

// RTLD_NOLOAD yields a handle only when the library is already resident, so asking the question
// does not itself load the plug-in and spoil the lazy-loading checks.
bool pluginLoaded() { return dlopen(CORVANE_TEST_PLUGIN, RTLD_NOW | RTLD_NOLOAD) != nullptr; }

// Looks up an exported function in the copy that is already resident, so a test changes the same
// state the device's plug-in calls see. The device must have loaded the plug-in first; otherwise
// the result is null, as it is for an unknown symbol.
template <class Fn> Fn pluginControl(const char* name)
{
    void* module = dlopen(CORVANE_TEST_PLUGIN, RTLD_NOW | RTLD_NOLOAD);
    return module ? reinterpret_cast<Fn>(dlsym(module, name)) : nullptr;
}

// Readings travel as two's complement in unsigned words. Without the cast, the -0.5 / 3 full-scale
// reading below would come out near +15.83 instead of -0.167.
int32_t signedReading(uint32_t word) { return static_cast<int32_t>(word); }

// Failure has two conventions here: commands, line settings and Read answer 1, while
// GetInformation, GetCodeVersions, CheckHardware and Rescan answer 0. Callers must test each
// method by its own convention.
TEST(CDevice, ModesWithoutARouteAnswerTheirFixedValues)
{
    CDevice device("", 0);
    // A refused mode leaves the device in kDeviceNone, and the calls after the loop rely on that
    // state.
    for (int mode : {2, 7, -1}) {
        EXPECT_EQ(device.SetMode(mode), 0) << mode;
        EXPECT_EQ(device.Mode(), kDeviceNone);
    }
    uint32_t a = 0, b = 0, c = 0;
    uint32_t readings[64];
    DdsInformation info;
    EXPECT_EQ(device.CheckReady(0), 8u);
    EXPECT_EQ(device.Read(&a, &b, readings), 1);
    EXPECT_EQ(device.GetInformation(1, 7, 1, &info), 0);
    EXPECT_EQ(device.SetSwitchLines(1), 1);
    EXPECT_EQ(device.SetAttenuatorLines(1), 1);
    EXPECT_EQ(device.SetPortABLines(1, 2), 1);
    EXPECT_EQ(device.CheckHardware(), 0);
    EXPECT_EQ(device.GetCodeVersions(&a, &b, &c), 0);
    EXPECT_EQ(device.PowerDown(), 1);
    EXPECT_EQ(device.Reset(), 1);
    EXPECT_EQ(device.SendA5Command(), 1);
    EXPECT_EQ(device.RawRead(&a, &b), 1);
    EXPECT_EQ(device.Command(PointCommand{}), 1);
    EXPECT_EQ(device.Sweep(SweepCommand{}), 1);
    EXPECT_EQ(device.Rescan(0), 0);
    EXPECT_FALSE(device.IsModeAvailable(-1));
    // Non-empty start values show that Describe clears both strings even when it returns false.
    std::string name = "x", serial = "y";
    EXPECT_FALSE(device.Describe(&name, &serial));
    EXPECT_EQ(name, "");
    EXPECT_EQ(serial, "");
    std::array<uint8_t, 16> record{};
    EXPECT_FALSE(device.ReadEeprom(0x1F80, record));
    EXPECT_FALSE(device.WriteEeprom(0x1F80, record));
}

// Selecting the plug-in mode succeeds, and the mode counts as available, although no library can
// be loaded. PluginPresent is the call that tells the difference; CheckReady gives 0 here, not the
// 8 of a device without a route.
TEST(CDevice, PluginModeWithoutALibrary)
{
    CDevice device("NoSuchPlugin.dll", 0);
    ASSERT_EQ(device.SetMode(kDevicePlugin), 1);
    EXPECT_TRUE(device.IsModeAvailable(-1));
    EXPECT_EQ(device.SetSwitchLines(1), 1);
    EXPECT_EQ(device.PowerDown(), 0);
    EXPECT_EQ(device.SendA5Command(), 0);
    EXPECT_EQ(device.CheckReady(0), 0u);
    DdsInformation info;
    // The fill value reveals any write. GetInformation answers 1 here without filling the record,
    // so its return value alone does not prove that the record holds data.
    info.bytes.fill(0xEE);
    EXPECT_EQ(device.GetInformation(1, 7, 1, &info), 1);
    EXPECT_EQ(info.bytes[0], 0xEE); // untouched
    EXPECT_FALSE(device.PluginPresent());
    std::string name, serial;
    EXPECT_TRUE(device.Describe(&name, &serial));
    EXPECT_EQ(name, "Custom Interface");
}

// A ".dll" name in either case becomes lib<name>.so. With a directory, that directory is tried
// first and then the bare name, which dlopen seeks along its library search path. A name already
// ending in ".so" is kept as it stands, and an empty name gives no candidates.
TEST(PluginDevice, ConfiguredNamesAndWhereTheyAreLookedFor)
{
    EXPECT_EQ(PluginDevice::CandidatePaths("CustomVNAinterface.dll"),
              (std::vector<std::string>{"libCustomVNAinterface.so"}));
    EXPECT_EQ(PluginDevice::CandidatePaths("/opt/vna/Custom.DLL"),
              (std::vector<std::string>{"/opt/vna/libCustom.so", "libCustom.so"}));
    EXPECT_EQ(PluginDevice::CandidatePaths("/opt/vna/libcustom.so"), (std::vector<std::string>{"/opt/vna/libcustom.so"}));
    EXPECT_TRUE(PluginDevice::CandidatePaths("").empty());
}

// Loaded at the first plug-in operation only; readings are the test plug-in's RF model: a 50 ohm
// series resistor has S11 = 50 / 150 and S21 = 100 / 150, detector gain 0.5, 2^28 counts a full scale.
TEST(CDevice, PluginRouteReachesTheModel)
{
    CDevice device(pluginDllName(), 0);
    // The checks before PluginPresent need a process in which the plug-in is not yet resident.
    // Neither construction nor SetMode may load it; PluginPresent is the first call that does.
    EXPECT_FALSE(pluginLoaded()); // configured, not used
    ASSERT_EQ(device.SetMode(kDevicePlugin), 1);
    EXPECT_FALSE(pluginLoaded());
    EXPECT_TRUE(device.PluginPresent());
    EXPECT_TRUE(pluginLoaded());

    DdsInformation info;
    ASSERT_NE(device.GetInformation(1, 7, 1, &info), 0);
    EXPECT_EQ(info.bytes[6], 5);

    PointCommand point;
    point.clockHz = 148343724.0;
    point.rfHz = point.loHz = 10e6;
    point.countByte = 3;
    point.modeByte = 0x40; // both ADCs
    // Both commands are issued before the first Read, so the two reads below also prove that
    // results queue up and come back in command order. Each result holds 3 readings of 2 ADCs,
    // hence the count of 6.
    ASSERT_EQ(device.Command(point), 0);
    // Phase counts in 32nds of a turn, so 16 is 180 degrees and flips the sign of the second
    // result.
    point.phase1 = 16; // half a turn
    ASSERT_EQ(device.Command(point), 0);

    uint32_t status = 0, count = 0;
    uint32_t readings[64];
    ASSERT_EQ(device.Read(&status, &count, readings), 0);
    ASSERT_EQ(count, 6u);
    EXPECT_EQ(status, 0x20u);
    // The two ADCs alternate in the buffer: the S11 reading is 0.5 x 50 / 150 = 0.1667 of full
    // scale and the S21 reading 0.5 x 100 / 150 = 0.3333. The tolerance of 1e-7 is about 27 counts
    // of 2^28.
    const double fullScale = std::ldexp(1.0, 28);
    EXPECT_NEAR(signedReading(readings[0]) / fullScale, 0.5 / 3.0, 1e-7);
    EXPECT_NEAR(signedReading(readings[1]) / fullScale, 0.5 * 2.0 / 3.0, 1e-7);
    ASSERT_EQ(device.Read(&status, &count, readings), 0);
    EXPECT_NEAR(signedReading(readings[0]) / fullScale, -0.5 / 3.0, 1e-7);
    // An empty queue is still a successful read, so a caller has to look at the count as well as
    // the return value.
    ASSERT_EQ(device.Read(&status, &count, readings), 0);
    EXPECT_EQ(count, 0u); // nothing queued

    uint32_t id = 0, major = 0, minor = 0;
    EXPECT_NE(device.GetCodeVersions(&id, &major, &minor), 0);
    EXPECT_EQ(minor, 0x26u);
    uint32_t a = 0, b = 0;
    EXPECT_EQ(device.RawRead(&a, &b), 0);
    EXPECT_EQ(a, 0x5Au);
    EXPECT_EQ(b, 0xA5u);
    EXPECT_EQ(device.SetAttenuatorLines(3), 0);
    EXPECT_EQ(device.SetSwitchLines(2), 1); // the plug-in's answer is not used
    EXPECT_NE(device.Rescan(0), 0);
    std::array<uint8_t, 16> record{};
    EXPECT_FALSE(device.ReadEeprom(0x1F80, record));

    // A count beyond the buffer the plug-in fills is a failed read, and nothing is reported.
    auto setExtra = pluginControl<void (*)(int)>("CorvaneTestPluginSetExtraCount");
    ASSERT_NE(setExtra, nullptr);
    setExtra(100);
    ASSERT_EQ(device.Command(point), 0);
    EXPECT_EQ(device.Read(&status, &count, readings), 1);
    EXPECT_EQ(count, 0u);
    // The setting was made in the plug-in and not in this device, so it is undone before the test
    // ends.
    setExtra(0);
}

class FakeRemote : public RemoteBackend {
public:
    FakeRemote(int32_t address, int32_t port) : m_address(address), m_port(port) { ++created; }
    int32_t Address() const override { return m_address; }
    int32_t Port() const override { return m_port; }
    void Disconnect() override { ++disconnects; }
    int SetSwitchLines(int) override { return 0; }
    int SetAttenuatorLines(int) override { return 0; }
    int SetPortABLines(int, int) override { return 0; }
    int CheckHardware() override { return 1; }
    // Answers 1 only if the id arrives as 0xFFFFFFFF. The test passes 0, so a 1 proves that the
    // facade preset the id before forwarding the call.
    int GetCodeVersions(uint32_t* id, uint32_t*, uint32_t*) override { return *id == uint32_t(-1) ? 1 : 0; }
    int PowerDown() override { return 0; }
    int Reset() override { return 0; }
    int SendA5Command() override { return 0; }
    int RawRead(uint32_t*, uint32_t*) override { return 0; }
    int GetInformation(int, int, int, DdsInformation*) override { return 1; }
    int Command(const PointCommand&) override { return 0; }
    int Sweep(const SweepCommand&) override { return 0; }
    int Read(uint32_t*, uint32_t*, std::span<uint32_t>) override { return 0; }
    // Differs from the 8 that the facade gives without a client, so the test can tell that the
    // call was forwarded.
    uint32_t CheckReady(int) override { return 0x20; }

    static inline int created = 0;
    static inline int disconnects = 0;

private:
    int32_t m_address, m_port;
};

std::unique_ptr<RemoteBackend> makeFake(int32_t address, int32_t port)
{
    return std::make_unique<FakeRemote>(address, port);
}

TEST(CDevice, TcpClientRouteIsASlotUntilAClientExists)
{
    // Without a factory, SetMode still accepts the mode, but there is no client behind it: the
    // mode is unavailable and the calls give the no-route values.
    CDevice bare("", 0);
    const int32_t address = 0x7F000001, port = 49152;
    EXPECT_EQ(bare.SetMode(kDeviceTcpClient, &address, &port), 1);
    EXPECT_FALSE(bare.IsModeAvailable(-1));
    EXPECT_EQ(bare.CheckReady(0), 8u);
    EXPECT_EQ(bare.CheckHardware(), 0);

    FakeRemote::created = 0;
    CDevice device("", 0, makeFake);
    EXPECT_EQ(FakeRemote::created, 1); // the unconnected client of the constructor
    // The constructor's client was not made for this address and port, so it is replaced and the
    // count goes from 1 to 2.
    device.SetMode(kDeviceTcpClient, &address, &port);
    EXPECT_EQ(FakeRemote::created, 2);
    device.SetMode(kDeviceTcpClient, &address, &port); // same server: the client stays
    EXPECT_EQ(FakeRemote::created, 2);
    const int32_t otherPort = 49153;
    // A change of port alone is enough to replace the client.
    device.SetMode(kDeviceTcpClient, &address, &otherPort);
    EXPECT_EQ(FakeRemote::created, 3);
    EXPECT_TRUE(device.IsModeAvailable(-1));
    EXPECT_EQ(device.CheckReady(0), 0x20u);
    uint32_t id = 0, major = 0, minor = 0;
    EXPECT_EQ(device.GetCodeVersions(&id, &major, &minor), 1); // id preset to -1
    // Cleared just before Rescan, so that disconnects from the client replacements above do not
    // count.
    FakeRemote::disconnects = 0;
    EXPECT_EQ(device.Rescan(0), 1);
    EXPECT_EQ(FakeRemote::disconnects, 1);
    std::string name, serial;
    EXPECT_TRUE(device.Describe(&name, &serial));
    EXPECT_EQ(name, "Brek (TCP/IP)");
}

} // namespace
