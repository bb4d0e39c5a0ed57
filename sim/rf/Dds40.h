#pragma once
// Model of a 40-bit serial-load DDS chip: word clock, update strobe, reset and one data pin.
// 40 bits shift in least significant first on rising word-clock edges (32-bit frequency word,
// then the control byte: bits 0-1 factory test, bit 2 power-down, bits 3-7 phase in 1/32 turn);
// the update strobe's rising edge transfers them to the output. After reset the chip is in
// parallel mode; one word clock and one update strobe enter serial mode. Not thread-safe: driven
// by the board wiring under its lock.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::sim {

class Dds40 {
public:
    struct Update {
        uint64_t timeNs = 0;
        uint32_t word = 0;
        uint8_t control = 0;
        int clocks = 0; // word clocks since the previous update
    };

    explicit Dds40(double clockHz);

    // Pin levels at `timeNs`; edges are found against the previous levels.
    void setPins(bool data, bool wordClock, bool update, bool reset, uint64_t timeNs);

    uint32_t frequencyWord() const { return m_word; }
    uint8_t control() const { return m_control; }
    bool poweredDown() const { return (m_control & 0x04) != 0; }
    double clockHz() const { return m_clockHz; }
    // word x clock / 2^32 hertz
    double frequencyHz() const;
    // (control >> 3) x 2 pi / 32
    double phaseRadians() const;
    uint64_t lastUpdateNs() const { return m_lastUpdateNs; }
    bool serialMode() const { return m_serial; }

    // Checker: update strobes in serial mode after a count of word clocks other than 40. A strobe
    // with no clocks at all transfers the held bits again and is counted apart.
    int badUpdates() const { return m_badUpdates; }
    int repeatedUpdates() const { return m_repeatedUpdates; }
    int resets() const { return m_resets; }
    // Every transfer to the output, oldest first (the last kHistory).
    const std::vector<Update>& updates() const { return m_updates; }
    void clearHistory();

    static constexpr size_t kHistory = 4096;

private:
    double m_clockHz;
    bool m_data = false, m_wordClock = false, m_update = false, m_reset = false;
    bool m_serial = false;
    uint64_t m_shift = 0; // 40-bit input register
    int m_clocks = 0;
    uint32_t m_word = 0;
    uint8_t m_control = 0;
    uint64_t m_lastUpdateNs = 0;
    int m_badUpdates = 0, m_repeatedUpdates = 0, m_resets = 0;
    std::vector<Update> m_updates;
};

} // namespace corvane::sim
