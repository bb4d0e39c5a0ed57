// A hardware plug-in over the simulated RF front end, for tests of the plug-in route. A command with
// readings queues one reply; each read returns the oldest. Detector level for phase p of DDS 1
// (5-bit, 1/32 turn): x = G Re{M e^(-j 2 pi p / 32)}, M the reflection (ADC 1) or transmission
// (ADC 2) of the device under test, as an LTC2440 word. Also exports CorvaneTestPlugin* controls.

#include "corvane/acquisition/device/CustomVnaPlugin.h"
#include "sim/rf/Ltc2440.h"
#include "sim/rf/VnaFrontEnd.h"

#include <cmath>
#include <deque>
#include <numbers>
#include <string>
#include <vector>

// C linkage keeps the names unmangled, so a host can look them up by name. Default visibility
// exports them even when the library is built with hidden symbols.
#define PLUGIN_API extern "C" __attribute__((visibility("default")))

namespace {

using corvane::Complex;
using corvane::sim::DeviceUnderTest;
using corvane::sim::VnaFrontEnd;

// Returned by CustomVNARead together with readings; an empty queue gives status 0.
constexpr uint32_t kStatusReadings = 0x20;
constexpr uint8_t kInfoRecord[CUSTOM_VNA_INFO_LEN] = {7, 2, 3, 0x20, 0x0D, 1, 5};

// The state behind one handle. Each command that asks for readings adds one vector to the back of
// replies, and each read takes one from the front.
struct Board {
    VnaFrontEnd frontEnd;
    std::deque<std::vector<uint32_t>> replies;
    int switchLines = 0;
    int attenuatorLines = 0;
    int commands = 0;
};

// Test controls, process-wide like the library itself.
int g_extraCount = 0;        // added to every read's count (a misbehaving plug-in)
// Affects the answers of CheckVNAHardware and RescanForCustomVNA only. CustomVNAhwInit does not
// look at it, so a board can be opened while it is false.
bool g_hardwarePresent = true;
// Parsed by CustomVNAhwInit, so a change reaches boards opened later and not those already open.
std::string g_device = "series-r:50";

Board* board(CustomVnaHandle handle) { return static_cast<Board*>(handle); }

// Turns the response back by the phase and keeps the real part. With M = 1, phase 0 gives the full
// gain, phase 8 is a quarter turn and gives 0, and phase 16 gives minus the gain.
uint32_t reading(Board* b, int detector, double frequencyHz, int phase)
{
    const double turn = 2.0 * std::numbers::pi * phase / 32.0;
    const Complex m = b->frontEnd.response(detector, frequencyHz) * std::polar(1.0, -turn);
    return corvane::sim::Ltc2440::encode(VnaFrontEnd::kDetectorGain * m.real());
}

} // namespace

PLUGIN_API void CorvaneTestPluginSetExtraCount(int extra) { g_extraCount = extra; }
PLUGIN_API void CorvaneTestPluginSetHardwarePresent(int present) { g_hardwarePresent = present != 0; }
// The text is copied into a std::string, so the caller may free its own. It must not be null.
PLUGIN_API void CorvaneTestPluginSetDevice(const char* device) { g_device = device; }
PLUGIN_API int CorvaneTestPluginCommands(CustomVnaHandle handle) { return board(handle)->commands; }
PLUGIN_API int CorvaneTestPluginSwitchLines(CustomVnaHandle handle) { return board(handle)->switchLines; }

// Returns null when the device text cannot be parsed. Otherwise the caller owns the board until
// CustomVNAhwFree.
PLUGIN_API CustomVnaHandle CustomVNAhwInit(int)
{
    DeviceUnderTest device;
    if (!DeviceUnderTest::parse(g_device, &device, nullptr))
        return nullptr;
    auto* b = new Board;
    b->frontEnd.setDevice(device);
    return b;
}

PLUGIN_API void CustomVNAhwFree(CustomVnaHandle handle) { delete board(handle); }

PLUGIN_API int CheckVNAHardware(CustomVnaHandle) { return g_hardwarePresent ? 1 : 0; }

PLUGIN_API int CustomVNACommand(CustomVnaHandle handle, double, double rf, double, int phase1, int, int, int countByte,
                                int modeByte, int, int, int)
{
    Board* b = board(handle);
    ++b->commands;
    // The low five bits are the number of readings, 0 to 31; the upper bits are ignored. A count
    // of 0 still counts as a command but queues no reply, so a later read finds nothing from it.
    const int n = countByte & 0x1F;
    if (n == 0)
        return 0;
    std::vector<uint32_t> words;
    for (int i = 0; i < n; ++i) {
        // Bit 0x40 asks for both detectors and overrides 0x80. Count 3 then gives 6 words,
        // reflection before transmission in each pair; without it, 3 words from one detector.
        if (modeByte & 0x40) {
            words.push_back(reading(b, VnaFrontEnd::kReflection, rf, phase1));
            words.push_back(reading(b, VnaFrontEnd::kTransmission, rf, phase1));
        } else {
            const int detector = (modeByte & 0x80) ? VnaFrontEnd::kTransmission : VnaFrontEnd::kReflection;
            words.push_back(reading(b, detector, rf, phase1));
        }
    }
    b->replies.push_back(std::move(words));
    return 0;
}

// Accepts the call without queuing a reply or raising the command count.
PLUGIN_API int CustomVNASweep(CustomVnaHandle, double, double, double, int, int, double, double, int, int, int, int,
                              int, int, int)
{
    return 0;
}

// Readings as the host wants them: 29-bit values sign-extended to 32 bits.
PLUGIN_API int CustomVNARead(CustomVnaHandle handle, uint32_t* status, uint32_t* count, uint32_t* readings)
{
    Board* b = board(handle);
    *status = 0;
    *count = uint32_t(g_extraCount);
    // With nothing queued the status is 0, yet the count still holds g_extraCount.
    if (b->replies.empty())
        return 0;
    // The words are moved out before pop_front, which destroys the element they were in.
    const std::vector<uint32_t> words = std::move(b->replies.front());
    b->replies.pop_front();
    for (size_t i = 0; i < words.size() && i < CUSTOM_VNA_MAX_READINGS; ++i) {
        const uint32_t w = words[i];
        // Bit 29 is set for values of zero and above, the reverse of a two's complement sign.
        // 0x20000005 becomes 5, and 0x1FFFFFFF becomes 0xFFFFFFFF, which is -1.
        readings[i] = (w & 0x20000000u) ? (w & 0x1FFFFFFFu) : ((w & 0x1FFFFFFFu) | 0xE0000000u);
    }
    *status = kStatusReadings;
    *count = uint32_t(words.size()) + uint32_t(g_extraCount);
    return 0;
}

PLUGIN_API int CustomVNARawRead(CustomVnaHandle, uint32_t* portA, uint32_t* portB)
{
    *portA = 0x5A;
    *portB = 0xA5;
    return 0;
}

PLUGIN_API int CustomVNAGetInformation(CustomVnaHandle, int type, int size, int count, uint8_t* info)
{
    // Any other request returns 0 and leaves the buffer as it was. A larger size is accepted, but
    // only CUSTOM_VNA_INFO_LEN bytes are written.
    if (type != 1 || size < CUSTOM_VNA_INFO_LEN || count != 1)
        return 0;
    for (int i = 0; i < CUSTOM_VNA_INFO_LEN; ++i)
        info[i] = kInfoRecord[i];
    return 1;
}

PLUGIN_API int SetCustomVNASwitchLines(CustomVnaHandle handle, int lines)
{
    // Kept for CorvaneTestPluginSwitchLines, through which a test sees what the host set.
    board(handle)->switchLines = lines;
    return 0;
}

PLUGIN_API int SetCustomVNAAttenuatorLines(CustomVnaHandle handle, int lines)
{
    board(handle)->attenuatorLines = lines;
    return 0;
}

PLUGIN_API int SetCustomVNAPortABLines(CustomVnaHandle, int, int) { return 0; }

PLUGIN_API int ResetCustomVNA(CustomVnaHandle handle)
{
    // Drops the replies not yet read. The line settings, the command count and the simulated
    // device stay.
    board(handle)->replies.clear();
    return 0;
}

PLUGIN_API int PowerDownCustomVNA(CustomVnaHandle) { return 0; }
PLUGIN_API int CheckCustomVNAReady(CustomVnaHandle, int) { return 0; }
PLUGIN_API int RescanForCustomVNA(CustomVnaHandle, int) { return g_hardwarePresent ? 1 : 0; }

PLUGIN_API int GetCustomVNACodeVersions(CustomVnaHandle, uint32_t* id, uint32_t* major, uint32_t* minor)
{
    *id = 7;
    *major = 1;
    *minor = 0x26;
    return 1;
}
