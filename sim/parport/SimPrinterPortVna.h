#pragma once
// A Brek VNA wired to a PC printer port, simulated: the data, status and control registers of the
// port drive the two DDS models, the two LTC2440 models and the RF front end with its device under
// test. The models run on virtual time, which starts at 0 when the board is made and moves on by a
// fixed bus time at each register access, by a fixed step at each reading of the clock
// (clockNs) and at each pause of a waiting caller (pause), never with the host's clock: the same accesses give the same signals however fast the
// host runs them. Thread-safe (one lock around the models); the process's instance is shared by the port
// layer's simulated back end and the tests.

#include "sim/board/SimulatedBoard.h"
#include "sim/rf/Dds40.h"
#include "sim/rf/Ltc2440.h"
#include "sim/rf/VnaFrontEnd.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace corvane::sim {

class SimPrinterPortVna {
public:
    // The first printer port of a PC: data register here, status +1, control +2.
    static constexpr uint32_t kBaseAddress = 0x378;
    static constexpr double kDdsClockHz = SimulatedBoard::kDdsClockHz;
    static constexpr uint64_t kNoiseSeed = 1;
    // Virtual time taken by one register access (an ISA bus cycle to the printer port).
    static constexpr uint64_t kBusAccessNs = 1000;
    // Virtual time taken by one reading of the clock, with the caller's spin up to the next one: a
    // program that waits by reading the clock sees time pass.
    static constexpr uint64_t kClockReadNs = 1000;
    // Virtual time that passes while a waiting caller pauses (pause) between two polls.
    static constexpr uint64_t kPauseNs = 10000;

    // Register offsets from the base address.
    enum Register : int { kData = 0, kStatus = 1, kControl = 2 };

    explicit SimPrinterPortVna(const SimDescription& description);

    // Register access as the port sees it; offsets other than 0-2 are not decoded (reads 0xFF).
    void writeRegister(int offset, uint8_t value);
    uint8_t readRegister(int offset);
    // The virtual time after one reading of the clock (kClockReadNs later than before).
    uint64_t clockNs();
    // A waiting caller's pause: kPauseNs of virtual time pass, at once in host time.
    void pause();

    // --- circuit state for tests (copies, taken under the lock) ---
    void setDevice(const DeviceUnderTest& device);
    // 0: the first (RF) DDS, data bit 0; 1: the second DDS (the phase-stepped LO), data bit 1.
    Dds40 dds(int index) const;
    // 0: ADC1, reflection detector (status bit 7); 1: ADC2, transmission detector (status bit 5).
    Ltc2440 adc(int index) const;
    void setAdcStuckBusy(int index, bool stuck);
    uint8_t dataRegister() const;
    uint8_t controlRegister() const;
    // Register accesses since construction or clearHistories().
    int dataWrites() const;
    int controlWrites() const;
    int statusReads() const;
    void clearHistories();
    // Model checker counts in one line, for failure messages.
    std::string checkerReport() const;

private:
    // With m_mutex held: one register access's bus time passes; the time at its end.
    uint64_t accessNs();
    void drivePins(uint64_t timeNs);

    mutable std::mutex m_mutex;
    uint64_t m_timeNs = 0;
    Dds40 m_dds[2];
    Ltc2440 m_adc[2];
    VnaFrontEnd m_frontEnd;
    uint8_t m_data = 0;
    uint8_t m_control = 0;
    int m_dataWrites = 0, m_controlWrites = 0, m_statusReads = 0;
};

// The printer-port VNA plugged into the simulated PC. On first use it is the one CORVANE_SIM
// describes (none when it is unset); plug() replaces it, unplug() removes it.
std::shared_ptr<SimPrinterPortVna> PluggedPrinterPortVna();
bool PlugPrinterPortVna(const std::string& description, std::string* error = nullptr);
void UnplugPrinterPortVna();
// True when CORVANE_SIM is set or a printer-port VNA was plugged: the port layer then uses it.
bool PrinterPortSimActive();

} // namespace corvane::sim
