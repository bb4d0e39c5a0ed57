/*
 * Drives an MSADevice by sending command packets and reading replies that hold two 32-bit values.
 * Filter, DDS, PLL and latch commands all go through send, and a sequence of packets stops at the
 * first failed write. MsaReadAdc requests a conversion, polls for its replies and may flip the
 * path latch on the way. Without a device, send and readReply report failure.
 */
#include "corvane/acquisition/msa/CMsaLink.h"

#include "platform/base/ByteOrder.h"
#include "platform/spanlink/MSADevice.h"

#include <algorithm>
#include <chrono>
#include <new>

namespace corvane {

namespace {

constexpr int kReadsPerRequest = 5;
constexpr uint8_t kPathLatchShift = 6;

} // namespace

CMsaLink::CMsaLink() : m_device(new (std::nothrow) MSADevice) {}

CMsaLink::~CMsaLink() = default;

bool CMsaLink::Open()
{
    // Destroys the old device before the new one is constructed; a single reset with new would
    // have both alive at once.
    m_device.reset();
    m_device.reset(new (std::nothrow) MSADevice);
    return m_device && m_device->get_State() == 1;
}

bool CMsaLink::Init(int* major, int* minor)
{
    if (!m_device || !m_device->Init())
        return false;
    // Major sits in bits 8-15 and minor in bits 0-7: 0x1703 gives 23 and 3.
    const int v = m_device->GetVersions();
    *major = (v >> 8) & 0xFF;
    *minor = v & 0xFF;
    if (*major >= 23)
        m_device->GetDeviceId();
    return true;
}

void CMsaLink::SendIdle() { send(MsaIdlePacket()); }

// The steady clock counts nanoseconds: 1000 ticks a microsecond.
void CMsaLink::MeasureTicks()
{
    using Period = std::chrono::steady_clock::period;
    const uint64_t perSecond = uint64_t(Period::den / Period::num);
    // The floor of 1 keeps the division in MicrosecondClock from dividing by zero on a clock
    // slower than 1 MHz.
    m_ticksPerMicrosecond = std::max<uint32_t>(uint32_t(perSecond / 1000000), 1);
}

uint32_t CMsaLink::MicrosecondClock()
{
    if (m_ticksPerMicrosecond == 0)
        MeasureTicks();
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    // The low 32 bits wrap about every 71.6 minutes, so compare times by uint32_t subtraction:
    // from 0xFFFFFFF0 to 0x10 is 0x20, or 32 us.
    return uint32_t(uint64_t(ticks) / m_ticksPerMicrosecond);
}

bool CMsaLink::send(const MsaPacket& packet)
{
    if (!m_device)
        return false;
    // The copy does not check the size: packet.length must fit buffer.bytes.
    _MSA_TXBUFFER buffer{};
    std::copy_n(packet.bytes.begin(), packet.length, buffer.bytes);
    return m_device->Write(&buffer, packet.length);
}

bool CMsaLink::readReply(uint32_t* first, uint32_t* second, bool* hasReadings)
{
    _MSA_RXBUFFER reply{};
    if (!m_device || !m_device->Read(&reply))
        return false;
    *hasReadings = reply.bytes[MSA_REPLY_HAS_READINGS] != 0;
    *first = read_u32le(ByteView(reply.bytes), MSA_REPLY_FIRST);
    *second = read_u32le(ByteView(reply.bytes), MSA_REPLY_SECOND);
    return true;
}

bool CMsaLink::MsaSelectFilter(int filterIndex) { return send(MsaFilterSelectPacket(filterIndex)); }

bool CMsaLink::MsaLoadDds(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint8_t base, uint8_t strobe, uint8_t latch)
{
    // Data goes first, then base alone, then the latch bytes. With latch 0xC0 and strobe 0x02
    // those are 0xC2, 0x40 and 0xC0.
    return send(MsaDdsLoadPacket(a, b, c, d, base)) && send(MsaStreamBytesPacket({base})) &&
           send(MsaTripleLatchPacket(uint8_t(latch + strobe), uint8_t(latch - 0x80), latch));
}

bool CMsaLink::MsaLoadPll(uint32_t word, uint8_t base, uint8_t dataBit)
{
    return send(MsaPllLoadPacket(word, base, dataBit));
}

bool CMsaLink::MsaLoadPllWord(uint32_t word, uint8_t base, uint8_t dataBit, uint8_t latch, uint8_t strobe)
{
    return MsaLoadPll(word, base, dataBit) && send(MsaStrobePacket(latch, strobe));
}

bool CMsaLink::MsaProgramPll(int prescaler, bool polarity, int mode, int type, uint8_t dataBit, uint8_t strobe,
                             uint32_t r, uint8_t latch, uint8_t base)
{
    const auto words = MsaPllProgramWords(prescaler, polarity, mode, type, r);
    if (!words)
        return false;
    // A failure midway leaves the earlier words already sent.
    for (uint32_t w : *words)
        if (!MsaLoadPllWord(w, base, dataBit, latch, strobe))
            return false;
    return true;
}

// Puts the DDS chips into serial mode (a clock with the reset line, then with its data line) and
// loads a zero word.
bool CMsaLink::MsaInitDds(uint8_t strobe, uint8_t latch, uint8_t base)
{
    return send(MsaStreamBytesPacket({uint8_t(base + 1)})) && send(MsaStrobePacket(latch, strobe)) &&
           send(MsaStreamBytesPacket({base, uint8_t(base + 1), base})) && send(MsaStrobePacket(latch, strobe)) &&
           send(MsaDdsLoadPacket(0, 0, 0, 0, base)) && send(MsaStrobePacket(latch, strobe));
}

bool CMsaLink::MsaSetPathLatch(int state)
{
    // State 1 becomes 0x40. The second byte adds the pulse bit and the third returns to v, which
    // ends the pulse.
    const uint8_t v = uint8_t(state << kPathLatchShift);
    return send(MsaTripleLatchPacket(v, uint8_t(v + MSA_LATCH_PDM_PULSE), v));
}

// Polls up to five replies per request and skips those without readings. A true result means the
// transfers succeeded, not that a reading arrived, so the outputs may be unwritten.
bool CMsaLink::MsaReadAdc(const MsaAdcDescriptor& adc, int mode, bool switching, uint32_t* first, uint32_t* second,
                          std::span<uint8_t> pointBytes, int pointIndex, int steps, uint32_t firstDelayUs,
                          uint32_t secondDelayUs)
{
    if (mode < 0 || mode > 2)
        return false;
    if (!send(MsaAdcReadPacket(adc, mode, firstDelayUs)))
        return false;
    bool flipped = false;
    for (int batch = 0; batch < 2; ++batch) {
        for (int i = 0; i < kReadsPerRequest; ++i) {
            uint32_t r1 = 0, r2 = 0;
            bool has = false;
            if (!readReply(&r1, &r2, &has))
                return false;
            if (!has)
                continue;
            if (mode != MSA_ADC_MODE_PHASE)
                *first = r1;
            if (mode == MSA_ADC_MODE_MAGNITUDE || second == nullptr)
                return true;
            // In phase mode the phase arrives as the first value and *first stays untouched;
            // otherwise it is the second value.
            const uint32_t phase = mode == MSA_ADC_MODE_PHASE ? r1 : r2;
            *second = phase;
            if (!switching || (phase >= adc.lowLimit && phase <= adc.highLimit))
                return true;
            // Out of the detector's linear range: invert the PDM for this point and the rest of the
            // scan, then read again.
            const bool inPoints = pointIndex >= 0 && size_t(pointIndex) < pointBytes.size();
            // A zero byte flips to 1 and a nonzero one to 0; a point index outside the span also
            // gives 0.
            const uint8_t state = inPoints && pointBytes[size_t(pointIndex)] == 0 ? 1 : 0;
            if (!MsaSetPathLatch(state))
                return false;
            // Points run from 0 to steps inclusive, clipped to the span: with steps 100 and
            // pointIndex 40, bytes 40 to 100 are set. The latch was sent first, so a failed send
            // leaves them unchanged.
            const size_t end = std::min(pointBytes.size(), size_t(std::max(steps, 0)) + 1);
            for (size_t j = size_t(std::max(pointIndex, 0)); inPoints && j < end; ++j)
                pointBytes[j] = state;
            // Allows one flip per call: the next reading is accepted even if it is still out of
            // range.
            switching = false;
            flipped = true;
        }
        if (!flipped || batch == 1)
            return true;
        // Reached only after a flip when the polls left in the first batch brought no further
        // reading.
        if (!send(MsaAdcReadPacket(adc, mode, secondDelayUs)))
            return false;
    }
    return true;
}

} // namespace corvane
