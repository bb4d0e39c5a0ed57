// FX2 I2C controller (TRM chapter 13) and a serial EEPROM with 16-bit word addresses.
// I2CS: START 0x80, STOP 0x40, LASTRD 0x20, ID 0x18, BERR 0x04, ACK 0x02, DONE 0x01.

#include "sim/fx2/I2cEeprom.h"

#include "sim/fx2/Fx2Cpu.h"

#include <algorithm>

namespace corvane::sim {

void I2cEeprom::setContents(std::vector<uint8_t> bytes)
{
    if (!bytes.empty() && bytes.size() < kCapacity)
        bytes.resize(kCapacity, 0xFF);
    m_memory = std::move(bytes);
    resetBus();
}

void I2cEeprom::resetBus()
{
    m_state = State::Idle;
    m_startPending = m_lastRead = m_readFinished = m_ack = m_done = false;
    m_addressBytes = 0;
}

uint8_t I2cEeprom::readI2cs() const
{
    // ID bits: 10 = a 16-bit-address boot EEPROM was found at power-on.
    uint8_t v = present() ? 0x10 : 0x00;
    if (m_startPending)
        v |= 0x80;
    if (m_lastRead)
        v |= 0x20;
    if (m_ack)
        v |= 0x02;
    if (m_done)
        v |= 0x01;
    return v;
}

void I2cEeprom::writeI2cs(uint8_t value)
{
    if (value & 0x80)
        m_startPending = true;
    m_lastRead = (value & 0x20) != 0;
    if (value & 0x40) { // STOP: ends the transfer; the bit reads 0 again once the stop is sent
        m_state = State::Idle;
        m_startPending = false;
        m_lastRead = false;
    }
}

void I2cEeprom::done(bool ack)
{
    m_ack = ack;
    m_done = true;
    if (m_cpu)
        m_cpu->raiseExif(0x20); // I2CINT
}

void I2cEeprom::writeI2dat(uint8_t value)
{
    if (m_startPending) { // START (or repeated START) followed by the address byte
        m_startPending = false;
        const bool ours = present() && (value >> 1) == kBusAddress;
        m_readFinished = false;
        if (!ours)
            m_state = State::Nacked;
        else if (value & 1)
            m_state = State::Read;
        else {
            m_state = State::Write;
            m_addressBytes = 0;
        }
        done(ours);
        return;
    }
    if (m_state != State::Write) {
        done(false);
        return;
    }
    if (m_addressBytes < 2) {
        m_pointer = uint16_t(m_addressBytes == 0 ? (value << 8) : (m_pointer | value));
        ++m_addressBytes;
    } else {
        m_memory[m_pointer % m_memory.size()] = value;
        m_pointer = uint16_t(m_pointer + 1);
    }
    done(true);
}

uint8_t I2cEeprom::readI2dat()
{
    // Each read returns the byte received before and clocks in the next one, unless the previous
    // read was flagged LASTRD (the first read after addressing is a dummy).
    const uint8_t previous = m_received;
    if (m_state == State::Read && !m_readFinished) {
        m_received = m_memory[m_pointer % m_memory.size()];
        m_pointer = uint16_t(m_pointer + 1);
        m_readFinished = m_lastRead;
        done(true);
    }
    return previous;
}

} // namespace corvane::sim
