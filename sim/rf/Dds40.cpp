#include "sim/rf/Dds40.h"

#include <numbers>

namespace corvane::sim {

Dds40::Dds40(double clockHz) : m_clockHz(clockHz) {}

double Dds40::frequencyHz() const { return double(m_word) * m_clockHz / 4294967296.0; }

double Dds40::phaseRadians() const { return double(m_control >> 3) * 2.0 * std::numbers::pi / 32.0; }

void Dds40::clearHistory() { m_updates.clear(); }

void Dds40::setPins(bool data, bool wordClock, bool update, bool reset, uint64_t timeNs)
{
    const bool resetRise = reset && !m_reset;
    const bool clockRise = wordClock && !m_wordClock;
    const bool updateRise = update && !m_update;
    m_data = data;
    m_wordClock = wordClock;
    m_update = update;
    m_reset = reset;

    if (resetRise) {
        // Reset: parallel mode, output at 0 Hz and phase 0, input register cleared.
        ++m_resets;
        m_serial = false;
        m_shift = 0;
        m_clocks = 0;
        m_word = 0;
        m_control = 0;
        return;
    }
    if (reset)
        return;
    if (clockRise) {
        if (m_serial)
            m_shift = (m_shift >> 1) | (uint64_t(data) << 39);
        ++m_clocks;
    }
    if (!updateRise)
        return;
    if (!m_serial) {
        // Parallel mode with the parallel pins wired for serial entry: a word clock then an
        // update strobe switch to serial loading.
        if (m_clocks > 0)
            m_serial = true;
        m_clocks = 0;
        return;
    }
    if (m_clocks == 0)
        ++m_repeatedUpdates;
    else if (m_clocks != 40)
        ++m_badUpdates;
    m_word = uint32_t(m_shift & 0xFFFFFFFFu);
    m_control = uint8_t(m_shift >> 32);
    m_lastUpdateNs = timeNs;
    if (m_updates.size() >= kHistory)
        m_updates.erase(m_updates.begin());
    m_updates.push_back({timeNs, m_word, m_control, m_clocks});
    m_clocks = 0;
}

} // namespace corvane::sim
