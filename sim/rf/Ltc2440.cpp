/*
 * Runs the converter as a two-state machine: converting until a computed end time, then holding a
 * word for output. No timer is involved; setPins() and serialOut() first call advance() with the
 * caller's time, which finishes a conversion that is due. The end of an output, by clock or by
 * chip select, goes through startConversion(), which also settles the next speed.
 */
#include "sim/rf/Ltc2440.h"

#include "skelder/firmware/include/vna_protocol.h"

#include <cmath>

namespace corvane::sim {

Ltc2440::Ltc2440() { startConversion(0); }

uint64_t Ltc2440::conversionTimeNs(uint8_t speedCode)
{
    // Code 1 gives OSR 64 and 284091 ns; the power-on code 15 gives OSR 32768, about 145 ms.
    const unsigned step = speedCode >= 1 && speedCode <= 9 ? speedCode - 1u : 9u;
    const double osr = 64.0 * double(1u << step);
    return uint64_t(std::llround(osr * 1e9 / 225280.0));
}

uint32_t Ltc2440::encode(double x)
{
    constexpr double kScale = 268435456.0; // 2^28 counts per full scale
    // Written as a negation so that NaN also gives the over-range word.
    if (!(x < 1.0))
        return 0x30000000u;
    if (x < -1.0)
        return 0x0FFFFFFFu;
    long long v = std::llround(x * kScale);
    // An input just below 1 can round up to 2^28, one more than the positive range holds.
    if (v >= (1LL << 28))
        v = (1LL << 28) - 1;
    return uint32_t(VNA_ADC_SIGN + v) & 0x3FFFFFFFu;
}

void Ltc2440::startConversion(uint64_t timeNs)
{
    // An output cut short before five rising edges, or code 0, leaves the speed unchanged.
    if (m_rises >= 5 && m_sdiBits != 0)
        m_speedCode = m_sdiBits;
    m_state = State::Converting;
    m_startNs = timeNs;
    m_endNs = timeNs + conversionTimeNs(m_speedCode);
    m_rises = 0;
    m_falls = 0;
    m_sdiBits = 0;
}

void Ltc2440::advance(uint64_t timeNs)
{
    if (m_state != State::Converting || m_stuck || timeNs < m_endNs)
        return;
    const double x = m_input ? m_input(m_startNs, m_endNs) : 0.0;
    m_word = encode(x);
    if (m_words.size() >= kHistory)
        m_words.erase(m_words.begin());
    m_words.push_back(m_word);
    m_state = State::Output;
    m_rises = 0;
    m_falls = 0;
}

bool Ltc2440::serialOut(uint64_t timeNs)
{
    advance(timeNs);
    if (m_cs || m_state == State::Converting)
        return true;
    if (m_falls >= 32)
        return true;
    return ((m_word >> (31 - m_falls)) & 1u) != 0;
}

void Ltc2440::setPins(bool chipSelect, bool clock, bool serialIn, uint64_t timeNs)
{
    advance(timeNs);
    const bool csFall = !chipSelect && m_cs;
    const bool csRise = chipSelect && !m_cs;
    const bool rise = clock && !m_sck;
    const bool fall = !clock && m_sck;
    m_cs = chipSelect;
    m_sck = clock;
    if (csFall && clock)
        ++m_internalClock;
    // Handled before the clock edges, so an SCK edge in the same call is not counted.
    if (csRise && m_state == State::Output) {
        startConversion(timeNs); // aborts the data output
        return;
    }
    if (!rise && !fall)
        return;
    if (chipSelect) {
        ++m_deselectedEdges;
        return;
    }
    if (m_state == State::Converting) {
        if (rise)
            ++m_readsDuringConversion;
        return;
    }
    if (rise) {
        if (m_rises < 5)
            m_sdiBits = uint8_t((m_sdiBits << 1) | (serialIn ? 1 : 0));
        ++m_rises;
    } else if (++m_falls == 32) {
        startConversion(timeNs);
    }
}

} // namespace corvane::sim
