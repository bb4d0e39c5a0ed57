#pragma once
// The FX2 register file at 0xE200-0xFFFF (CPUCS, interrupts, USB control, endpoint 0 and the bulk
// endpoint buffers 2/4/6/8) with both its firmware side (MOVX) and its USB side (host transfers).
// Runs under the chip's lock; owned by Fx2Machine.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace corvane::sim {

class Fx2Cpu;
class I2cEeprom;

// External-data register addresses (FX2 TRM chapter 15).
enum Fx2Xreg : uint16_t {
    kCPUCS = 0xE600, kFIFORESET = 0xE604, kREVID = 0xE60A,
    kEP2CFG = 0xE612, kEP4CFG = 0xE613, kEP6CFG = 0xE614, kEP8CFG = 0xE615,
    kINPKTEND = 0xE648, kOUTPKTEND = 0xE649,
    kUSBIE = 0xE65C, kUSBIRQ = 0xE65D, kEPIE = 0xE65E, kEPIRQ = 0xE65F,
    kINT2IVEC = 0xE666, kINT4IVEC = 0xE667, kINTSETUP = 0xE668,
    kI2CS = 0xE678, kI2DAT = 0xE679, kI2CTL = 0xE67A,
    kUSBCS = 0xE680, kFNADDR = 0xE687,
    kEP0BCH = 0xE68A, kEP0BCL = 0xE68B, kEP2BCH = 0xE690,
    kEP0CS = 0xE6A0, kEP2CS = 0xE6A3, kEP2FIFOFLGS = 0xE6A7,
    kSUDPTRH = 0xE6B3, kSUDPTRL = 0xE6B4, kSUDPTRCTL = 0xE6B5, kSETUPDAT = 0xE6B8,
    kEP0BUF = 0xE740, kEP2FIFOBUF = 0xF000,
};

// USBIRQ bits.
enum : uint8_t { kIrqSUDAV = 0x01, kIrqSOF = 0x02, kIrqSUTOK = 0x04, kIrqSUSP = 0x08, kIrqURES = 0x10, kIrqHSGRANT = 0x20 };
// USBCS bits.
enum : uint8_t { kUsbcsSIGRSUME = 0x01, kUsbcsRENUM = 0x02, kUsbcsDISCON = 0x08, kUsbcsHSM = 0x80 };

// One control transfer as the firmware serves it: set-up, data stage through EP0BUF or SUDPTR,
// status stage when the firmware clears HSNAK.
struct ControlTransfer {
    bool active = false;
    bool in = false;
    uint16_t length = 0;
    std::vector<uint8_t> data; // IN: what the firmware sent; OUT: what the host sends
    size_t outPosition = 0;
    bool dataDone = false;
    bool statusDone = false;
    bool stalled = false;
};

class Fx2Registers {
public:
    Fx2Registers(uint8_t* xram, I2cEeprom& eeprom);
    void attachCpu(Fx2Cpu* cpu) { m_cpu = cpu; }
    // Power-on values of the registers and endpoint state.
    void reset();

    // Firmware side.
    uint8_t read(uint16_t address);
    void write(uint16_t address, uint8_t value);
    uint8_t statusSfr(uint8_t sfr) const;
    uint8_t intSetup() const { return m_xram[kINTSETUP]; }
    uint8_t int2Vector() const;
    uint8_t int4Vector() const { return 0x80; }

    // USB side.
    uint8_t usbcs() const { return m_xram[kUSBCS]; }
    void setUsbcsBits(uint8_t set, uint8_t clear);
    void raiseUsbIrq(uint8_t bits);
    void raiseEpIrq(uint8_t bits);
    void busReset();
    // Loads SETUPDAT; with `toFirmware` raises SUTOK and SUDAV and starts the firmware's transfer.
    void setup(const uint8_t packet[8], const uint8_t* outData, bool toFirmware);
    ControlTransfer& control() { return m_control; }
    void endControl() { m_control = ControlTransfer{}; }

    // Bulk endpoints by number (2, 4, 6, 8); false when not a valid endpoint of that direction.
    bool bulkEndpoint(int number, bool in, int* maxPacket) const;
    bool endpointStalled(int number) const;
    bool endpoint0Stalled() const;
    int outBuffersFree(int number) const;
    void hostOutPacket(int number, const uint8_t* data, int length);
    bool inPacketReady(int number) const;
    // The oldest committed IN packet, handed back to the firmware.
    std::vector<uint8_t> takeInPacket(int number);

    // CPUCS as the host sees it (bit 0: 8051 held in reset).
    uint8_t cpucs() const { return m_xram[kCPUCS]; }
    void setCpucsHold(bool hold);

private:
    struct Endpoint {
        bool in = false;
        bool valid = false;
        int buffers = 2;
        int size = 512;
        int head = 0;  // OUT: oldest buffer held by the CPU; IN: oldest committed packet
        int count = 0; // OUT: buffers held by the CPU; IN: packets committed to USB
        uint16_t byteCount[4] = {};
        uint8_t data[4][1024] = {};
    };
    static int endpointIndex(int number);
    void configureEndpoint(int index, uint8_t cfg);
    void resetEndpoint(int index);
    uint8_t endpointCs(int index) const;
    uint8_t* endpointWindow(uint16_t address);
    void armOut(int index);
    void commitIn(int index, uint16_t length);
    void ep0Commit(uint8_t count);
    void sendDescriptor(uint16_t address);
    void checkUsbInterrupt();

    uint8_t* m_xram;
    I2cEeprom& m_eeprom;
    Fx2Cpu* m_cpu = nullptr;
    Endpoint m_ep[4];
    ControlTransfer m_control;
};

} // namespace corvane::sim
