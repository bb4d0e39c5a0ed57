// Host CPU time a scan point costs outside the instrument: the sweep thread's loop, the facade's
// dispatch, encoding each point packet and decoding each reply, the single-bin DFT, the channel
// combination and posting the point id. The board is a back end that answers at once, so the time
// is all software; read it against the fastest LTC2440 conversion, 64 / 225280 Hz = 284 us.
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/sweep/SweepThreadProc.h"
#include "platform/notify/NotificationQueue.h"

#include <benchmark/benchmark.h>

#include <deque>
#include <vector>

using namespace corvane;

namespace {

constexpr double kFastestConversionUs = 64.0 / 225280.0 * 1e6;

// Answers every point command with a reply of its readings (a fixed record), built and decoded as
// the USB link does.
class InstantBoard : public RemoteBackend {
public:
    int32_t Address() const override { return 0; }
    int32_t Port() const override { return 0; }
    void Disconnect() override {}
    int SetSwitchLines(int) override { return 0; }
    int SetAttenuatorLines(int) override { return 0; }
    int SetPortABLines(int, int) override { return 0; }
    int CheckHardware() override { return 1; }
    int GetCodeVersions(uint32_t*, uint32_t*, uint32_t*) override { return 1; }
    int PowerDown() override { return 0; }
    int Reset() override { return 0; }
    int SendA5Command() override { return 0; }
    int RawRead(uint32_t*, uint32_t*) override { return 0; }
    int GetInformation(int, int, int, DdsInformation* info) override
    {
        *info = DdsInformationFor(false);
        return 1;
    }
    int Command(const PointCommand& point) override
    {
        const auto packet = EncodePointOld(point);
        benchmark::DoNotOptimize(packet);
        const int readings = point.countByte & VNA_COUNT_MASK;
        if (readings != 0)
            m_pending.push_back(readings * ((point.modeByte & VNA_MODE_BOTH) ? 2 : 1));
        return 0;
    }
    int Sweep(const SweepCommand&) override { return 0; }
    int Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings) override
    {
        int words = 0;
        if (!m_pending.empty()) {
            words = m_pending.front();
            m_pending.pop_front();
        }
        m_reply.assign({VNA_CMD_POINT, uint8_t(words ? VNA_ST_READINGS : 0), 0, 0, uint8_t(words)});
        for (int n = 0; n < words; ++n)
            write_u32be(m_reply, VNA_ADC_SIGN + 1000u * (m_phase++ % 7));
        DecodedReply decoded;
        if (!DecodeReply(ByteView(m_reply.data(), m_reply.size()), &decoded))
            return 1;
        *status = decoded.status;
        *count = decoded.count;
        std::copy_n(decoded.readings.begin(), std::min<size_t>(decoded.count, readings.size()), readings.begin());
        return 0;
    }
    uint32_t CheckReady(int) override { return 0; }

private:
    std::deque<int> m_pending;
    Bytes m_reply;
    uint32_t m_phase = 0;
};

std::unique_ptr<RemoteBackend> makeInstantBoard(int32_t, int32_t) { return std::make_unique<InstantBoard>(); }

// Arguments: harmonic word, sample word, readings per sample.
void BM_SweepPoint(benchmark::State& state)
{
    constexpr int kSteps = 400;
    CDevice device("", 0, makeInstantBoard);
    device.SetMode(kDeviceTcpClient);
    std::vector<Complex> first(kSteps + 1), second(kSteps + 1);
    NotificationQueue ids;
    ScanRequest request;
    for (auto _ : state) {
        request.startFrequency = 1e6;
        request.step = 0.1e6;
        request.ddsClock = 148343724.0;
        request.steps = kSteps;
        request.firstDestination = first.data();
        request.secondDestination = second.data();
        request.destinationCapacity = kSteps + 1;
        request.window = &ids;
        request.pointId = 32772;
        request.sampleWord = uint32_t(state.range(1));
        request.readingsPerSample = int32_t(state.range(2));
        request.reflectionAdc = 1;
        request.transmissionAdc = (state.range(1) & VNA_MODE_BOTH) ? 2 : 0;
        request.harmonicWord = uint32_t(state.range(0));
        request.device = &device;
        request.stopWord = kStopRunning;
        request.running = 1;
        SweepThreadProc(&request);
        if (request.status.load() != kScanOk)
            state.SkipWithError("the scan failed");
        ids.pump([](int id) { benchmark::DoNotOptimize(id); });
    }
    // Shown as rates inverted: CPU seconds per unit, so "us_per_point" reads in microseconds and
    // "pct_of_conversions" is the software's time as a percentage of the fastest conversions the
    // point needs (N samples x readings, each at least 284 us), the figure that must stay below 1.
    const double points = double(kSteps + 1);
    const int samples = (state.range(0) & 1) ? 4 << ((state.range(0) >> 4) & 7) : 2;
    const double conversions = points * samples * double(state.range(2));
    const auto kPerUnit = benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert;
    state.counters["us_per_point"] = benchmark::Counter(points * 1e-6, kPerUnit);
    state.counters["pct_of_conversions"] = benchmark::Counter(conversions * kFastestConversionUs * 1e-6 / 100.0, kPerUnit);
}

} // namespace

BENCHMARK(BM_SweepPoint)
    ->ArgNames({"harmonic_word", "sample_word", "readings"})
    ->Args({0x00, 0x01, 1})   // basic mode, ADC 1
    ->Args({0x00, 0x41, 1})   // basic mode, both ADCs
    ->Args({0x11, 0x41, 1})   // 8 samples, both ADCs
    ->Args({0x31, 0x41, 1})   // 32 samples, both ADCs
    ->Args({0x31, 0x41, 20}); // 32 samples, 20 readings a sample
