/*
 * Runs one sweep on the calling thread as setup, point loop and closing steps, and clears the
 * running state at the very end. The work is pipelined by one sample: while the conversion of one
 * sample finishes, the DDS settings of the next are prepared, and the read that fetches a result
 * also starts the following conversion. A shared time stamp, moved on by DDS updates and
 * conversion starts, anchors the waits, and a shared result code stops the loops at the first port
 * failure. Sums gathered per sample phase are reduced once per point by a single-bin DFT.
 */
#include "corvane/acquisition/parallel/ParallelSweepThreadProc.h"

#include "corvane/acquisition/dsp/SingleBinDft.h"
#include "corvane/acquisition/parallel/CParallelPort.h"
#include "corvane/acquisition/sweep/PointReduction.h"
#include "corvane/acquisition/sweep/SweepShared.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <thread>

namespace corvane {

namespace {

constexpr int kPhaseTurn = 32; // DDS phase steps of 1/32 turn
// Settle wait after a DDS update by ADC speed code (microseconds), before the converter is polled.
constexpr std::array<uint32_t, 16> kWaitTable = {1000, 200, 500, 1000, 2000, 4000, 8000, 16000,
                                                 30000, 60000, 0, 0, 0, 0, 0, 100000};
// Speed codes below this are waited for by the table before every poll.
constexpr uint32_t kTableWaitBelow = 4;
constexpr auto kHoldPoll = std::chrono::milliseconds(10);
// Transmission values of the reference modes are scaled down by this.
constexpr double kTransmissionScale = 100000000.0;
constexpr uint32_t kSampleWordAdc2 = 0x80;
constexpr uint32_t kSampleWordBoth = 0x40;

class ParallelSweep {
public:
    explicit ParallelSweep(ScanRequest& request) : m_r(request), m_port(request.parallelPort) {}
    void run();

private:
    bool setUp(); // false when there is no link: no port operation at all
    void pointLoop();
    bool measureSample(int sample, bool lastReading);
    void finish(bool hasPort);

    void setStatus(ScanStatus status) { m_r.status = status; }
    bool both() const { return m_selector == 3; }
    void computeWords();
    void advanceStart();
    void waitTable();
    void addConverted(uint32_t word, int64_t* sum);
    void applyPendingChange();
    void reduceAndStore();

    ScanRequest& m_r;
    CParallelPort* m_port;
    int m_selector = 1;
    bool m_twoBank = false;
    int m_switch1 = 0, m_switch2 = 0;
    uint32_t m_speedCode = 0;
    int m_samples = 2;  // N
    int m_phaseStep = 8; // s, in 1/32 turn
    int m_harmonic = 1; // k
    std::array<double, kSingleBinDftTableSize> m_table{};
    int m_readings = 1;
    double m_start = 0.0; // tuning-word units
    uint32_t m_word1 = 0, m_word2 = 0;
    int m_phase1 = 0, m_phase2 = 0;
    // Time of the latest DDS update or conversion start, whichever came last; table waits and
    // start delays count from it.
    uint32_t m_stamp = 0;
    // Port result of the point loop. Once nonzero, later port steps are skipped and finish() turns
    // it into a status.
    int m_result = 0;
    int m_point = 0;
    bool m_firstPass = true;
    PointSums m_sums;
};

// trunc(x) as the 32-bit word the DDS takes.
uint32_t wordOf(double x) { return uint32_t(int32_t(int64_t(std::trunc(x)))); }

// Both words use the start divided by the harmonic, and the offset goes into word 1 alone. With 32
// bits and rfDdsOffset at 1/64 of ddsClock, the offset is 2^32 / 64 = 67108864. m_start stays a
// double, so truncation does not build up from point to point.
void ParallelSweep::computeWords()
{
    const int bits = m_r.word48 ? 48 : 32;
    const double offset = std::trunc(m_r.rfDdsOffset * std::ldexp(1.0, bits) / m_r.ddsClock);
    m_word2 = wordOf(m_start / m_harmonic);
    m_word1 = wordOf(offset + m_start / m_harmonic);
}

// wordStep is a factor in a logarithmic sweep and an addend in a linear one: from 1000 with a step
// of 2, rising gives 2000 or 1002. The words are recomputed here so that they match m_start at the
// next load.
void ParallelSweep::advanceStart()
{
    if (m_r.logarithmicSweep)
        m_start = m_r.frequencyRises ? m_start * m_r.wordStep : m_start / m_r.wordStep;
    else
        m_start = m_r.frequencyRises ? m_start + m_r.wordStep : m_start - m_r.wordStep;
    computeWords();
}

void ParallelSweep::waitTable()
{
    m_port->WaitSince(m_stamp, kWaitTable[m_speedCode & 0xF]);
}

void ParallelSweep::addConverted(uint32_t word, int64_t* sum)
{
    // An out-of-range word is still added, unchanged, to the sum; the status records that it
    // happened.
    bool outOfRange = false;
    *sum += ConvertParallelAdcWord(word, &outOfRange);
    if (outOfRange)
        setStatus(kScanAdcRange);
}

void ParallelSweep::applyPendingChange()
{
    ApplyPendingChange(m_r, [this](uint32_t change, uint32_t value) {
        if (change == kPendingAttenuator) {
            m_port->SetControlLines(int(value));
        } else if (change == kPendingSwitchLines) {
            m_port->SetSwitchLine(int(value));
        } else if (change == kPendingSampleWord) {
            // Only the speed bits are taken over; the ADC selection stays as setUp chose it.
            // m_speedCode must follow the port's speed because it also picks the table wait.
            m_speedCode = value & 0xF;
            m_port->SetAdcSpeed(int(m_speedCode), m_selector);
        }
    });
}

bool ParallelSweep::setUp()
{
    PostScanId(m_r, m_r.startId);
    m_r.threadApplying = 0;
    const int refl = m_r.reflectionAdc, trans = m_r.transmissionAdc;
    m_r.status = refl == trans ? kScanSameAdcs : kScanOk;
    if (m_port == nullptr) {
        setStatus(kScanDeviceFailure);
        return false;
    }
    const uint32_t sampleWord = m_r.sampleWord.load();
    m_speedCode = sampleWord & 0xF;
    // The bit for both ADCs wins over the ADC2 bit: 0x83 gives selector 2 at speed 3, 0xC3 gives
    // selector 3 at speed 3.
    m_selector = (sampleWord & kSampleWordBoth) ? 3 : (sampleWord & kSampleWordAdc2) ? 2 : 1;

    const uint32_t ref = m_r.referenceWord;
    const uint32_t mode = ref & 0xFF;
    const uint32_t lineBit = (ref >> 8) & 0x7F;
    const bool invert = (ref & kReferenceInvert) != 0;
    if (m_r.referenceValid) {
        // A valid reference needs both ADCs, whatever the sample word selected.
        m_selector = 3;
        m_twoBank = (refl > 0 && trans > 0) || (refl > 0 && mode == 2) || (trans > 0 && mode == 3);
        if (m_twoBank) {
            const int sw = int(m_r.switchLineValue.load());
            const int m = lineBit == 0 ? 1 : 2;
            // The two banks differ in the masked bit alone. With sw = 5 and lineBit 0, the mask is
            // 1, so bank 1 is 4 and bank 2 is 5; inversion swaps them.
            m_switch1 = sw & ~m;
            m_switch2 = sw | m;
            if (invert)
                std::swap(m_switch1, m_switch2);
        } else {
            // lineBit can reach 127, so the remainder keeps the shift count within 0 to 31.
            int v = 1 << (lineBit % 32);
            if (mode == 1 && refl > 0)
                v = invert ? 0 : v;
            else
                v = invert ? v : 0;
            m_port->SetSwitchLine(v);
        }
    } else if (m_r.switchInversionMask != 0) {
        m_port->SetSwitchLine(int(m_r.switchLineValue.load() ^ m_r.switchInversionMask));
    }

    while (m_r.hold.load() && !StopRequested(m_r))
        std::this_thread::sleep_for(kHoldPoll);

    m_port->SetAdcSpeed(int(m_speedCode), m_selector);
    const uint32_t timeout = uint32_t(m_r.adcTimeout);
    int result = m_port->AdcStart(timeout, m_selector);
    if (result == CParallelPort::kOk) {
        uint32_t first = 0, second = 0;
        // This first conversion is read but not summed; it shows whether the converter answers.
        // Hold keeps the next one from starting until AdcSelect below, after the DDS has been
        // loaded.
        result = m_port->AdcRead(timeout, &first, nullptr, 0, 0, StampOutput::Hold(), m_selector, &second);
        if (result == CParallelPort::kOk && first == 0)
            setStatus(kScanAdcTimeout);
    }
    // Failures here reach only the status: setUp still returns true and m_result stays 0. A
    // timeout at this stage is reported differently from one in the point loop.
    if (result == CParallelPort::kTimedOut)
        setStatus(kScanSwitchedOff);
    else if (result != CParallelPort::kOk)
        setStatus(kScanDeviceFailure);

    if (!m_r.skipReadBackChecks)
        m_port->ResetDds();

    const uint32_t hw = m_r.harmonicWord;
    if (hw & 1) {
        // The cap keeps N at 4, 8, 16 or 32; an exponent of 4 would give 64 samples and a phase
        // step of 32 / 64 = 0. Example: 0x13 gives exponent 1 and harmonic 2, so N = 8 and the
        // step is 4.
        const int e = std::min<int>((hw >> 4) & 7, 3);
        m_samples = 4 << e;
        m_phaseStep = kPhaseTurn / m_samples;
        m_harmonic = int((hw >> 1) & 7) + 1;
        // A pairing the kernel cannot resolve would give every point as 0: the run fails instead.
        if (!HarmonicModeServed(int32_t(hw)))
            setStatus(kScanDeviceFailure);
    }
    // Without the harmonic mode the defaults hold: two samples a quarter turn apart (8 of 32
    // steps) at harmonic 1.
    SingleBinDftSmallTable(m_samples, m_harmonic, m_table.data());

    // Bank 1 must be set before the held conversion starts, since measureSample takes the first
    // result as made under it.
    if (m_twoBank)
        m_port->SetSwitchLine(m_switch1);
    m_start = m_r.startTuningWord;
    computeWords();
    if (m_r.skipReadBackChecks)
        m_stamp = m_port->MicroSeconds();
    else
        m_port->LoadDdsWords(m_word1, 0, false, m_word2, 0, false, &m_stamp);
    waitTable();
    // Starts the conversion that sample 0 of the first pass will read, and moves m_stamp from the
    // DDS update to that start.
    result = m_port->AdcSelect(m_stamp, uint32_t(m_r.sweepCurrentStartDelay), &m_stamp, m_selector);
    if (result == CParallelPort::kBadSelector || result == CParallelPort::kNoPort)
        setStatus(kScanDeviceFailure);
    // At least one reading, or the reading loop would never run and no sample would be measured.
    m_readings = std::max(1, m_r.readingsPerSample);
    return true;
}

// One sample of one reading: the next sample's DDS settings are made ready and applied between the
// end of this sample's conversion and the start of the next. False when a port operation failed.
bool ParallelSweep::measureSample(int i, bool lastReading)
{
    const bool skip = m_r.skipReadBackChecks != 0;
    uint32_t interval = uint32_t(m_r.phaseChangeDelay);
    if (!skip) {
        // The phases set here belong to the next conversion, not to sample i. With N = 4, setUp
        // loads phase 0 and samples 0 to 3 then prepare 8, 16, 24 and 0, so every reading starts
        // again at phase 0.
        if (i == m_samples - 1) {
            m_phase1 = m_phase2 = 0;
            if (lastReading) {
                // The first pass does not advance, so the second measures the start frequency
                // again. Later passes load the next point's frequency during their last sample,
                // the final point included.
                if (!m_firstPass)
                    advanceStart();
                interval = uint32_t(m_r.adcCurrentStepDelay);
            }
        } else {
            m_phase2 = (m_phase2 + m_phaseStep) % kPhaseTurn;
            if (m_r.secondDdsPhaseStepping)
                m_phase1 = (m_phase1 + m_phaseStep) % kPhaseTurn;
        }
    }
    applyPendingChange();
    const bool overlap = m_r.overlapDdsAndAdc != 0;
    // With overlap the next settings are shifted in while the converter works; FQ_UD applies them.
    if (overlap && m_result == 0)
        m_result = m_port->LoadDdsWords(m_word1, m_phase1, false, m_word2, m_phase2, false, nullptr);
    // m_stamp is still the start of the running conversion here, so the table wait counts from
    // that start.
    const bool tableWait = m_speedCode < kTableWaitBelow;
    const uint32_t timeout = uint32_t(m_r.adcTimeout);
    if (tableWait)
        waitTable();
    if (m_result == 0)
        m_result = m_port->AdcWaitReady(timeout, m_selector);
    if (m_result != 0)
        return false;
    if (m_twoBank) {
        // Reads the conversion made under S1 and starts the next under S2.
        m_port->SetSwitchLine(m_switch2);
        uint32_t a1 = 0, a2 = 0;
        // Timeout 0 polls once, which is enough because the wait above has already seen the end of
        // conversion.
        m_result = m_port->AdcRead(0, &a1, nullptr, m_stamp, interval, StampOutput::Place(&m_stamp), m_selector, &a2);
        const bool read = m_result == 0;
        if (tableWait)
            waitTable();
        if (m_result == 0)
            m_result = m_port->AdcWaitReady(timeout, m_selector);
        // Bank 1 has to be back before the read at the end, which starts the next sample's
        // conversion. This also runs after a failed wait, so the line is not left on bank 2.
        m_port->SetSwitchLine(m_switch1);
        // A failed read leaves no word to convert (its zero would read as out of range).
        if (read) {
            addConverted(a1, &m_sums.q1[size_t(i)]);
            if (both())
                addConverted(a2, &m_sums.q2[size_t(i)]);
        }
        if (m_result != 0)
            return false;
    }
    // The finished conversion is held in the converter, so the DDS may change now without
    // disturbing it.
    if (!skip) {
        if (overlap)
            m_port->PulseFqUd(&m_stamp);
        else
            m_result = m_port->LoadDdsWords(m_word1, m_phase1, false, m_word2, m_phase2, false, &m_stamp);
        if (m_result != 0)
            return false;
    }
    // Reads this sample's conversion; the next starts `interval` after the DDS update.
    uint32_t b1 = 0, b2 = 0;
    // When DDS updates are skipped, m_stamp is the previous conversion start and `interval` counts
    // from there.
    m_result = m_port->AdcRead(0, &b1, nullptr, m_stamp, interval, StampOutput::Place(&m_stamp), m_selector, &b2);
    if (m_result != 0)
        return false;
    addConverted(b1, &m_sums.p1[size_t(i)]);
    if (both())
        addConverted(b2, &m_sums.p2[size_t(i)]);
    return true;
}

void ParallelSweep::pointLoop()
{
    m_point = 0;
    m_firstPass = true;
    m_result = 0;
    bool more = true;
    while (more && m_result == 0 && !RunInterrupted(m_r)) {
        m_sums.Clear(m_samples);
        bool ok = true;
        for (int r = 0; ok && r < m_readings && !RunInterrupted(m_r); ++r)
            for (int i = 0; ok && i < m_samples && !RunInterrupted(m_r); ++i)
                ok = measureSample(i, r == m_readings - 1);
        // A port failure leaves the loop before the reduction, so a partly measured point is not
        // stored.
        if (m_result != 0)
            break;
        if (!StopRequested(m_r)) {
            reduceAndStore();
            // The first pass is reduced under index 0 but not announced; the second pass uses
            // index 0 again and is the first to be posted.
            if (!m_firstPass)
                PostScanId(m_r, m_r.pointId);
        }
        // Counting starts with the second pass: steps = 100 gives 101 announced points after the
        // unannounced pass. At a fixed frequency the index stays 0 and the count never ends the
        // loop.
        if (!m_firstPass && !m_r.fixedFrequency && ++m_point > m_r.steps)
            more = false;
        m_firstPass = false;
    }
}

// The reference modes' channels are swapped after the DFT, and their transmission scaled down.
void ParallelSweep::reduceAndStore()
{
    PointReduction how;
    how.samples = m_samples;
    how.harmonic = m_harmonic;
    how.readings = m_readings;
    how.dft = SingleBinDftSmall;
    // The table was filled in setUp for this N and harmonic, so neither may change during the run.
    how.table = m_table.data();
    how.dual = both();
    how.twoBank = m_twoBank;
    how.swapReferenceChannels = true;
    how.referenceTransmissionDivisor = kTransmissionScale;
    ReduceAndStore(m_r, m_sums, how, m_point);
}

void ParallelSweep::finish(bool hasPort)
{
    if (hasPort && m_r.switchInversionMask != 0)
        m_port->SetSwitchLine(int(m_r.switchLineValue.load()));
    // A status set earlier is kept; the port result is translated only when nothing else has been
    // reported.
    if (m_r.status.load() == kScanOk) {
        switch (m_result) {
        case CParallelPort::kNoPort:
        case CParallelPort::kBadSelector:
            setStatus(kScanDeviceFailure);
            break;
        case CParallelPort::kNotReady:
            setStatus(kScanAdcTimeout);
            break;
        case CParallelPort::kTimedOut:
            setStatus(kScanAdcNotResponding);
            break;
        default:
            break;
        }
    }
    if (hasPort && m_r.autoPowerdownDds) {
        // The stamp is not used afterwards, but a null one would shift the power-down bits in
        // without the pulse that applies them.
        uint32_t stamp = 0;
        m_port->LoadDdsWords(0, 0, true, 0, 0, true, &stamp);
    }
    PostScanId(m_r, m_r.endId);
    SetFinalStopWord(m_r);
}

void ParallelSweep::run()
{
    const bool hasPort = setUp();
    if (hasPort)
        pointLoop();
    // Runs without a link too, so the end message and the final stop word are still delivered.
    finish(hasPort);
}

} // namespace

// Bits 31 and 30 are dropped from words in range. 0x20000005 has bit 29 set and gives 5;
// 0x1FFFFFFF has only bit 28 set, and filling the top three bits gives 0xFFFFFFFF, or -1. A word
// of 0 has both bits clear and counts as out of range.
int32_t ConvertParallelAdcWord(uint32_t word, bool* outOfRange)
{
    const bool bit28 = (word & 0x10000000u) != 0;
    const bool bit29 = (word & 0x20000000u) != 0;
    *outOfRange = bit28 == bit29;
    if (*outOfRange)
        return int32_t(word);
    return int32_t(bit29 ? (word & 0x1FFFFFFFu) : ((word & 0x1FFFFFFFu) | 0xE0000000u));
}

int ParallelSweepThreadProc(ScanRequest* request)
{
    {
        ParallelSweep sweep(*request);
        sweep.run();
    }
    // Must stay last: the request belongs to the starter, so nothing here may touch it once the
    // run is marked as over. The inner block ends the sweep object, which refers to the request,
    // before that.
    LeaveScan(*request);
    return 0;
}

} // namespace corvane
