/*
 * Turns counter values, DDS words and ADC settings into the byte packets the analyser takes, and
 * works out the divider numbers that go into them. A target frequency goes through MsaFracDivider
 * to N and sixteenths, in some cases through MsaSpurAdjust, and then through MsaSplitPllDivider to
 * the word that a serial load carries. Nothing is kept between calls. Both divider functions
 * return false for input they refuse and leave their outputs untouched.
 */
#include "corvane/acquisition/msa/MsaPackets.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr uint32_t kPllWordMask = 0xFFFFFF;

MsaPacket header(uint8_t op, uint8_t count, uint8_t flag)
{
    MsaPacket p;
    p.bytes[0] = op;
    p.bytes[1] = count;
    p.bytes[2] = flag;
    p.length = MSA_HEADER_LEN + count;
    return p;
}

bool bitOf(uint64_t word, int bit) { return ((word >> bit) & 1u) != 0; }

} // namespace

std::optional<MsaAdcDescriptor> MsaAdcConstants(uint32_t adcType, int readings)
{
    const uint8_t n = uint8_t(readings & 0xFF);
    switch (adcType) {
    case 1: return MsaAdcDescriptor{13107, 52429, {MSA_ADC_KIND_16BIT, 0x02, 0x10, n}, 31437.0, 0.0038, 65536.0};
    case 2: return MsaAdcDescriptor{819, 3277, {MSA_ADC_KIND_10BIT, 0x04, 0x0A, n}, 2611.0, 0.034, 4095.0};
    default: return std::nullopt;
    }
}

MsaPacket MsaIdlePacket()
{
    MsaPacket p = header(MSA_OP_PORT, 1, 0);
    p.length = 3; // the count byte names the port value that follows as byte 2
    return p;
}

MsaPacket MsaFilterSelectPacket(int filterIndex)
{
    // Subtracting 0x80 in eight bits flips only bit 7, whichever way it stood: index 5 gives 0xA0,
    // 0x20, 0xA0 and index 1 gives 0x20, 0xA0, 0x20.
    const uint8_t f = uint8_t((filterIndex & 7) << MSA_FILTER_SHIFT);
    return MsaStreamBytesPacket({f, uint8_t(f - 0x80), f});
}

MsaPacket MsaStreamBytesPacket(std::initializer_list<uint8_t> bytes)
{
    MsaPacket p = header(MSA_OP_STREAM, uint8_t(bytes.size()), 0);
    std::copy(bytes.begin(), bytes.end(), p.bytes.begin() + MSA_HEADER_LEN);
    return p;
}

MsaPacket MsaDdsLoadPacket(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint8_t base)
{
    MsaPacket p = header(MSA_OP_STREAM, 40, MSA_FLAG_CLOCKED);
    for (int i = 0; i < 40; ++i) {
        // Each byte is one clock with one bit for each of four chips. The data bits are added, not
        // ORed, so base must leave those lines clear or the sum carries into a neighbouring line.
        uint8_t v = base;
        if (bitOf(a, 39 - i))
            v += MSA_DATA_PLL1;
        if (bitOf(b, 39 - i))
            v += MSA_DATA_PLL3;
        if (bitOf(c, i))
            v += MSA_DATA_DDS1;
        if (bitOf(d, i))
            v += MSA_DATA_DDS3_PLL2;
        p.bytes[size_t(MSA_HEADER_LEN + i)] = v;
    }
    return p;
}

MsaPacket MsaPllLoadPacket(uint32_t word, uint8_t base, uint8_t dataBit)
{
    MsaPacket p = header(MSA_OP_STREAM, 24, MSA_FLAG_CLOCKED);
    for (int j = 1; j <= 24; ++j)
        p.bytes[size_t(MSA_HEADER_LEN + j - 1)] = uint8_t(base + (bitOf(word, 24 - j) ? dataBit : 0));
    return p;
}

MsaPacket MsaStrobePacket(uint8_t latch, uint8_t strobe)
{
    MsaPacket p = header(MSA_OP_LATCH, 2, 0);
    p.bytes[3] = uint8_t(latch + strobe);
    p.bytes[4] = latch;
    return p;
}

MsaPacket MsaTripleLatchPacket(uint8_t first, uint8_t second, uint8_t third)
{
    MsaPacket p = header(MSA_OP_LATCH, 3, 0);
    p.bytes[3] = first;
    p.bytes[4] = second;
    p.bytes[5] = third;
    return p;
}

MsaPacket MsaAdcReadPacket(const MsaAdcDescriptor& adc, int mode, uint32_t delayUs)
{
    MsaPacket p;
    p.bytes[0] = uint8_t(MSA_OP_ADC_READ + mode);
    std::copy(adc.command.begin(), adc.command.end(), p.bytes.begin() + 1);
    // The sum is widened to 64 bits so that a delay near the 32-bit limit cannot wrap to a short
    // one. 1499 us gives 1, 1500 us gives 2, and less than 500 us gives 0.
    p.bytes[5] = uint8_t(std::min<uint64_t>((uint64_t(delayUs) + 500) / 1000, 255));
    p.length = MSA_ADC_READ_LEN;
    return p;
}

std::optional<std::vector<uint32_t>> MsaPllProgramWords(int prescaler, bool polarity, int mode, int type, uint32_t r)
{
    // R takes bits 2 to 16, polarity bit 17 and the mode bit 23, so the sums never carry into each
    // other. R = 100 with both options clear gives 400 + 0x3C0002 = 0x3C0192.
    const uint32_t tail = (r & 0x7FFF) * 4 + 0x3C0002 + (polarity ? 0x20000 : 0) + (mode != 0 ? 0x800000 : 0);
    const bool r14 = r >= 3 && r <= 16383;
    switch (type) {
    case 1:
        if (!r14)
            return std::nullopt;
        return std::vector<uint32_t>{r * 2 + 1 + (prescaler == 64 ? 0 : 0x8000)};
    case 2:
        if (!r14)
            return std::nullopt;
        return std::vector<uint32_t>{polarity ? 0x83u : 0x03u, r * 4};
    case 3:
        if (!r14)
            return std::nullopt;
        return std::vector<uint32_t>{0x7A1EC0, 0x444001, tail & kPllWordMask};
    case 4:
        if (r < 3 || r > 32767)
            return std::nullopt;
        return std::vector<uint32_t>{0x400000, 0x000001, tail & kPllWordMask};
    case 5: {
        if (r > 16383)
            return std::nullopt;
        uint32_t first = 0x1F8003 + (polarity ? 0x80 : 0);
        first += prescaler == 64 ? 0xC00000 : prescaler == 16 ? 0x400000 : prescaler == 8 ? 0 : 0x800000;
        return std::vector<uint32_t>{first, ((r & 0x3FFF) + 0x100000) * 4};
    }
    default:
        return std::vector<uint32_t>{};
    }
}

// N = B * prescaler + A. The A counter has to run out before B does, hence the checks of B against
// A. N = 1145 with prescaler 32 gives B = 35 and A = 25, which passes; N = 127 gives B = 3 and A =
// 31, which is refused.
bool MsaSplitPllDivider(uint32_t n, uint32_t sixteenths, int type, uint32_t prescaler, uint32_t* b, uint32_t* a,
                        uint64_t* word)
{
    uint32_t bb = 0, aa = 0;
    uint64_t w = 0;
    switch (type) {
    case 1:
        if (prescaler == 0)
            return false;
        bb = n / prescaler;
        aa = n % prescaler;
        if (bb < 3 || bb > 2047 || bb < aa)
            return false;
        w = uint64_t((aa & 127) + (bb << 7)) * 2;
        break;
    case 2:
        // This type always divides by 32; the prescaler argument is not looked at.
        bb = n >> 5;
        aa = n & 31;
        if (bb < 3 || bb > 8191 || bb < aa)
            return false;
        w = uint64_t(((bb & 0x1FFF) << 5) | aa) * 4 + 0x100001;
        break;
    case 3:
    case 4:
        if (prescaler == 0)
            return false;
        bb = n / prescaler;
        aa = n % prescaler;
        if (bb < 3 || bb > 1023 || bb < aa + 2)
            return false;
        // From bit 2 up: four bits of sixteenths, five of A, ten of B. That ends at bit 20, so the
        // prescaler flag in bit 21 has its own place.
        w = uint64_t((((((bb & 0x3FF) << 5) + (aa & 31)) << 4) + (sixteenths & 15))) * 4 + 3;
        if (prescaler == 32)
            w += 0x200000;
        break;
    case 5:
        if (prescaler == 0)
            return false;
        bb = n / prescaler;
        aa = n - bb * prescaler;
        if (bb < 3 || bb > 8191 || bb < aa)
            return false;
        w = uint64_t(((bb & 0x1FFF) << 6) + (aa & 63)) * 4 + 1;
        break;
    default:
        return false;
    }
    *b = bb;
    *a = aa;
    *word = w;
    return true;
}

double MsaExactPhaseDetector(double target, uint32_t n, uint32_t sixteenths)
{
    return target / (double(n) + double(sixteenths) / 16.0);
}

bool MsaFracDivider(int mode, uint32_t r, uint32_t* n, uint32_t* sixteenths, double* phaseDetector, double target,
                    double reference)
{
    if ((mode != 0 && mode != 1) || r == 0)
        return false;
    const double p = reference / double(r);
    const double q = target / p;
    // A zero reference or an overflowing quotient is stopped before the casts below, since
    // converting a double outside the range of uint32_t is undefined.
    if (!std::isfinite(q) || q < 0.0 || q >= 4294967295.0)
        return false;
    uint32_t nn = 0, s = 0;
    if (mode == 0) {
        nn = uint32_t(std::trunc(q + 0.5));
    } else {
        nn = uint32_t(std::trunc(q));
        // The fraction is rounded to the nearest sixteenth and can reach 16, which is carried into
        // N: q = 100.98 gives 16.18, cut to 16, and so N = 101 with no sixteenths.
        s = uint32_t(std::trunc((q - nn) * 16.0 + 0.5));
        if (s == 16) {
            ++nn;
            s = 0;
        }
    }
    if (nn == 0)
        return false;
    *n = nn;
    *sixteenths = s;
    *phaseDetector = MsaExactPhaseDetector(target, nn, s);
    return true;
}

void MsaStepSixteenths(uint32_t* n, uint32_t* sixteenths, bool up)
{
    if (up) {
        if (++*sixteenths == 16) {
            *sixteenths = 0;
            ++*n;
        }
    } else if (*sixteenths == 0) {
        // At N = 1 with no sixteenths both stay as they are, so a step down cannot take N to zero.
        if (*n > 1) {
            *sixteenths = 15;
            --*n;
        }
    } else {
        --*sixteenths;
    }
}

void MsaSpurAdjust(uint32_t r, uint32_t* n, uint32_t* sixteenths, double* phaseDetector, double* ddsFrequency,
                   double target, double lo2, double filterCentre, double ddsCentre, double filterBandwidth)
{
    if (r == 0)
        return;
    const double step = *ddsFrequency / (16.0 * double(r));
    const double ifOffset = lo2 - filterCentre;
    if (step > 0.0 && std::isfinite(step)) {
        // Truncation goes towards zero, so for a negative offset k can lie one above the nearest
        // multiple: -2.7 steps gives k = -2 while the nearest is -3. Testing both neighbours
        // covers that.
        const double k = std::trunc(ifOffset / step + 0.5);
        const double lo = ifOffset - filterBandwidth / 1000.0, hi = ifOffset + filterBandwidth / 1000.0;
        bool spur = false;
        for (double m : {k - 1, k, k + 1}) {
            const double at = m * step;
            spur = spur || (at > lo && at < hi);
        }
        // The DDS frequency is R * target / N, so a larger N lowers it: stepping up when it lies
        // above its centre moves it towards the centre.
        if (spur && ddsCentre != *ddsFrequency)
            MsaStepSixteenths(n, sixteenths, ddsCentre < *ddsFrequency);
    }
    *phaseDetector = MsaExactPhaseDetector(target, *n, *sixteenths);
    *ddsFrequency = double(r) * *phaseDetector;
}

} // namespace corvane
