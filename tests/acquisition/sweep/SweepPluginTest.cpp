// The same sweep thread over the hardware plug-in route, with the test plug-in's RF models.
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/sweep/SweepThreadProc.h"
#include "platform/notify/NotificationQueue.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <thread>
#include <vector>

using namespace corvane;

TEST(SweepOnPlugin, DualScanOfASeriesResistor)
{
    // The test opens the plug-in itself to reach its model setter. dlopen gives one shared copy
    // per file in a process, so a model chosen here also holds for a device that loads the same
    // path.
    void* module = dlopen(CORVANE_TEST_PLUGIN, RTLD_NOW);
    ASSERT_NE(module, nullptr);
    auto setDevice = reinterpret_cast<void (*)(const char*)>(dlsym(module, "CorvaneTestPluginSetDevice"));
    ASSERT_NE(setDevice, nullptr);
    setDevice("series-r:75");

    CDevice device(CORVANE_TEST_PLUGIN, 0);
    ASSERT_EQ(device.SetMode(kDevicePlugin), 1);
    ASSERT_TRUE(device.PluginPresent());
    std::vector<Complex> s11(5), s21(5);
    NotificationQueue ids;
    ScanRequest request;
    request.startFrequency = 1e6;
    request.step = 10e6;
    request.ddsClock = 148343724.0;
    request.steps = 4;
    // Four steps make five points, 0 to 4, hence five elements in both arrays and a capacity of 5.
    request.firstDestination = s11.data();
    request.secondDestination = s21.data();
    request.destinationCapacity = 5;
    request.window = &ids;
    request.pointId = 7;
    request.endId = 8;
    request.sampleWord = 0x40;
    request.readingsPerSample = 3;
    request.reflectionAdc = 1;
    request.transmissionAdc = 2;
    request.harmonicWord = 0x11; // 8 samples at the fundamental
    request.device = &device;
    // 268435456 is 2^28, so a reading of 134217728 counts becomes 1.0.
    request.resultScale = 1.0 / (0.5 * 268435456.0);
    request.running = 1;
    // The join comes before any check, because the thread writes the arrays and status through
    // pointers into this stack frame.
    std::thread(SweepThreadProc, &request).join();

    EXPECT_EQ(request.status.load(), kScanOk);
    EXPECT_EQ(request.stopWord.load(), kStopNormalEnd);
    std::vector<int> posted;
    ids.pump([&](int id) { posted.push_back(id); });
    // Five point ids come before the single end id; startId is not set here and no start id is
    // expected.
    EXPECT_EQ(posted, (std::vector<int>{7, 7, 7, 7, 7, 8}));
    for (int i = 0; i < 5; ++i) {
        // 75 ohms between 50-ohm ports: S11 = 75 / 175 = 0.4286 and S21 = 100 / 175 = 0.5714.
        EXPECT_NEAR(std::abs(s11[i] - Complex(75.0 / 175.0, 0.0)), 0.0, 1e-6) << i;
        EXPECT_NEAR(std::abs(s21[i] - Complex(100.0 / 175.0, 0.0)), 0.0, 1e-6) << i;
    }
    dlclose(module);
}
