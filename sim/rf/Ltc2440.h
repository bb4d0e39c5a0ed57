#pragma once
// Model of an LTC2440 24-bit delta-sigma converter in external serial clock mode: chip select,
// serial clock, serial input (speed code) and serial output. Not thread-safe: driven by the board
// wiring under its lock.
//
// Timing: a conversion lasts OSR / 225280 s (3.52 kHz output rate at OSR 64, halving per step to
// 6.875 Hz at OSR 32768, the data sheet's internal-oscillator figures). Speed code (5 bits latched
// from SDI on the first five rising SCK edges of a data output; takes effect at the next
// conversion): 0 keeps the previous speed, 1-9 select OSR 64 x 2^(code-1), 10-31 OSR 32768 (the
// power-on speed). A conversion starts on the 32nd falling SCK edge of a data output or when chip
// select rises during a data output. With chip select low the output shows end of conversion
// (low when ready), then the 32-bit word MSB first, each bit valid from the previous falling edge:
// bit 31 /EOC (0), bit 30 dummy (0), bit 29 sign (1 positive), bits 28-0 the result as 29-bit
// two's complement; over range gives 0x30000000, under range 0x0FFFFFFF.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace corvane::sim {

class Ltc2440 {
public:
    // Mean input over a conversion window as a fraction of full scale (+-1 = +-0.5 Vref).
    using Input = std::function<double(uint64_t startNs, uint64_t endNs)>;

    Ltc2440();

    void setInput(Input input) { m_input = std::move(input); }
    void setPins(bool chipSelect, bool clock, bool serialIn, uint64_t timeNs);
    // Serial output level at `timeNs` (high while deselected: the pulled-up line floats high).
    bool serialOut(uint64_t timeNs);
    // Completes a conversion whose time has come (its result is taken at its end).
    void advance(uint64_t timeNs);

    // Fault injection: a converter that never finishes its conversion.
    void setStuckBusy(bool stuck) { m_stuck = stuck; }

    bool converting() const { return m_state == State::Converting; }
    uint8_t speedCode() const { return m_speedCode; }
    // Converted words in order of completion (the last kHistory).
    const std::vector<uint32_t>& words() const { return m_words; }
    uint64_t conversionStartNs() const { return m_startNs; }

    // Checkers: SCK rising edges with chip select low while converting (garbage read); chip
    // select falling with SCK high (would select the internal serial clock); SCK edges while
    // deselected (ignored by the chip; expected on the unread converter of the shared clock).
    int readsDuringConversion() const { return m_readsDuringConversion; }
    int internalClockSelections() const { return m_internalClock; }
    int clockEdgesDeselected() const { return m_deselectedEdges; }

    static uint64_t conversionTimeNs(uint8_t speedCode);
    // Output word for an input of `x` full scales (rounded to the 29-bit result).
    static uint32_t encode(double x);

    static constexpr size_t kHistory = 4096;

private:
    enum class State { Converting, Output };
    void startConversion(uint64_t timeNs);

    Input m_input;
    State m_state = State::Converting;
    bool m_cs = true, m_sck = false;
    bool m_stuck = false;
    uint8_t m_speedCode = 15;
    uint8_t m_sdiBits = 0;
    int m_rises = 0, m_falls = 0;
    uint64_t m_startNs = 0, m_endNs = 0;
    uint32_t m_word = 0;
    int m_readsDuringConversion = 0, m_internalClock = 0, m_deselectedEdges = 0;
    std::vector<uint32_t> m_words;
};

} // namespace corvane::sim
