#pragma once
// The spectrum analyser's interface board, simulated at its packets: stream bytes shift into the
// serial registers of the three PLL chips and two DDS chips, latch strobes load them, and an ADC
// read answers with the log detector's and phase detector's readings of the input (one tone) as
// the LO chain tunes it through the selected resolution filter. Runs on virtual time: each packet
// takes a fixed bus time, an ADC reading its settle delay. Thread-safe; the process's instance is
// shared by the analyser transport's simulated back end and the tests.

#include "sim/board/SimulatedBoard.h"

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace corvane::sim {

class SimAnalyser {
public:
    // The board's own crystal: the DDS clock and PLL2's reference.
    static constexpr double kMasterClockHz = 64e6;
    // Final IF: every resolution filter is centred here; the first IF filter passes LO2 minus it.
    static constexpr double kFinalIfHz = 10.7e6;
    static constexpr double kFirstIfBandwidthHz = 10e6;
    // Resolution-filter bandwidths (-3 dB, Gaussian) by the path select 0-7.
    static constexpr std::array<double, 8> kFilterBandwidthHz = {15000, 3000, 1000, 300, 30000, 100000, 150000, 200000};
    // What the detector sees without a signal.
    static constexpr double kNoiseFloorDbm = -110.0;
    // Log detector trimmed so that counts = zero + dBm x counts per dB, per converter.
    static constexpr double kZeroDbmCounts16 = 31437.0, kCountsPerDb16 = 1.0 / 0.0038, kFullScale16 = 65536.0;
    static constexpr double kZeroDbmCounts10 = 2611.0, kCountsPerDb10 = 1.0 / 0.034, kFullScale10 = 4095.0;
    // bcdDevice: byte 1 the interface's major version, byte 0 its code version.
    static constexpr uint16_t kBcdDevice = 0x1925;
    static constexpr uint16_t kProductId = 0x1012;
    // Virtual time of one packet on the bus, of one idle poll, and of one conversion.
    static constexpr uint64_t kPacketNs = 125000;
    static constexpr uint64_t kPollNs = 1000000;
    static constexpr uint64_t kConversionNs = 100000;

    struct Pll {
        uint32_t shift = 0;    // the 24-bit serial register
        uint32_t rCounter = 0; // 0: never loaded
        uint32_t nCounter = 0; // 32 B + A
        bool polarity = false;
        int loads = 0;
    };
    struct Dds {
        uint64_t shift = 0; // the 40-bit serial register
        uint64_t word = 0;  // as last loaded
        int loads = 0;
        double frequency() const { return double(word & 0xFFFFFFFFu) * kMasterClockHz / 4294967296.0; }
    };

    SimAnalyser(double toneHz, double toneDbm);

    // The transport's side: one packet out (false when the board refuses it: a write fault), one
    // reply of up to `capacity` bytes in; the reply's length, or -1 on a read fault.
    bool write(const uint8_t* data, int length);
    int read(uint8_t* data, int capacity);

    // --- state for tests (copies, taken under the lock) ---
    Pll pll(int index) const; // 1-3
    Dds dds(int index) const; // 1 or 3
    int filterPath() const;
    bool pdmInverted() const;
    uint8_t latch() const;
    uint64_t timeNs() const;
    // The frequency the LO chain tunes to the final IF in a given band arrangement: LO1 from PLL1
    // and DDS1, LO2 from PLL2 and the master clock; 0 while either is unprogrammed.
    double lo1Hz() const;
    double lo2Hz() const;
    // The input's tone.
    void setTone(double hz, double dbm, double phaseDegrees = 30.0);
    // The level and phase (degrees) the detectors see now.
    double detectedDbm() const;
    double detectedPhase() const;
    // Fault injection: the write after `n` more succeed fails, and every one after it.
    void failWritesAfter(int n);
    std::vector<std::string> packetLog() const;

private:
    void log(const char* direction, const uint8_t* data, int length);
    void clockStream(uint8_t byte);
    void writeLatch(uint8_t value);
    void loadPll(Pll& pll);
    double lo1Locked() const;
    double lo2Locked() const;
    double dbmLocked() const;
    double phaseLocked() const;

    mutable std::mutex m_mutex;
    std::array<Pll, 3> m_pll;
    std::array<Dds, 2> m_dds; // DDS1, DDS3
    uint8_t m_latch = 0;
    uint8_t m_lines = 0; // the stream lines as last set
    int m_filter = 0;
    double m_toneHz, m_toneDbm, m_tonePhase = 30.0;
    uint64_t m_timeNs = 0;
    bool m_readPending = false;
    uint64_t m_readyNs = 0;
    int m_readMode = 0;
    uint8_t m_adcKind = 0;
    int m_writesLeft = -1; // -1: no fault
    std::vector<std::string> m_packetLog;
};

// The analyser plugged into the simulated PC: on first use the one CORVANE_SIM describes with its
// `analyser` or `tone=` option (none otherwise); Plug replaces it, Unplug removes it.
std::shared_ptr<SimAnalyser> PluggedAnalyser();
void PlugAnalyser(double toneHz, double toneDbm);
void UnplugAnalyser();
// True when CORVANE_SIM is set or an analyser was plugged: the analyser transport then uses it.
bool AnalyserSimActive();

} // namespace corvane::sim
