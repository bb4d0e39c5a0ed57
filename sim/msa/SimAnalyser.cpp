/*
 * Simulates the analyser board from the packets it receives to the readings it returns. write()
 * feeds stream bytes to the serial registers and latch bytes to the strobes, which copy those
 * registers into the counters and frequency words. An ADC request only notes its mode and ready
 * time; the next read() works out the level and phase from the state at that moment. One
 * non-recursive mutex guards everything, so public methods take it once and then call the private
 * helpers, which expect it to be held.
 */
#include "sim/msa/SimAnalyser.h"

#include "platform/base/Cfmt.h"
#include "platform/spanlink/msa_protocol.h"
#include "sim/board/PluggedSlot.h"

#include <algorithm>
#include <cmath>

namespace corvane::sim {

namespace {

constexpr size_t kPacketLogLimit = 4096;
constexpr uint32_t kPllMask = 0xFFFFFF;
constexpr uint64_t kDdsMask = (uint64_t(1) << 40) - 1;

// A description without an analyser leaves the slot empty.
PluggedSlot<SimAnalyser> g_slot([](const SimDescription& d) {
    return d.analyser ? std::make_shared<SimAnalyser>(d.toneHz, d.toneDbm) : nullptr;
});

// Least significant byte first: 0x1234 is stored as 34 12 00 00.
void putU32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

} // namespace

SimAnalyser::SimAnalyser(double toneHz, double toneDbm) : m_toneHz(toneHz), m_toneDbm(toneDbm) {}

// Called with the lock held, after the caller has moved the virtual time on, so the stamp is the
// packet's end.
void SimAnalyser::log(const char* direction, const uint8_t* data, int length)
{
    std::string line = cfmt("%10.3f ms %s", double(m_timeNs) / 1e6, direction);
    for (int i = 0; i < length; ++i)
        line += cfmt(" %02X", data[i]);
    // The oldest line goes first, so the log holds the latest 4096 packets.
    if (m_packetLog.size() >= kPacketLogLimit)
        m_packetLog.erase(m_packetLog.begin());
    m_packetLog.push_back(std::move(line));
}

// One clock of the serial lines. The PLL chips take their words most significant bit first into a
// 24-bit register; the DDS chips least significant bit first into 40 bits (32 frequency bits, then
// the control and phase byte).
void SimAnalyser::clockStream(uint8_t byte)
{
    // PLL2 and DDS3 share one data line, so each clock shifts both registers; the strobe raised
    // later decides which chip takes the bits.
    auto bit = [byte](uint8_t mask) { return (byte & mask) ? 1u : 0u; };
    m_pll[0].shift = ((m_pll[0].shift << 1) | bit(MSA_DATA_PLL1)) & kPllMask;
    m_pll[2].shift = ((m_pll[2].shift << 1) | bit(MSA_DATA_PLL3)) & kPllMask;
    m_pll[1].shift = ((m_pll[1].shift << 1) | bit(MSA_DATA_DDS3_PLL2)) & kPllMask;
    // Bits enter at bit 39 and move down, so after 40 clocks the first one sent is at bit 0 and
    // older bits have dropped out.
    m_dds[0].shift = (m_dds[0].shift >> 1) | (uint64_t(bit(MSA_DATA_DDS1)) << 39);
    m_dds[1].shift = (m_dds[1].shift >> 1) | (uint64_t(bit(MSA_DATA_DDS3_PLL2)) << 39);
}

// The PLL chips are of the 2326 kind: two control bits select the R counter (00), the N counter
// (01: A in bits 2-6, B in bits 7-19, prescaler 32) or the function latch (11: polarity bit 7).
void SimAnalyser::loadPll(Pll& pll)
{
    // For example 0x515 has control bits 01, A = 5 and B = 10, which gives N = 32 x 10 + 5 = 325.
    const uint32_t w = pll.shift;
    switch (w & 3) {
    case 0: pll.rCounter = (w >> 2) & 0x3FFF; break;
    case 1: pll.nCounter = 32 * ((w >> 7) & 0x1FFF) + ((w >> 2) & 31); break;
    case 3: pll.polarity = (w >> 7) & 1; break;
    default: break;
    }
    // Every strobe counts, also one whose control bits are 10 and change no field.
    ++pll.loads;
}

// A rising strobe bit loads its chip; bit 6 is the phase detector's inversion, held.
void SimAnalyser::writeLatch(uint8_t value)
{
    // Only bits going from 0 to 1 count, so a strobe held high loads once and must drop before it
    // can load again.
    const uint8_t rising = value & ~m_latch;
    if (rising & MSA_STROBE_PLL1)
        loadPll(m_pll[0]);
    if (rising & MSA_STROBE_PLL2)
        loadPll(m_pll[1]);
    if (rising & MSA_STROBE_PLL3)
        loadPll(m_pll[2]);
    if (rising & MSA_STROBE_DDS1) {
        m_dds[0].word = m_dds[0].shift & kDdsMask;
        ++m_dds[0].loads;
    }
    if (rising & MSA_STROBE_DDS3) {
        m_dds[1].word = m_dds[1].shift & kDdsMask;
        ++m_dds[1].loads;
    }
    m_latch = value;
}

bool SimAnalyser::write(const uint8_t* data, int length)
{
    std::lock_guard lock(m_mutex);
    // Time passes for a refused packet too.
    m_timeNs += kPacketNs;
    // A count of 0 refuses this packet and all later ones; -1 never reaches 0, because only
    // positive counts are decremented.
    if (m_writesLeft == 0 || length < 1) {
        log("OUT failed", data, std::max(length, 0));
        return false;
    }
    if (m_writesLeft > 0)
        --m_writesLeft;
    log("OUT", data, length);
    const uint8_t op = data[0];
    if ((op == MSA_OP_STREAM || op == MSA_OP_LATCH) && length >= MSA_HEADER_LEN) {
        // The packet's own count is limited to the bytes that really follow the header.
        const int count = std::min<int>(data[1], length - MSA_HEADER_LEN);
        for (int i = 0; i < count; ++i) {
            const uint8_t byte = data[MSA_HEADER_LEN + i];
            if (op == MSA_OP_LATCH) {
                // Bytes act in order, so a single packet can raise a strobe and lower it again.
                // Latch bytes leave the stream lines and the filter selection alone.
                writeLatch(byte);
                continue;
            }
            // A clocked stream clocks every byte; an unclocked one sets the lines, and its bit 0
            // is the clock line itself.
            if (data[2] == MSA_FLAG_CLOCKED || ((byte & MSA_LINE_CLOCK) && !(m_lines & MSA_LINE_CLOCK)))
                clockStream(byte);
            // Kept across packets, because the next unclocked byte is compared with it to find a
            // rising clock.
            m_lines = byte;
            m_filter = (byte & MSA_FILTER_MASK) >> MSA_FILTER_SHIFT;
        }
    } else if (op >= MSA_OP_ADC_READ && op <= MSA_OP_ADC_READ + MSA_ADC_MODE_BOTH && length >= MSA_ADC_READ_LEN) {
        // A second request before the read replaces the first.
        m_readPending = true;
        m_readMode = op - MSA_OP_ADC_READ;
        m_adcKind = data[1];
        // A count of 0 still costs one conversion. The count affects only the time, not the value.
        const int readings = std::max<int>(data[4], 1);
        // The settle delay is in milliseconds: 5 ms and 4 readings are ready 5.4 ms after this
        // packet.
        m_readyNs = m_timeNs + uint64_t(data[5]) * 1000000u + uint64_t(readings) * kConversionNs;
    }
    return true;
}

int SimAnalyser::read(uint8_t* data, int capacity)
{
    std::lock_guard lock(m_mutex);
    uint8_t reply[MSA_REPLY_LEN] = {};
    if (m_readPending) {
        // Jumps to the ready time instead of reporting busy; if that time has already passed, only
        // the packet time is added.
        m_timeNs = std::max(m_timeNs, m_readyNs) + kPacketNs;
        m_readPending = false;
        const bool ten = m_adcKind == MSA_ADC_KIND_10BIT;
        const double zero = ten ? kZeroDbmCounts10 : kZeroDbmCounts16;
        const double perDb = ten ? kCountsPerDb10 : kCountsPerDb16;
        const double full = ten ? kFullScale10 : kFullScale16;
        // On the 16-bit converter, -50 dBm gives 31437 - 50 / 0.0038, rounded to 18279 counts. The
        // clamp keeps extreme levels within the converter's range.
        const double magnitude = std::clamp(std::round(zero + dbmLocked() * perDb), 0.0, full - 1);
        double phase = std::fmod(phaseLocked() + ((m_latch & MSA_LATCH_PDM_INVERT) ? 180.0 : 0.0), 360.0);
        // fmod keeps the sign of its argument, so a tone phase of -30 degrees becomes 330 here.
        if (phase < 0)
            phase += 360.0;
        // Just below 360 degrees rounding can reach full scale: 359.999 degrees gives 65536 on the
        // 16-bit scale and is held at 65535.
        const double pdm = std::min(std::round(phase / 360.0 * full), full - 1);
        reply[MSA_REPLY_HAS_READINGS] = 1;
        // The first value is the phase only in phase mode; when both are asked for, magnitude
        // comes first and phase second.
        putU32(reply + MSA_REPLY_FIRST, uint32_t(m_readMode == MSA_ADC_MODE_PHASE ? pdm : magnitude));
        putU32(reply + MSA_REPLY_SECOND, uint32_t(m_readMode == MSA_ADC_MODE_BOTH ? pdm : 0));
    } else {
        // With nothing pending the reply is all zeros, and the longer poll time lets a polling
        // caller see time move.
        m_timeNs += kPollNs;
    }
    const int n = std::min<int>(capacity, MSA_REPLY_LEN);
    std::copy(reply, reply + n, data);
    log("IN", data, n);
    return n;
}

double SimAnalyser::lo1Locked() const
{
    const Pll& p = m_pll[0];
    return p.rCounter == 0 ? 0.0 : double(p.nCounter) * m_dds[0].frequency() / p.rCounter;
}

double SimAnalyser::lo2Locked() const
{
    // For example R = 16 and N = 256 give 64 MHz / 16 x 256 = 1024 MHz.
    const Pll& p = m_pll[1];
    return p.rCounter == 0 ? 0.0 : double(p.nCounter) * kMasterClockHz / p.rCounter;
}

// The tone mixed down by LO1 into the first IF filter, by LO2 into the final IF, and weighed by
// the selected resolution filter; the noise floor adds in power.
double SimAnalyser::dbmLocked() const
{
    const double lo1 = lo1Locked(), lo2 = lo2Locked();
    // Stands for no tone: far enough below the noise floor to add nothing noticeable to the sum.
    double tone = -300.0;
    if (lo1 > 0 && lo2 > 0) {
        const double if1 = std::abs(lo1 - m_toneHz);
        const double if2 = std::abs(lo2 - if1);
        // The first IF must lie within 5 MHz of LO2 - 10.7 MHz. With LO2 at 1024 MHz, a 10 MHz
        // tone and LO1 at 1023.3 MHz, it is 1013.3 MHz, exactly in the centre.
        if (std::abs(if1 - (lo2 - kFinalIfHz)) < kFirstIfBandwidthHz / 2) {
            // x is the offset in half bandwidths: with the 15 kHz filter, 7.5 kHz off gives x = 1
            // and a 3 dB loss, 15 kHz off gives x = 2 and 12 dB.
            const double x = 2.0 * (if2 - kFinalIfHz) / kFilterBandwidthHz[size_t(m_filter)];
            tone = m_toneDbm - std::min(3.0103 * x * x, 200.0);
        }
    }
    return 10.0 * std::log10(std::pow(10.0, tone / 10.0) + std::pow(10.0, kNoiseFloorDbm / 10.0));
}

// The phase detector compares the final IF with its reference: a tone keeps its own phase.
double SimAnalyser::phaseLocked() const { return m_tonePhase; }

SimAnalyser::Pll SimAnalyser::pll(int index) const
{
    std::lock_guard lock(m_mutex);
    // Out-of-range numbers go to the nearest chip: 0 reads PLL1, 7 reads PLL3.
    return m_pll[size_t(std::clamp(index, 1, 3) - 1)];
}

SimAnalyser::Dds SimAnalyser::dds(int index) const
{
    std::lock_guard lock(m_mutex);
    // Any index other than 3 reads DDS1.
    return m_dds[index == 3 ? 1 : 0];
}

int SimAnalyser::filterPath() const
{
    std::lock_guard lock(m_mutex);
    return m_filter;
}

bool SimAnalyser::pdmInverted() const
{
    std::lock_guard lock(m_mutex);
    return (m_latch & MSA_LATCH_PDM_INVERT) != 0;
}

uint8_t SimAnalyser::latch() const
{
    std::lock_guard lock(m_mutex);
    return m_latch;
}

uint64_t SimAnalyser::timeNs() const
{
    std::lock_guard lock(m_mutex);
    return m_timeNs;
}

double SimAnalyser::lo1Hz() const
{
    std::lock_guard lock(m_mutex);
    return lo1Locked();
}

double SimAnalyser::lo2Hz() const
{
    std::lock_guard lock(m_mutex);
    return lo2Locked();
}

// Also affects a reading already requested but not yet read, since read() computes the values.
void SimAnalyser::setTone(double hz, double dbm, double phaseDegrees)
{
    std::lock_guard lock(m_mutex);
    m_toneHz = hz;
    m_toneDbm = dbm;
    m_tonePhase = phaseDegrees;
}

double SimAnalyser::detectedDbm() const
{
    std::lock_guard lock(m_mutex);
    return dbmLocked();
}

double SimAnalyser::detectedPhase() const
{
    std::lock_guard lock(m_mutex);
    return phaseLocked();
}

void SimAnalyser::failWritesAfter(int n)
{
    std::lock_guard lock(m_mutex);
    // With n = 2 two packets pass and the third fails. Negative values act as 0, so this call
    // cannot clear the fault again.
    m_writesLeft = std::max(n, 0);
}

std::vector<std::string> SimAnalyser::packetLog() const
{
    std::lock_guard lock(m_mutex);
    return m_packetLog;
}

std::shared_ptr<SimAnalyser> PluggedAnalyser() { return g_slot.get(); }

void PlugAnalyser(double toneHz, double toneDbm) { g_slot.plug(std::make_shared<SimAnalyser>(toneHz, toneDbm)); }

// A caller still holding the shared pointer keeps its analyser alive after this.
void UnplugAnalyser() { g_slot.plug(nullptr); }

bool AnalyserSimActive() { return g_slot.active(); }

} // namespace corvane::sim
