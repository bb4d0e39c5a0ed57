#pragma once
// One emulated VNA interface board: an FX2 chip wired to two DDS models, two LTC2440 models and
// the RF front end with its device under test, with the firmware image loaded into RAM as the
// loader driver would leave it. Thread-safe: the models are locked while the emulated CPU drives
// the pins and while tests read or change them. Owned by SimBus (or a test).

#include "sim/fx2/Fx2Chip.h"
#include "sim/rf/Dds40.h"
#include "sim/rf/Ltc2440.h"
#include "sim/rf/VnaFrontEnd.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::sim {

// A board as CORVANE_SIM describes it: `<device>[,<option>...]`.
struct SimDescription {
    DeviceUnderTest device;
    bool errors = false;
    uint64_t errorSeed = 0;
    double noiseSigma = 0;
    int harmonic = 1; // the mixing product the detectors see
    int boards = 1;
    bool boot = false;
    // The simulated spectrum analyser is plugged in too, its input fed with one tone.
    bool analyser = false;
    double toneHz = 100e6;
    double toneDbm = -20.0;
};

// Options `ideal`, `errors=<seed>`, `noise=<sigma>`, `harmonic=<k>` (1-8), `boards=<n>` (1-16), `boot`,
// `analyser` and `tone=<Hz>:<dBm>` (the analyser's input; implies `analyser`).
bool parseSimDescription(std::string_view text, SimDescription* description, std::string* error);

class SimulatedBoard : private PinDevice {
public:
    static constexpr double kDdsClockHz = 148343724.0;
    static constexpr uint64_t kNoiseSeed = 1;

    explicit SimulatedBoard(const SimDescription& description);
    ~SimulatedBoard() override;
    SimulatedBoard(const SimulatedBoard&) = delete;
    SimulatedBoard& operator=(const SimulatedBoard&) = delete;

    std::shared_ptr<Fx2Chip> chip() const { return m_chip; }
    // Runs the firmware until it has re-enumerated as the VNA interface; false for a boot board
    // or when it doesn't within `timeoutMs` of virtual time.
    bool waitForFirmware(uint32_t timeoutMs = 5000);

    // --- circuit state for tests (copies, taken under the lock) ---
    void setDevice(const DeviceUnderTest& device);
    DeviceUnderTest device() const;
    void setErrorBox(const ErrorBox& box);
    // The test set as the switch line 0 (PA0) and the attenuator lines (PB2-PB4) set it.
    bool reverse() const;
    int attenuatorStep() const;
    // 0: DDS1, the LO (data on PA6); 1: DDS2, the RF source (data on PA5).
    Dds40 dds(int index) const;
    // 0: ADC1, reflection detector (PB5, PA7); 1: ADC2, transmission detector (PB1, PB7).
    Ltc2440 adc(int index) const;
    void setAdcStuckBusy(int index, bool stuck);
    // Status input PB6 (low: hardware switched off; reply status 0x40).
    void setStatusInput(bool high);
    // Port output levels as last driven (undriven bits 0).
    uint8_t portLevels(int port) const;
    void clearHistories();
    // Model checker counts in one line, for failure messages.
    std::string checkerReport() const;

    // --- host transfers (the chip's packet log records them with every other layer's) ---
    int sendCommand(const uint8_t* data, int length, uint32_t timeoutMs = 1000);
    int readReply(uint8_t* data, int length, uint32_t timeoutMs = 1000);
    std::vector<std::string> packetLog() const;

private:
    void onPortOutput(int port, uint8_t value, uint8_t outputEnable, uint64_t timeNs) override;
    uint8_t portInput(int port, uint64_t timeNs) override;
    void drivePins(uint64_t timeNs);
    DdsOutput output(const Dds40& dds) const;

    mutable std::mutex m_mutex;
    Dds40 m_dds[2];
    Ltc2440 m_adc[2];
    VnaFrontEnd m_frontEnd;
    uint8_t m_levels[5] = {0, 0, 0, 0, 0};
    bool m_statusHigh = true;
    bool m_boot;
    std::shared_ptr<Fx2Chip> m_chip;
};

} // namespace corvane::sim
