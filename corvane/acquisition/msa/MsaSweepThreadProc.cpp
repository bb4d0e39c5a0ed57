/*
 * Runs one sweep as a thread body: run() sets up the chips, takes the points if the status is
 * still clear, and posts the end id on every path. The work is staggered by one point: a pass of
 * pointLoop computes the words for the next frequency, reads the converter for the settings
 * already loaded, loads the new words and then stores the reading. m_point ties these steps
 * together, as it selects both the destination slot and the inversion flag. Set-up packets go out
 * only while the request's status is clear.
 */
#include "corvane/acquisition/msa/MsaSweepThreadProc.h"

#include "corvane/acquisition/msa/CMsaLink.h"
#include "corvane/acquisition/sweep/SweepShared.h"
#include "corvane/document/config/MsaHardwareRecord.h"
#include "corvane/document/records/MsaPathDescriptor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <numbers>
#include <thread>

namespace corvane {

namespace {

constexpr auto kHoldPoll = std::chrono::milliseconds(10);
// A hold that is never released lets the run go on after this.
constexpr auto kHoldLimit = std::chrono::minutes(5);
constexpr uint8_t kInvertedLatch = MSA_LATCH_PDM_INVERT;
// 1 mW into 50 ohms: the RMS volts of 0 dBm.
constexpr double kVoltsAtZeroDbm = 0.2236067;
// Latch strobes and data lines of the chips.
constexpr uint8_t kLoadStrobeFull = MSA_STROBE_PLL1 | MSA_STROBE_DDS1 | MSA_STROBE_PLL3 | MSA_STROBE_DDS3;
constexpr uint8_t kLoadStrobeBasic = MSA_STROBE_PLL1 | MSA_STROBE_DDS1;

// trunc(x + 0.5) as a counter; 0 (refused by every counter check) for a value no counter holds.
uint32_t roundCounter(double x)
{
    const double v = std::trunc(x + 0.5);
    return std::isfinite(v) && v >= 0.0 && v < 4294967295.0 ? uint32_t(v) : 0;
}

// The fraction of the clock scaled to 32 bits: a quarter of the clock gives 0x40000000.
// computePoint lets through only frequencies below half the clock, so the word fits.
uint64_t ddsWord(double frequency, double clock) { return uint64_t(std::trunc(std::ldexp(frequency, 32) / clock + 0.5)); }

class MsaSweep {
public:
    explicit MsaSweep(ScanRequest& request)
        : m_r(request), m_link(request.msaLink), m_hw(request.msaHardware),
          m_points(request.pointBytes, request.pointBytes ? size_t(std::max(request.pointByteCount, 0)) : 0)
    {
    }
    void run();

private:
    bool ok() const { return m_r.status.load() == kScanOk; }
    void setStatus(ScanStatus s) { m_r.status = s; }
    // A packet step of the set-up: runs only while the status is clear; a failed write sets 6.
    template <class Step> void packet(Step&& step)
    {
        if (ok() && !step())
            setStatus(kScanMsaWriteFailed);
    }
    // Programs one PLL's counters: an R out of the type's range sets `rangeStatus`.
    void programPll(int prescaler, uint8_t polarity, int mode, int type, uint8_t data, uint8_t strobe, uint32_t r,
                    ScanStatus rangeStatus);
    void waitHold();
    bool setUp();
    void pointLoop();
    void computePoint();
    void storePoint();
    uint8_t pointLatch() const;
    bool pointInverted() const;

    ScanRequest& m_r;
    CMsaLink* m_link;
    const MsaHardwareRecord* m_hw;
    // Inversion flag of each point, nonzero meaning inverted. Empty when the request has no array,
    // and every point then counts as not inverted. MsaReadAdc may change the flags during the run.
    std::span<uint8_t> m_points;
    MsaAdcDescriptor m_adc{};
    MsaFilterEntry m_filter;
    uint32_t m_stepDelay = 0, m_reDelay = 0;
    uint8_t m_base = 0;
    uint8_t m_loadStrobe = kLoadStrobeBasic;
    bool m_phase = true;
    uint32_t m_r1 = 0, m_r2 = 0, m_r3 = 0;
    double m_lo2 = 0.0;
    double m_f = 0.0;
    // Kept between points: a refused frequency leaves the previous word in place, and the PLL3 and
    // DDS3 words stay zero when configuration is 0.
    uint64_t m_pll1Word = 0, m_pll3Word = 0, m_dds1Word = 0, m_dds3Word = 0;
    uint32_t m_m = 0, m_q = 0;
    int m_point = 0;
};

void MsaSweep::waitHold()
{
    const auto limit = std::chrono::steady_clock::now() + kHoldLimit;
    while (m_r.hold.load() && !StopRequested(m_r) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(kHoldPoll);
}

void MsaSweep::programPll(int prescaler, uint8_t polarity, int mode, int type, uint8_t data, uint8_t strobe,
                          uint32_t r, ScanStatus rangeStatus)
{
    if (!ok())
        return;
    // The words are built here only to tell a bad R from a failed write, which set different
    // statuses; the link gets the same arguments again.
    if (!MsaPllProgramWords(prescaler, polarity != 0, mode, type, r)) {
        setStatus(rangeStatus);
        return;
    }
    packet([&] { return m_link->MsaProgramPll(prescaler, polarity != 0, mode, type, data, strobe, r, pointLatch(), m_base); });
}

uint8_t MsaSweep::pointLatch() const { return pointInverted() ? kInvertedLatch : 0; }

bool MsaSweep::pointInverted() const
{
    return m_point >= 0 && size_t(m_point) < m_points.size() && m_points[size_t(m_point)] != 0;
}

// Returns false when there is no link: nothing is sent and no point is taken.
bool MsaSweep::setUp()
{
    m_r.status = kScanOk;
    m_r.threadApplying = 0;
    PostScanId(m_r, m_r.startId);
    if (!m_link || !m_hw)
        setStatus(kScanDeviceFailure);
    waitHold();
    if (!m_hw)
        return false;
    const MsaHardwareRecord& hw = *m_hw;
    if (const auto adc = MsaAdcConstants(hw.adcType, m_r.readingsPerSample))
        m_adc = *adc;
    else
        setStatus(kScanMsaAdcType);
    if (!m_link)
        return false;

    const auto entry = [](const auto& list, int32_t index) {
        return list[size_t(std::clamp<int32_t>(index, 0, MsaHardwareRecord::kMaxFilters - 1))];
    };
    m_filter = entry(hw.resolutionFilters, hw.selectedResolutionFilter);
    const MsaFilterEntry& video = entry(hw.videoFilters, hw.selectedVideoFilter);
    // One wait has to cover the slower filter and the requested step delay: 200, 1000 and 500 give
    // 1000.
    m_stepDelay = std::max({m_filter.delay, video.delay, uint32_t(std::max(m_r.adcCurrentStepDelay, 0))});
    m_reDelay = uint32_t(std::max(m_r.phaseChangeDelay, 0));
    m_base = uint8_t((std::clamp<int32_t>(hw.selectedResolutionFilter, 0, 9) & 7) << MSA_FILTER_SHIFT);

    packet([&] { return m_link->MsaSelectFilter(int(m_base >> MSA_FILTER_SHIFT)); });
    const bool full = hw.configuration != 0;
    if (full)
        packet([&] { return m_link->MsaInitDds(MSA_STROBE_DDS3, pointLatch(), m_base); });
    if (full) {
        const double r3 = hw.trackingSource == 1 ? hw.masterClock : hw.dds3Centre;
        m_r3 = roundCounter(r3 / hw.pll1Reference);
        programPll(hw.pll3Mode == 1 ? 16 : 32, hw.pll3Polarity, hw.pll3Mode, hw.pll3Type, MSA_DATA_PLL3,
                   MSA_STROBE_PLL3, m_r3, kScanMsaPll3Counters);
    }

    m_r2 = roundCounter(hw.masterClock / hw.pll2Reference);
    programPll(32, hw.pll2Polarity, 0, hw.pll2Type, MSA_DATA_DDS3_PLL2, MSA_STROBE_PLL2, m_r2, kScanMsaPll2Counters);
    if (ok()) {
        uint32_t n2 = 0, s2 = 0, b2 = 0, a2 = 0;
        double p2 = 0.0;
        uint64_t word = 0;
        if (!MsaFracDivider(0, m_r2, &n2, &s2, &p2, hw.lo2, hw.masterClock))
            setStatus(kScanMsaPll2N);
        else if (!MsaSplitPllDivider(n2, s2, hw.pll2Type, 32, &b2, &a2, &word))
            setStatus(kScanMsaPll2Counters);
        // N2 is rebuilt from its counters with the same 32 that was given to the split. After a
        // failure the counters are zero, but the status then keeps the packet and the point loop
        // from running.
        m_lo2 = (32.0 * b2 + a2) * p2;
        packet([&] { return m_link->MsaLoadPllWord(uint32_t(word), m_base, MSA_DATA_DDS3_PLL2, pointLatch(), MSA_STROBE_PLL2); });
    }

    m_r1 = roundCounter(hw.dds1Centre / hw.pll1Reference);
    if (hw.adjust && hw.pll1Mode == 0)
        ++m_r1;
    programPll(hw.pll1Mode == 1 ? 16 : 32, hw.pll1Polarity, hw.pll1Mode, hw.pll1Type, MSA_DATA_PLL1, MSA_STROBE_PLL1,
               m_r1, kScanMsaPll1Counters);
    if (!m_r.skipReadBackChecks)
        packet([&] { return m_link->MsaInitDds(MSA_STROBE_DDS1, pointLatch(), m_base); });

    m_phase = m_r.magnitudeOnly == 0;
    m_loadStrobe = full ? kLoadStrobeFull : kLoadStrobeBasic;

    m_link->MeasureTicks();
    // The ticks are measured first, so that start and the later readings share one scale. The
    // unsigned difference survives a wrap of the clock: from 0xFFFFFFF0 to 0x10 is 32 us.
    const uint32_t start = m_link->MicrosecondClock();
    const uint32_t wait = uint32_t(std::max(m_r.sweepCurrentStartDelay, 0));
    while (ok() && !StopRequested(m_r) && uint32_t(m_link->MicrosecondClock() - start) < wait)
        std::this_thread::yield();
    // True even after a failed step, so run() has to check the status as well.
    return true;
}

// The words of the point at frequency m_f; a counter or frequency out of range sets its status.
void MsaSweep::computePoint()
{
    const MsaHardwareRecord& hw = *m_hw;
    const double centre = m_filter.centre;
    double f1 = m_lo2;
    // PLL1's target t1 is f1 less the filter centre. With m_lo2 = 1024 and a centre of 10.7, band
    // 0 at 100 gives f1 = 1124 and t1 = 1113.3; band 2 at 2100 gives f1 = 1097.4 and t1 = 1086.7.
    switch (hw.frequencyBand) {
    case 0: f1 = m_f + m_lo2; break;
    case 1: f1 = m_f; break;
    case 2: f1 = m_f - 2.0 * (m_lo2 - centre) + m_lo2; break;
    default: break;
    }
    const double t1 = f1 - centre;
    uint32_t n1 = 0, s1 = 0, b = 0, a = 0;
    double p1 = 0.0;
    if (!MsaFracDivider(hw.pll1Mode, m_r1, &n1, &s1, &p1, t1, hw.dds1Centre)) {
        setStatus(kScanMsaPll1N);
        return;
    }
    // N moves in whole steps or sixteenths, so DDS1 is moved off its centre to hit t1 exactly.
    // With a centre of 10.7, R = 11 and t1 = 1113.3 in mode 0, N is 1145, p1 about 0.972314 and d1
    // about 10.6955.
    double d1 = m_r1 * p1;
    if (hw.pll1Mode == 1) {
        MsaSpurAdjust(m_r1, &n1, &s1, &p1, &d1, t1, m_lo2, centre, hw.dds1Centre, m_filter.bandwidth);
        // This step also moves DDS1 towards its centre. p1 and d1 are worked out again afterwards
        // because they must match the N that is sent.
        if (hw.adjust && hw.dds1Centre != d1)
            MsaStepSixteenths(&n1, &s1, hw.dds1Centre < d1);
        p1 = MsaExactPhaseDetector(t1, n1, s1);
        d1 = m_r1 * p1;
    }
    if (!MsaSplitPllDivider(n1, s1, hw.pll1Type, hw.pll1Mode == 1 ? 16 : 32, &b, &a, &m_pll1Word)) {
        setStatus(kScanMsaPll1Counters);
        return;
    }
    if (std::abs(d1 - hw.dds1Centre) > hw.dds1Bandwidth / 2) {
        setStatus(kScanMsaDds1Bandwidth);
        return;
    }
    // A DDS cannot make more than half its clock. The negated form also refuses NaN, which passes
    // the bandwidth check above because its comparisons are false.
    if (!(d1 < hw.masterClock / 2)) {
        setStatus(kScanMsaDds1Clock);
        return;
    }
    m_dds1Word = ddsWord(d1, hw.masterClock);

    if (hw.configuration == 0)
        return;
    // Source 0 gives a fixed frequency, another source follows the sweep when track is set, and
    // otherwise the generator frequency counts. Tracking in band 0 at 100, with m_lo2 = 1024 and
    // no offset, gives 1124.
    double t3 = hw.signalGeneratorFrequency + m_lo2;
    if (hw.trackingSource == 0)
        t3 = m_lo2 - centre - hw.trackingOffset;
    else if (hw.track)
        t3 = hw.trackingOffset + (hw.frequencyBand == 2 ? m_f - m_lo2 : f1);
    const double r = hw.dds3Centre != 0.0 ? hw.dds3Centre : hw.masterClock;
    uint32_t n3 = 0, s3 = 0;
    double p3 = 0.0;
    if (!MsaFracDivider(hw.pll3Mode, m_r3, &n3, &s3, &p3, t3, r)) {
        setStatus(kScanMsaPll3N);
        return;
    }
    const double d3 = m_r3 * p3;
    if (!MsaSplitPllDivider(n3, s3, hw.pll3Type, hw.pll3Mode == 1 ? 16 : 32, &b, &a, &m_pll3Word)) {
        setStatus(kScanMsaPll3Counters);
        return;
    }
    // Without a DDS3 centre, PLL3 was worked out from the master clock, so there is no DDS3
    // frequency to check and its word stays zero.
    if (hw.dds3Centre == 0.0)
        return;
    if (std::abs(d3 - hw.dds3Centre) > hw.dds3Bandwidth / 2)
        setStatus(kScanMsaDds3Bandwidth);
    else if (!(d3 < hw.masterClock / 2))
        setStatus(kScanMsaDds3Clock);
    else
        m_dds3Word = ddsWord(d3, hw.masterClock);
}

// The reading of the point at m_point: a level by the path table (or the converter's law) and, with
// phase, the phase detector's angle corrected for the inversion and the table.
void MsaSweep::storePoint()
{
    const MsaPathDescriptor* path = m_r.msaPath;
    const MsaDensePair* pair = nullptr;
    if (path && !path->dense.empty()) {
        const int64_t m = m_m, low = path->lowest, high = path->highest;
        const int64_t last = int64_t(path->dense.size()) - 1;
        // Readings outside the table take its end entries: with lowest 100 and highest 200, 50
        // gives entry 0, 130 gives 30 and 250 gives 100. The clamp below covers a table shorter
        // than its limits say.
        const int64_t e = m <= low ? 0 : m >= high ? high - low : m - low;
        pair = &path->dense[size_t(std::clamp<int64_t>(e, 0, last))];
    }
    // Without a table, 21437 counts of the 16-bit converter give -38 dBm, which is about 0.0028 V.
    const double db = pair ? pair->dbm : (double(m_m) - m_adc.offset) * m_adc.dbPerCount;
    const double amplitude = std::pow(10.0, db / 20.0) * kVoltsAtZeroDbm;
    if (m_point < 0 || m_point >= m_r.destinationCapacity || !m_r.firstDestination)
        return;
    Complex value(amplitude, 0.0);
    if (m_phase) {
        // A quarter of full scale, 16384 of 65536, is 90 degrees. The angle is not brought back
        // into one turn, since sine and cosine repeat.
        double phi = double(m_q) * 360.0 / m_adc.fullScale;
        // MsaReadAdc may have just flipped this flag, so it is looked up after the reading and
        // before m_point moves on.
        if (pointInverted())
            phi -= m_hw->degInv;
        if (pair)
            phi -= pair->phase;
        const double rad = phi / 180.0 * std::numbers::pi;
        value = Complex(amplitude * std::cos(rad), amplitude * std::sin(rad));
    }
    m_r.firstDestination[m_point] = value;
}

void MsaSweep::pointLoop()
{
    m_f = m_r.startFrequency;
    bool first = true;
    bool more = true;
    while (more) {
        if (RunInterrupted(m_r))
            break;
        if (!first && !m_r.skipReadBackChecks) {
            // The step is a factor in a logarithmic sweep and an amount otherwise: rising from 100
            // with step 2 gives 200, 400 or 102, 104.
            if (m_r.logarithmicSweep)
                m_f = m_r.frequencyRises ? m_f * m_r.step : m_f / m_r.step;
            else
                m_f = m_r.frequencyRises ? m_f + m_r.step : m_f - m_r.step;
        }
        ApplyPendingChange(m_r, [](uint32_t, uint32_t) {});
        computePoint();
        // This reads the frequency loaded in the previous pass, so it must come before MsaLoadDds
        // replaces it. The first pass has no point to read and only loads.
        if (!first)
            m_link->MsaReadAdc(m_adc, m_phase ? MSA_ADC_MODE_BOTH : MSA_ADC_MODE_MAGNITUDE, m_phase, &m_m, &m_q,
                               m_points, m_point, m_r.steps, m_stepDelay, m_reDelay);
        if (!m_link->MsaLoadDds(m_pll1Word, m_pll3Word, m_dds1Word, m_dds3Word, m_base, m_loadStrobe, pointLatch())) {
            setStatus(kScanMsaWriteFailed);
            continue;
        }
        if (!ok())
            continue;
        if (!first) {
            storePoint();
            if (!StopRequested(m_r))
                PostScanId(m_r, m_r.pointId);
            // Steps + 1 points are taken: with steps = 2, four passes give points 0, 1 and 2. At a
            // fixed frequency m_point stays, and each reading overwrites the same slot until the
            // run is interrupted.
            if (!m_r.fixedFrequency && ++m_point > m_r.steps)
                more = false;
        }
        first = false;
    }
}

void MsaSweep::run()
{
    if (setUp() && ok())
        pointLoop();
    PostScanId(m_r, m_r.endId);
    SetFinalStopWord(m_r);
    LeaveScan(m_r);
}

} // namespace

int MsaSweepThreadProc(ScanRequest* request)
{
    // The return value carries no result; failures are left in the request's status.
    MsaSweep(*request).run();
    return 0;
}

} // namespace corvane
