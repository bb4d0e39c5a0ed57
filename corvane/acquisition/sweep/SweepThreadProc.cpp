#include "corvane/acquisition/sweep/SweepThreadProc.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/dsp/SingleBinDft.h"
#include "corvane/acquisition/sweep/PointReduction.h"
#include "corvane/acquisition/sweep/ChannelCombine.h"
#include "corvane/acquisition/sweep/SweepShared.h"

#include <algorithm>
#include <array>
#include <span>

namespace corvane {

namespace {

// Readings one command asks for: a reply holds at most 14 (7 pairs with both ADCs), which bounds
// the reply and lets many readings per sample be taken in several passes.
constexpr int kReadingsSingle = 14;
constexpr int kReadingsDual = 7;
constexpr int kDrainBudget = 100;
constexpr int kStopReads = 3;
constexpr uint32_t kQuarterTurnMillidegrees = 90000;
// Reply status bits that end a wait for readings or the point (the board's and the link's).
constexpr uint32_t kStatusEndsWait = VNA_ST_SWITCHED_OFF | VNA_ST_TIMEOUT;
constexpr uint32_t kStatusPointError = VNA_ST_SWITCHED_OFF | VNA_ST_TIMEOUT | kStatusOutOfRange;

struct Reply {
    bool ok = false;
    uint32_t status = 0;
    uint32_t count = 0;
    std::array<uint32_t, kMaxReplyReadings + 2> readings{};
};

class UsbSweep {
public:
    explicit UsbSweep(ScanRequest& request) : m_r(request), m_device(request.device) {}
    void run();

private:
    void setUp();
    void pointLoop();
    void finish();

    void setStatus(ScanStatus status) { m_r.status = status; }
    bool statusClear() const { return m_r.status.load() == kScanOk; }
    // One point command; a failure sets status 1, a command asking for readings adds to `queued`.
    void command(int phase, int settleUs, uint8_t countByte);
    // Reads until a reply carries readings, a read fails, or the reply says the hardware is off or
    // an ADC timed out (true for those replies); also ends, false, when a stop is asked for or, in
    // the drain, when `budget` replies without readings have come. A wait beyond
    // kReadingsWaitLimit counts as a failed read.
    bool readReadings(Reply& reply, int* budget = nullptr);
    void computeBankPrefixes();
    void applyPendingChange();
    void addSums(const Reply& reply, PointSums::Sums& adc1, PointSums::Sums& adc2, int sample);
    void reduceAndStore();
    void advanceFrequency();
    uint8_t countFor(uint32_t prefix) const { return uint8_t(prefix + uint32_t(m_chunk)); }

    ScanRequest& m_r;
    CDevice* m_device;
    uint32_t m_sampleWord = 0;
    bool m_dual = false;
    bool m_twoBank = false;
    int m_samples = 2;  // N
    int m_harmonic = 1; // k
    int m_phaseStep = 0;
    std::array<double, kSingleBinDftTableSize> m_table{};
    int m_perCommand = kReadingsSingle; // C
    int m_readings = 1;
    int m_remaining = 0;
    int m_chunk = 0;
    uint8_t m_countByte = 0;
    uint32_t m_bank1 = 0;
    uint32_t m_bank2 = 0;
    int m_queued = 0;
    int m_phase = 0;
    double m_f = 0.0;
    double m_fk = 0.0;
    int m_point = 0;
    bool m_firstPass = true;
    PointSums m_sums;
    Reply m_first, m_second;
};

void UsbSweep::command(int phase, int settleUs, uint8_t countByte)
{
    // With the read-back checks skipped (the signal generator's read-out) the DDS keep what the
    // starter set: the commands only ask for readings, with nothing to settle.
    const bool keepDds = m_r.skipReadBackChecks != 0;
    PointCommand point;
    point.phase1 = phase;
    point.phase2 = 0;
    point.settleUs = keepDds ? 0 : settleUs;
    point.countByte = countByte;
    point.modeByte = uint8_t(m_sampleWord);
    point.pause = true;
    point.overlap = m_r.overlapDdsAndAdc != 0 && !keepDds;
    point.noDdsUpdate = keepDds;
    point.clockHz = m_r.ddsClock;
    // The packet's first DDS is the phase-stepped LO (PA6), its second the RF source (PA5), which
    // carries the RF offset; with no offset both run at f / k.
    point.rfHz = m_fk;
    point.loHz = m_fk + m_r.rfDdsOffset;
    if (m_device == nullptr || m_device->Command(point) != 0) {
        setStatus(kScanDeviceFailure);
        return;
    }
    if (countByte != 0)
        ++m_queued;
}

bool UsbSweep::readReadings(Reply& reply, int* budget)
{
    const auto deadline = std::chrono::steady_clock::now() + kReadingsWaitLimit;
    for (;;) {
        reply.status = 0;
        reply.count = 0;
        reply.ok = m_device != nullptr
                   && m_device->Read(&reply.status, &reply.count, std::span<uint32_t>(reply.readings)) == 0;
        reply.count = std::min<uint32_t>(reply.count, uint32_t(reply.readings.size()));
        if (!reply.ok)
            return false;
        if (reply.count > 0 || (reply.status & kStatusEndsWait) != 0)
            return true;
        if (budget != nullptr) {
            if (--*budget <= 0)
                return false;
        } else if (StopRequested(m_r)) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            reply.ok = false;
            return false;
        }
    }
}

void UsbSweep::computeBankPrefixes()
{
    // The reading-count byte carries the bank's switch lines: bit 7 applies them at the DDS
    // update strobe, bits 6 and 5 are PA1 and PA0.
    const uint32_t sw = (m_r.switchLineValue.load() & 3u) << 5;
    const uint32_t m = ((m_r.referenceWord >> 8) & 0x7F) != 0 ? VNA_COUNT_SW_PA1 : VNA_COUNT_SW_PA0;
    const uint32_t set = sw | m, clear = sw & ~m;
    const bool invert = (m_r.referenceWord & 0x8000u) != 0;
    m_bank1 = (invert ? clear : set) + VNA_COUNT_SWITCH;
    m_bank2 = (invert ? set : clear) + VNA_COUNT_SWITCH;
}

void UsbSweep::applyPendingChange()
{
    ApplyPendingChange(m_r, [this](uint32_t change, uint32_t value) {
        if (change == kPendingAttenuator) {
            m_device->SetAttenuatorLines(int(value));
        } else if (change == kPendingSwitchLines) {
            if (m_twoBank)
                computeBankPrefixes();
            else
                m_device->SetSwitchLines(int(value));
        } else if (change == kPendingSampleWord) {
            m_sampleWord = value;
        }
    });
}

void UsbSweep::setUp()
{
    m_r.status = kScanOk;
    m_sampleWord = m_r.sampleWord.load();
    m_dual = (m_sampleWord & VNA_MODE_BOTH) != 0;
    PostScanId(m_r, m_r.startId);

    DdsInformation info;
    int modulus = 0;
    if (m_device == nullptr || m_device->GetInformation(1, VNA_DDSINFO_LEN, 1, &info) == 0
        || info.bytes[VNA_DDSINFO_LENGTH] < VNA_DDSINFO_MIN_FULL_LEN) {
        setStatus(kScanDeviceFailure);
    } else {
        // A phase word wider than 16 bits fits no point packet: invalid information.
        const int bits = info.bytes[VNA_DDSINFO_PHASE_BITS];
        modulus = bits <= 16 ? 1 << bits : 0;
        if (modulus < 2)
            setStatus(kScanDeviceFailure);
    }
    const bool millidegrees = (info.bytes[VNA_DDSINFO_PHASE_KIND] & 1) == 0;

    const uint32_t hw = m_r.harmonicWord;
    if (hw & 1) {
        const int e = std::min<int>((hw >> 4) & 7, 6);
        m_samples = 4 << e;
        m_harmonic = int((hw >> 1) & 7) + 1;
        m_phaseStep = millidegrees ? int(kQuarterTurnMillidegrees >> e) : modulus / m_samples;
        // A pairing the kernel cannot resolve would give every point as 0: the run fails instead.
        if (!HarmonicModeServed(int32_t(hw)))
            setStatus(kScanDeviceFailure);
    } else {
        m_samples = 2;
        m_harmonic = 1;
        m_phaseStep = millidegrees ? int(kQuarterTurnMillidegrees) : modulus / 4;
    }
    // The table depends on N alone; every harmonic the kernel serves reads it.
    if (m_samples >= 4)
        SingleBinDftTable(m_samples, m_table.data());
    m_r.threadApplying = 0;

    const int refl = m_r.reflectionAdc, trans = m_r.transmissionAdc;
    const uint32_t mode = m_r.referenceWord & 0xFF;
    if (m_r.referenceValid) {
        m_twoBank = (refl > 0 && trans > 0) || (refl > 0 && mode == 2) || (refl <= 0 && trans > 0 && mode == 3);
        m_dual = true;
        m_sampleWord = (m_sampleWord | VNA_MODE_BOTH) & ~uint32_t(VNA_MODE_ADC2_ONLY);
    }
    m_perCommand = m_dual ? kReadingsDual : kReadingsSingle;

    const bool deviceOk = m_r.status.load() != kScanDeviceFailure;
    if (m_r.referenceValid && m_twoBank) {
        computeBankPrefixes(); // the bank travels in the count byte: no line command
    } else if (m_r.referenceValid) {
        uint32_t v = 1u << (((m_r.referenceWord >> 8) & 0x7F) % 32);
        const bool invert = (m_r.referenceWord & 0x8000u) != 0;
        if (mode == 1 && refl > 0)
            v = invert ? 0 : v;
        else
            v = invert ? v : 0;
        if (deviceOk)
            m_device->SetSwitchLines(int(v));
    } else if (m_r.switchInversionMask != 0 && deviceOk) {
        m_device->SetSwitchLines(int(m_r.switchLineValue.load() ^ m_r.switchInversionMask));
    }

    if (refl == trans) {
        setStatus(kScanSameAdcs);
    } else if (m_r.status.load() != kScanDeviceFailure) {
        // Empty the board's reply queue and reset the DDS before the first point (not when the
        // starter has set them and the run only reads).
        uint32_t status = 0, count = 0;
        std::array<uint32_t, kMaxReplyReadings + 2> scratch{};
        const bool reset = m_r.skipReadBackChecks == 0;
        if (m_device->Read(&status, &count, scratch) != 0 || (reset && m_device->Reset() != 0)
            || m_device->Read(&status, &count, scratch) != 0 || m_device->Read(&status, &count, scratch) != 0)
            setStatus(kScanDeviceFailure);
    }
    if (statusClear())
        m_device->SendA5Command();

    // A run asks for at least one reading per sample (the averages divide by the count).
    m_readings = std::max(1, m_r.readingsPerSample);
    m_f = m_r.startFrequency;
    m_fk = m_f / m_harmonic;
    m_remaining = m_readings;
    m_chunk = std::min(m_readings, m_perCommand);
    m_countByte = m_twoBank ? countFor(m_bank1) : uint8_t(m_chunk);
    m_phase = 0;
    if (statusClear())
        command(0, m_r.sweepCurrentStartDelay, m_countByte);
    if (m_twoBank) {
        m_phase = 0;
        m_countByte = countFor(m_bank2);
    } else {
        m_phase = m_phaseStep;
    }
    if (statusClear())
        command(m_phase, m_r.phaseChangeDelay, m_countByte);
    m_point = 0;
    m_firstPass = true;
}

void UsbSweep::advanceFrequency()
{
    if (m_r.logarithmicSweep)
        m_f = m_r.frequencyRises ? m_f * m_r.step : m_f / m_r.step;
    else
        m_f = m_r.frequencyRises ? m_f + m_r.step : m_f - m_r.step;
    m_fk = m_f / m_harmonic;
}

void UsbSweep::addSums(const Reply& reply, PointSums::Sums& adc1, PointSums::Sums& adc2, int sample)
{
    int64_t sum1 = 0, sum2 = 0;
    if (!m_dual) {
        for (uint32_t n = 0; n < reply.count; ++n)
            sum1 += int32_t(reply.readings[n]);
    } else {
        for (uint32_t n = 0; n + 1 < reply.count; n += 2) {
            sum1 += int32_t(reply.readings[n]);
            sum2 += int32_t(reply.readings[n + 1]);
        }
    }
    if (m_r.referenceValid && (m_r.referenceWord & kReferenceSwapChannels) != 0)
        std::swap(sum1, sum2);
    adc1[sample] += sum1;
    adc2[sample] += sum2;
}

void UsbSweep::pointLoop()
{
    bool more = true;
    while (more) {
        if (RunInterrupted(m_r))
            break;
        m_sums.Clear(m_samples);
        const int boundary = m_twoBank ? m_samples - 1 : m_samples - 2;
        bool interrupted = false;
        while (m_remaining > 0 && !interrupted) {
            m_remaining -= m_chunk;
            for (int i = 0; i < m_samples; ++i) {
                if (RunInterrupted(m_r)) {
                    interrupted = true;
                    break;
                }
                if (readReadings(m_first))
                    --m_queued;
                int settle = m_r.phaseChangeDelay;
                if (i == boundary) {
                    m_phase = 0;
                    if (m_remaining == 0) {
                        if (!m_firstPass)
                            advanceFrequency();
                        settle = m_r.adcCurrentStepDelay;
                    }
                } else {
                    m_phase += m_phaseStep;
                }
                const bool scanEnd = !m_r.fixedFrequency && m_point >= m_r.steps && m_r.harmonicWord != 0
                                     && i >= boundary && m_remaining == 0;
                // In two-bank mode both replies of the sample count: a failure of either is the point's.
                bool readOk = m_first.ok;
                uint32_t replyStatus = m_first.status;
                if (m_twoBank) {
                    if (!scanEnd && statusClear())
                        command(m_phase, settle, countFor(m_bank1));
                    if (readReadings(m_second))
                        --m_queued;
                    readOk = readOk && m_second.ok;
                    replyStatus |= m_second.status;
                    settle = m_r.phaseChangeDelay;
                    m_countByte = countFor(m_bank2);
                }
                if (!m_firstPass) {
                    if (!readOk) {
                        setStatus(kScanDeviceFailure);
                    } else if (replyStatus & kStatusPointError) {
                        if (replyStatus & VNA_ST_SWITCHED_OFF)
                            setStatus(kScanSwitchedOff);
                        else if (replyStatus & (VNA_ST_TIMEOUT | VNA_ST_READY_EARLY))
                            setStatus(kScanAdcTimeout);
                        else
                            setStatus(kScanAdcRange);
                    }
                }
                if (!statusClear() || StopRequested(m_r)) {
                    interrupted = true;
                    break;
                }
                applyPendingChange();
                addSums(m_first, m_sums.p1, m_sums.p2, i);
                if (m_twoBank)
                    addSums(m_second, m_sums.q1, m_sums.q2, i);
                if (!scanEnd)
                    command(m_phase, settle, m_countByte);
            }
            m_chunk = std::min(m_remaining, m_perCommand);
            m_countByte = m_twoBank ? countFor(m_bank2) : uint8_t(m_chunk);
        }
        m_remaining = m_readings;
        m_chunk = std::min(m_readings, m_perCommand);
        m_countByte = m_twoBank ? countFor(m_bank2) : uint8_t(m_chunk);
        if (!StopRequested(m_r)) {
            reduceAndStore();
            if (!m_firstPass)
                PostScanId(m_r, m_r.pointId);
        }
        if (!m_r.fixedFrequency && !m_firstPass) {
            ++m_point;
            if (m_point > m_r.steps)
                more = false;
        }
        m_firstPass = false;
    }
}

// The sums were swapped as they were added.
void UsbSweep::reduceAndStore()
{
    PointReduction how;
    how.samples = m_samples;
    how.harmonic = m_harmonic;
    how.readings = m_readings;
    how.dft = SingleBinDft;
    how.table = m_table.data();
    how.dual = m_dual;
    how.twoBank = m_twoBank;
    ReduceAndStore(m_r, m_sums, how, m_point);
}

void UsbSweep::finish()
{
    if (m_r.switchInversionMask != 0 && m_device != nullptr)
        m_device->SetSwitchLines(int(m_r.switchLineValue.load()));
    PostScanId(m_r, m_r.endId);
    int budget = kDrainBudget;
    while (m_queued > 0 && budget > 0) {
        readReadings(m_first, &budget);
        --m_queued;
    }
    if (StopRequested(m_r) && m_device != nullptr) {
        uint32_t status = 0, count = 0;
        std::array<uint32_t, kMaxReplyReadings + 2> scratch{};
        for (int n = 0; n < kStopReads; ++n)
            m_device->Read(&status, &count, scratch);
    }
    SetFinalStopWord(m_r);
    if (m_r.autoPowerdownDds && m_device != nullptr)
        m_device->PowerDown();
}

void UsbSweep::run()
{
    setUp();
    pointLoop();
    finish();
}

} // namespace

int SweepThreadProc(ScanRequest* request)
{
    {
        UsbSweep sweep(*request);
        sweep.run();
    }
    LeaveScan(*request);
    return 0;
}

} // namespace corvane
