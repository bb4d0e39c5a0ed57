#pragma once
// The FX2's I2C bus master (I2CS, I2DAT) with the board's serial boot EEPROM on it: a 24LC128-style
// part at bus address 0x51 with two address bytes. Transfers complete at once. Runs under the
// chip's lock; owned by Fx2Machine.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::sim {

class Fx2Cpu;

class I2cEeprom {
public:
    static constexpr uint8_t kBusAddress = 0x51;
    static constexpr size_t kCapacity = 16384;

    void attachCpu(Fx2Cpu* cpu) { m_cpu = cpu; }
    // Empty contents: no EEPROM fitted (the address byte is not acknowledged).
    void setContents(std::vector<uint8_t> bytes);
    const std::vector<uint8_t>& contents() const { return m_memory; }
    bool present() const { return !m_memory.empty(); }
    void resetBus();

    uint8_t readI2cs() const;
    void writeI2cs(uint8_t value);
    uint8_t readI2dat();
    void writeI2dat(uint8_t value);

private:
    enum class State { Idle, Nacked, Write, Read };
    void done(bool ack);

    std::vector<uint8_t> m_memory;
    Fx2Cpu* m_cpu = nullptr;
    State m_state = State::Idle;
    bool m_startPending = false;
    bool m_lastRead = false;
    bool m_readFinished = false;
    bool m_ack = false;
    bool m_done = false;
    int m_addressBytes = 0;
    uint16_t m_pointer = 0;
    uint8_t m_received = 0xFF;
};

} // namespace corvane::sim
