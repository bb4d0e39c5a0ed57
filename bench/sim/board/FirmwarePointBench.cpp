// Wall-clock time of one scan point on the emulated board running the real firmware image: the point
// command over the emulated USB endpoints, the firmware loading both synthesisers and reading both
// converters twice at their fastest rate, and the reply read back.
#include "sim/board/SimulatedBoard.h"
#include "skelder/firmware/include/vna_protocol.h"

#include <benchmark/benchmark.h>

#include <array>
#include <vector>

namespace {

using namespace corvane::sim;

std::vector<uint8_t> pointCommand()
{
    std::vector<uint8_t> p(VNA_POINT_LEN_PAIR, 0);
    p[0] = VNA_CMD_POINT;
    p[1] = VNA_PF_RESET | VNA_PF_LOAD | VNA_PF_SETTLE_US | VNA_PF_HOLD_REPLY | VNA_PF_HOLD_CMD;
    p[2] = 10;                    // settle, 8 us units
    p[3] = 2;                     // readings
    p[4] = VNA_MODE_BOTH | 0x01;  // OSR 64
    p[5] = 0x08;
    for (int i = 0; i < 4; ++i)
        p[6 + i] = p[11 + i] = uint8_t(0x11223344u >> (24 - 8 * i));
    return p;
}

void FirmwarePoint(benchmark::State& state)
{
    SimDescription d;
    d.device = DeviceUnderTest(DeviceUnderTest::Kind::Through);
    SimulatedBoard board(d);
    if (!board.waitForFirmware()) {
        state.SkipWithError("firmware did not start");
        return;
    }
    const std::vector<uint8_t> command = pointCommand();
    std::array<uint8_t, 512> reply{};
    for (auto _ : state) {
        if (board.sendCommand(command.data(), int(command.size())) != int(command.size())) {
            state.SkipWithError("command refused");
            return;
        }
        for (int i = 0; i < 400; ++i) {
            const int n = board.readReply(reply.data(), int(reply.size()), 1000);
            if (n < 0 || (reply[VNA_REPLY_STATUS] & (VNA_ST_READINGS | VNA_ST_TIMEOUT)))
                break;
        }
        if (!(reply[VNA_REPLY_STATUS] & VNA_ST_READINGS)) {
            state.SkipWithError("no readings");
            return;
        }
    }
}
BENCHMARK(FirmwarePoint)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace
