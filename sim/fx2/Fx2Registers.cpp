// FX2 register file: side effects of the registers the firmware and the USB engine share (FX2 TRM
// chapters 2, 4, 8 and 15). Registers without a model below behave as plain RAM.

#include "sim/fx2/Fx2Registers.h"

#include "sim/fx2/Fx2Cpu.h"
#include "sim/fx2/I2cEeprom.h"

#include <algorithm>
#include <cstring>

namespace corvane::sim {

namespace {

constexpr uint8_t kEp0csStall = 0x01, kEp0csHsnak = 0x80;
constexpr int kEp0Packet = 64;

} // namespace

Fx2Registers::Fx2Registers(uint8_t* xram, I2cEeprom& eeprom) : m_xram(xram), m_eeprom(eeprom) { reset(); }

void Fx2Registers::reset()
{
    std::fill(m_xram + 0xE200, m_xram + 0x10000, uint8_t(0));
    m_xram[kCPUCS] = 0x03;  // CLKOE, 8051 held in reset, 12 MHz
    m_xram[kREVID] = 0x04;  // FX2LP revision
    m_xram[0xE610] = 0xA0;  // EP1OUTCFG
    m_xram[0xE611] = 0xA0;  // EP1INCFG
    m_xram[kEP2CFG] = 0xA2; // bulk OUT 512 double
    m_xram[kEP4CFG] = 0xA0;
    m_xram[kEP6CFG] = 0xE2; // bulk IN 512 double
    m_xram[kEP8CFG] = 0xE0;
    for (int i = 0; i < 4; ++i)
        m_xram[0xE618 + i] = 0x05; // EPxFIFOCFG: ZEROLENIN, WORDWIDE
    m_xram[kSUDPTRCTL] = 0x01;     // SDPAUTO
    m_xram[kUSBCS] = kUsbcsHSM;
    for (int i = 0; i < 4; ++i)
        configureEndpoint(i, m_xram[kEP2CFG + i]);
    m_control = ControlTransfer{};
}

int Fx2Registers::endpointIndex(int number)
{
    switch (number) {
    case 2: return 0;
    case 4: return 1;
    case 6: return 2;
    case 8: return 3;
    default: return -1;
    }
}

void Fx2Registers::configureEndpoint(int index, uint8_t cfg)
{
    // EPxCFG: VALID bit 7, DIR bit 6 (1 = IN), SIZE bit 3 (EP2/EP6: 1024), BUF bits 1-0
    // (00 quad, 10 double, 11 triple); EP4 and EP8 are always double-buffered 512-byte endpoints.
    Endpoint& ep = m_ep[index];
    ep.valid = (cfg & 0x80) != 0;
    ep.in = (cfg & 0x40) != 0;
    const bool large = index == 0 || index == 2;
    ep.size = large && (cfg & 0x08) ? 1024 : 512;
    static constexpr int kBuffers[] = {4, 2, 2, 3};
    ep.buffers = large ? kBuffers[cfg & 3] : 2;
    resetEndpoint(index);
}

void Fx2Registers::resetEndpoint(int index)
{
    // OUT buffers start with the CPU, unarmed (EP2468STAT powers up as 0x5A); IN buffers empty.
    Endpoint& ep = m_ep[index];
    ep.head = 0;
    ep.count = ep.in ? 0 : ep.buffers;
    std::fill(std::begin(ep.byteCount), std::end(ep.byteCount), uint16_t(0));
}

uint8_t Fx2Registers::endpointCs(int index) const
{
    const Endpoint& ep = m_ep[index];
    uint8_t cs = m_xram[kEP2CS + index] & 0x01; // STALL
    if (ep.count == 0)
        cs |= 0x04;
    if (ep.count == ep.buffers)
        cs |= 0x08;
    return uint8_t(cs | (std::min(ep.count, 7) << 4));
}

uint8_t Fx2Registers::statusSfr(uint8_t sfr) const
{
    auto flags = [&](int index) { // FULL bit 0, EMPTY bit 1 (EPxFIFOFLGS layout)
        uint8_t cs = endpointCs(index);
        return uint8_t(((cs & 0x08) ? 1 : 0) | ((cs & 0x04) ? 2 : 0));
    };
    switch (sfr) {
    case kSfrEP2468STAT: {
        uint8_t v = 0;
        for (int i = 0; i < 4; ++i) {
            uint8_t cs = endpointCs(i);
            v |= uint8_t((((cs & 0x04) ? 1 : 0) | ((cs & 0x08) ? 2 : 0)) << (2 * i));
        }
        return v;
    }
    case kSfrEP24FIFOFLGS: return uint8_t(flags(0) | (flags(1) << 4));
    case kSfrEP68FIFOFLGS: return uint8_t(flags(2) | (flags(3) << 4));
    default: return 0; // EP01STAT: endpoint 0 and 1 transfers complete at once here
    }
}

uint8_t Fx2Registers::int2Vector() const
{
    // INT2IVEC: 4 x the highest-priority active, enabled USB source (TRM table 4-2).
    const uint8_t usb = m_xram[kUSBIRQ] & m_xram[kUSBIE];
    for (int bit = 0; bit < 7; ++bit)
        if (usb & (1 << bit))
            return uint8_t(bit * 4);
    const uint8_t ep = m_xram[kEPIRQ] & m_xram[kEPIE];
    for (int bit = 0; bit < 8; ++bit)
        if (ep & (1 << bit))
            return uint8_t(0x20 + bit * 4);
    return 0;
}

void Fx2Registers::checkUsbInterrupt()
{
    if ((m_xram[kUSBIRQ] & m_xram[kUSBIE]) || (m_xram[kEPIRQ] & m_xram[kEPIE]))
        m_cpu->raiseExif(0x10);
}

void Fx2Registers::raiseUsbIrq(uint8_t bits)
{
    m_xram[kUSBIRQ] |= bits;
    if (bits & m_xram[kUSBIE])
        m_cpu->raiseExif(0x10);
}

void Fx2Registers::raiseEpIrq(uint8_t bits)
{
    m_xram[kEPIRQ] |= bits;
    if (bits & m_xram[kEPIE])
        m_cpu->raiseExif(0x10);
}

uint8_t* Fx2Registers::endpointWindow(uint16_t address)
{
    // EP2/4/6/8FIFOBUF windows show the buffer on the CPU's side of each endpoint.
    const int index = (address - kEP2FIFOBUF) >> 10;
    const int offset = address & 0x3FF;
    Endpoint& ep = m_ep[index];
    if (offset >= ep.size)
        return nullptr;
    const int buffer = ep.in ? (ep.head + ep.count) % ep.buffers : ep.head;
    return &ep.data[buffer][offset];
}

uint8_t Fx2Registers::read(uint16_t address)
{
    if (address >= kEP2FIFOBUF) {
        uint8_t* p = endpointWindow(address);
        return p ? *p : m_xram[address];
    }
    switch (address) {
    case kCPUCS: return uint8_t(m_xram[kCPUCS] & ~0x01); // the running 8051 never sees its reset bit
    case kINT2IVEC: return int2Vector();
    case kINT4IVEC: return int4Vector();
    case kI2CS: return m_eeprom.readI2cs();
    case kI2DAT: return m_eeprom.readI2dat();
    case kEP0CS: {
        uint8_t v = m_xram[kEP0CS] & kEp0csStall;
        if (m_control.active && !m_control.statusDone)
            v |= kEp0csHsnak;
        return v;
    }
    case kEP2CS: case kEP2CS + 1: case kEP2CS + 2: case kEP2CS + 3: return endpointCs(address - kEP2CS);
    case kEP2FIFOFLGS: case kEP2FIFOFLGS + 1: case kEP2FIFOFLGS + 2: case kEP2FIFOFLGS + 3: {
        uint8_t cs = endpointCs(address - kEP2FIFOFLGS);
        return uint8_t(((cs & 0x08) ? 1 : 0) | ((cs & 0x04) ? 2 : 0));
    }
    case kEP2BCH: case kEP2BCH + 1: case kEP2BCH + 4: case kEP2BCH + 5:
    case kEP2BCH + 8: case kEP2BCH + 9: case kEP2BCH + 12: case kEP2BCH + 13: {
        const int index = (address - kEP2BCH) >> 2;
        const Endpoint& ep = m_ep[index];
        if (ep.in)
            return m_xram[address];
        const uint16_t count = ep.count > 0 ? ep.byteCount[ep.head] : 0;
        return (address & 1) ? uint8_t(count) : uint8_t(count >> 8);
    }
    default: return m_xram[address];
    }
}

void Fx2Registers::write(uint16_t address, uint8_t value)
{
    if (address >= kEP2FIFOBUF) {
        uint8_t* p = endpointWindow(address);
        (p ? *p : m_xram[address]) = value;
        return;
    }
    switch (address) {
    case kCPUCS:
        // The firmware sets PORTCSTB, CLKSPD, CLKINV and CLKOE; 8051RES is the host's (TRM 15.5.1).
        m_xram[kCPUCS] = uint8_t((value & 0x3E) | (m_xram[kCPUCS] & 0x01));
        m_cpu->setClockSpeed((value >> 3) & 3);
        break;
    case kFIFORESET:
        m_xram[kFIFORESET] = value;
        if (int index = endpointIndex(value & 0x0F); index >= 0)
            resetEndpoint(index);
        break;
    case kEP2CFG: case kEP4CFG: case kEP6CFG: case kEP8CFG:
        m_xram[address] = value;
        configureEndpoint(address - kEP2CFG, value);
        break;
    case kOUTPKTEND:
        // Without a slave FIFO both skipping and committing hand the CPU's OUT buffer back to USB.
        if (int index = endpointIndex(value & 0x0F); index >= 0 && !m_ep[index].in)
            armOut(index);
        break;
    case kINPKTEND:
        if (int index = endpointIndex(value & 0x0F); index >= 0 && m_ep[index].in && !(value & 0x80))
            commitIn(index, 0);
        break;
    case kUSBIE: case kEPIE:
        m_xram[address] = value;
        checkUsbInterrupt();
        break;
    case kUSBIRQ: case kEPIRQ:
        // Write 1 to clear; a source still pending and enabled asks for INT2 again.
        m_xram[address] &= uint8_t(~value);
        checkUsbInterrupt();
        break;
    case 0xE651: case 0xE653: case 0xE655: case 0xE657: case 0xE659: case 0xE65B: case 0xE661: case 0xE663:
        m_xram[address] &= uint8_t(~value); // other interrupt requests: write 1 to clear
        break;
    case kINTSETUP: m_xram[kINTSETUP] = value & 0x0B; break;
    case kINT2IVEC: case kINT4IVEC: case kREVID: break;
    case kI2CS: m_eeprom.writeI2cs(value); break;
    case kI2DAT: m_eeprom.writeI2dat(value); break;
    case kUSBCS: {
        const uint8_t old = m_xram[kUSBCS];
        m_xram[kUSBCS] = uint8_t((old & kUsbcsHSM) | (value & 0x0F));
        if ((old ^ value) & kUsbcsDISCON)
            m_cpu->requestStop(); // the host side notices the (dis)connection
        break;
    }
    case kEP0BCH: m_xram[kEP0BCH] = value; break;
    case kEP0BCL: ep0Commit(value); break;
    case kEP0CS:
        if (value & kEp0csStall) {
            m_xram[kEP0CS] |= kEp0csStall;
            if (m_control.active)
                m_control.stalled = true;
            m_cpu->requestStop();
        }
        if ((value & kEp0csHsnak) && m_control.active) { // HSNAK: write 1 to clear, acks the status stage
            m_control.statusDone = true;
            m_cpu->requestStop();
        }
        break;
    case kEP2CS: case kEP2CS + 1: case kEP2CS + 2: case kEP2CS + 3:
        m_xram[address] = value & 0x01;
        break;
    case kEP2BCH + 1: case kEP2BCH + 5: case kEP2BCH + 9: case kEP2BCH + 13: {
        const int index = (address - kEP2BCH) >> 2;
        m_xram[address] = value;
        if (m_ep[index].in)
            commitIn(index, uint16_t(((m_xram[address - 1] & 0x07) << 8) | value));
        else
            armOut(index);
        break;
    }
    case kSUDPTRL:
        m_xram[kSUDPTRL] = value;
        if (m_xram[kSUDPTRCTL] & 0x01)
            sendDescriptor(uint16_t((m_xram[kSUDPTRH] << 8) | value));
        break;
    default: m_xram[address] = value; break;
    }
}

void Fx2Registers::armOut(int index)
{
    Endpoint& ep = m_ep[index];
    if (ep.count == 0)
        return;
    ep.head = (ep.head + 1) % ep.buffers;
    --ep.count;
    m_cpu->requestStop();
}

void Fx2Registers::commitIn(int index, uint16_t length)
{
    Endpoint& ep = m_ep[index];
    if (ep.count == ep.buffers)
        return; // every buffer already waits for the host
    const int buffer = (ep.head + ep.count) % ep.buffers;
    ep.byteCount[buffer] = std::min<uint16_t>(length, uint16_t(ep.size));
    ++ep.count;
    m_cpu->requestStop();
}

void Fx2Registers::ep0Commit(uint8_t count)
{
    ControlTransfer& c = m_control;
    if (!c.active || c.dataDone || c.stalled) {
        m_xram[kEP0BCL] = count;
        return;
    }
    if (c.in) {
        // An IN packet of EP0BCL bytes from EP0BUF; a short packet ends the data stage.
        const size_t n = std::min<size_t>(count, kEp0Packet);
        const size_t take = std::min(n, size_t(c.length) - c.data.size());
        c.data.insert(c.data.end(), m_xram + kEP0BUF, m_xram + kEP0BUF + take);
        if (n < kEp0Packet || c.data.size() >= c.length)
            c.dataDone = true;
        m_xram[kEP0BCL] = count;
        raiseEpIrq(0x01); // EP0IN
    } else {
        // Arming EP0 for OUT: the host's next data packet lands in EP0BUF.
        const size_t n = std::min<size_t>(kEp0Packet, c.data.size() - c.outPosition);
        std::memcpy(m_xram + kEP0BUF, c.data.data() + c.outPosition, n);
        c.outPosition += n;
        if (c.outPosition >= c.data.size())
            c.dataDone = true;
        m_xram[kEP0BCH] = 0;
        m_xram[kEP0BCL] = uint8_t(n);
        raiseEpIrq(0x02); // EP0OUT
    }
    m_cpu->requestStop();
}

void Fx2Registers::sendDescriptor(uint16_t address)
{
    // SUDPTR auto mode: the chip sends the descriptor at SUDPTRH:L, its length taken from
    // wTotalLength for configuration (2) and other-speed configuration (7) descriptors, else from
    // bLength, and cut to wLength (TRM 8.7).
    ControlTransfer& c = m_control;
    if (!c.active || !c.in || c.dataDone)
        return;
    const uint8_t type = m_cpu->xread(uint16_t(address + 1));
    size_t length = m_cpu->xread(address);
    if (type == 2 || type == 7)
        length = m_cpu->xread(uint16_t(address + 2)) | (m_cpu->xread(uint16_t(address + 3)) << 8);
    length = std::min<size_t>(length, c.length);
    for (size_t i = 0; i < length; ++i)
        c.data.push_back(m_cpu->xread(uint16_t(address + i)));
    c.dataDone = true;
    m_cpu->requestStop();
}

void Fx2Registers::setUsbcsBits(uint8_t set, uint8_t clear)
{
    m_xram[kUSBCS] = uint8_t((m_xram[kUSBCS] | set) & ~clear);
}

void Fx2Registers::busReset()
{
    // A bus reset ends any control transfer and the address; the chip then reports high speed.
    m_control = ControlTransfer{};
    m_xram[kFNADDR] = 0;
    m_xram[kEP0CS] = 0;
    setUsbcsBits(kUsbcsHSM, 0);
    raiseUsbIrq(kIrqURES | kIrqHSGRANT);
}

void Fx2Registers::setup(const uint8_t packet[8], const uint8_t* outData, bool toFirmware)
{
    std::memcpy(m_xram + kSETUPDAT, packet, 8);
    m_xram[kEP0CS] = 0; // a SETUP clears the endpoint 0 stall
    m_control = ControlTransfer{};
    if (!toFirmware)
        return;
    ControlTransfer& c = m_control;
    c.active = true;
    c.in = (packet[0] & 0x80) != 0;
    c.length = uint16_t(packet[6] | (packet[7] << 8));
    if (!c.in && outData)
        c.data.assign(outData, outData + c.length);
    c.dataDone = c.length == 0;
    raiseUsbIrq(kIrqSUTOK | kIrqSUDAV);
}

bool Fx2Registers::bulkEndpoint(int number, bool in, int* maxPacket) const
{
    const int index = endpointIndex(number);
    if (index < 0 || !m_ep[index].valid || m_ep[index].in != in)
        return false;
    if (maxPacket)
        *maxPacket = m_ep[index].size > 512 ? 512 : m_ep[index].size;
    return true;
}

bool Fx2Registers::endpoint0Stalled() const { return (m_xram[kEP0CS] & kEp0csStall) != 0; }

bool Fx2Registers::endpointStalled(int number) const { return (m_xram[kEP2CS + endpointIndex(number)] & 1) != 0; }

int Fx2Registers::outBuffersFree(int number) const
{
    const Endpoint& ep = m_ep[endpointIndex(number)];
    return ep.buffers - ep.count;
}

void Fx2Registers::hostOutPacket(int number, const uint8_t* data, int length)
{
    const int index = endpointIndex(number);
    Endpoint& ep = m_ep[index];
    const int buffer = (ep.head + ep.count) % ep.buffers;
    const int n = std::min(length, ep.size);
    if (n > 0)
        std::memcpy(ep.data[buffer], data, size_t(n));
    ep.byteCount[buffer] = uint16_t(n);
    ++ep.count;
    raiseEpIrq(uint8_t(0x10 << index));
}

bool Fx2Registers::inPacketReady(int number) const { return m_ep[endpointIndex(number)].count > 0; }

std::vector<uint8_t> Fx2Registers::takeInPacket(int number)
{
    const int index = endpointIndex(number);
    Endpoint& ep = m_ep[index];
    std::vector<uint8_t> packet(ep.data[ep.head], ep.data[ep.head] + ep.byteCount[ep.head]);
    ep.head = (ep.head + 1) % ep.buffers;
    --ep.count;
    raiseEpIrq(uint8_t(0x10 << index));
    return packet;
}

void Fx2Registers::setCpucsHold(bool hold)
{
    m_xram[kCPUCS] = uint8_t((m_xram[kCPUCS] & ~0x01) | (hold ? 1 : 0));
}

} // namespace corvane::sim
