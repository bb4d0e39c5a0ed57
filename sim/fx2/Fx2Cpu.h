#pragma once
// The FX2's 8051 core: instruction set with the FX2 timing (4 clocks a cycle), the SFRs, timers 0-2
// and the two-level interrupt system with the FX2's extra sources. Runs on the thread that holds the
// chip's lock; owned by Fx2Machine, which also owns the memory and the register file it addresses.

#include "sim/fx2/PinDevice.h"

#include <cstdint>

namespace corvane::sim {

class Fx2Registers;

// Virtual time base: one tick of the 48 MHz master clock.
inline constexpr uint64_t kTicksPerSecond = 48'000'000;
inline constexpr uint64_t kTicksPerMs = kTicksPerSecond / 1000;

// SFR addresses (FX2 TRM, chapter 15).
enum Fx2Sfr : uint8_t {
    kSfrIOA = 0x80, kSfrSP = 0x81, kSfrDPL = 0x82, kSfrDPH = 0x83, kSfrDPL1 = 0x84, kSfrDPH1 = 0x85,
    kSfrDPS = 0x86, kSfrPCON = 0x87, kSfrTCON = 0x88, kSfrTMOD = 0x89, kSfrTL0 = 0x8A, kSfrTL1 = 0x8B,
    kSfrTH0 = 0x8C, kSfrTH1 = 0x8D, kSfrCKCON = 0x8E, kSfrIOB = 0x90, kSfrEXIF = 0x91, kSfrMPAGE = 0x92,
    kSfrSCON0 = 0x98, kSfrAUTOPTRH1 = 0x9A, kSfrAUTOPTRL1 = 0x9B, kSfrAUTOPTRH2 = 0x9D,
    kSfrAUTOPTRL2 = 0x9E, kSfrIOC = 0xA0, kSfrINT2CLR = 0xA1, kSfrINT4CLR = 0xA2, kSfrIE = 0xA8,
    kSfrEP2468STAT = 0xAA, kSfrEP24FIFOFLGS = 0xAB, kSfrEP68FIFOFLGS = 0xAC, kSfrAUTOPTRSETUP = 0xAF,
    kSfrIOD = 0xB0, kSfrIOE = 0xB1, kSfrOEA = 0xB2, kSfrOEB = 0xB3, kSfrOEC = 0xB4, kSfrOED = 0xB5,
    kSfrOEE = 0xB6, kSfrIP = 0xB8, kSfrEP01STAT = 0xBA, kSfrSCON1 = 0xC0, kSfrT2CON = 0xC8,
    kSfrRCAP2L = 0xCA, kSfrRCAP2H = 0xCB, kSfrTL2 = 0xCC, kSfrTH2 = 0xCD, kSfrPSW = 0xD0,
    kSfrEICON = 0xD8, kSfrACC = 0xE0, kSfrEIE = 0xE8, kSfrB = 0xF0, kSfrEIP = 0xF8,
};

class Fx2Cpu {
public:
    // `xram` is the 64 KB external-data/code space; addresses from 0xE200 go to `registers`.
    Fx2Cpu(uint8_t* xram, Fx2Registers& registers);

    // 8051 reset: SFR reset values, PC 0, internal RAM kept (the chip does not clear it).
    void reset();
    void clearInternalRam();
    // Runs until virtual time `untilTicks` or requestStop(); a held CPU only lets time pass.
    void run(uint64_t untilTicks);
    // Executes one instruction (or enters one interrupt); for tests.
    void step();
    // Ends run() after the current instruction (a host transfer may have completed).
    void requestStop()
    {
        m_stop = true;
        m_sliceEnd = 0;
    }

    void setHeld(bool held) { m_held = held; }
    bool held() const { return m_held; }
    // CPUCS CLKSPD: 0 = 12 MHz, 1 = 24 MHz, 2 = 48 MHz.
    void setClockSpeed(int clkspd);
    void setPinDevice(PinDevice* device) { m_pins = device; }
    // The output latches and enables as they stand (after a reset the pins float).
    void announcePorts();

    uint64_t ticks() const { return m_ticks; }
    uint64_t instructions() const { return m_instructions; }

    // Register-file side: EXIF flags of INT2 (0x10), I2C (0x20), INT4 (0x40).
    void raiseExif(uint8_t bits);
    void recheckInterrupts() { flagIrqCheck(); }
    uint8_t sfrRaw(uint8_t address) const { return m_sfr[address & 0x7F]; }

    // Inspection and set-up for tests.
    uint16_t pc() const { return m_pc; }
    void setPc(uint16_t pc) { m_pc = pc; }
    uint8_t iram(uint8_t address) const { return m_iram[address]; }
    void setIram(uint8_t address, uint8_t value) { m_iram[address] = value; }
    uint8_t readSfr(uint8_t address);
    void writeSfr(uint8_t address, uint8_t value);
    uint8_t xread(uint16_t address);
    void xwrite(uint16_t address, uint8_t value);
    uint8_t codeByte(uint16_t address) const { return address < kCodeRamSize ? m_xram[address] : 0xFF; }

    static constexpr uint16_t kCodeRamSize = 0x4000;

private:
    void runSlice();
    void serviceEvents();
    void flagIrqCheck()
    {
        m_checkIrq = true;
        m_sliceEnd = 0;
    }
    void checkInterrupts();
    void enterInterrupt(uint16_t vector, int level);
    void rebuildTiming();
    void syncTimers();
    void scheduleTimers();
    uint8_t readDirect(uint8_t address) { return address < 0x80 ? m_iram[address] : readSfr(address); }
    uint8_t readDirectRmw(uint8_t address);
    void writeDirect(uint8_t address, uint8_t value)
    {
        if (address < 0x80)
            m_iram[address] = value;
        else
            writeSfr(address, value);
    }
    bool readBit(uint8_t bit);
    void writeBit(uint8_t bit, bool value);
    uint8_t portRead(int port);
    void portWrite(uint8_t latchAddress, uint8_t oeAddress, int port, uint8_t latch, uint8_t oe);
    uint8_t autoData(int pointer, bool write, uint8_t value);
    void push(uint8_t v) { m_iram[++m_sfr[kSfrSP & 0x7F]] = v; }
    uint8_t pop() { return m_iram[m_sfr[kSfrSP & 0x7F]--]; }

    uint8_t m_iram[256] = {};
    uint8_t m_sfr[128] = {};
    uint8_t* m_xram;
    Fx2Registers& m_regs;
    PinDevice* m_pins = nullptr;
    uint8_t* m_r = m_iram; // current register bank
    uint16_t m_pc = 0;

    uint64_t m_ticks = 0;
    uint64_t m_sliceEnd = 0;
    uint64_t m_until = 0;
    uint64_t m_instructions = 0;
    bool m_stop = false;
    bool m_held = true;
    bool m_idle = false;
    bool m_checkIrq = false;
    bool m_irqBlocked = false; // after RETI or an IE/IP write one more instruction runs first
    uint8_t m_inService = 0;   // bit 0 low level, bit 1 high level active

    uint8_t m_opTicks[256] = {};
    uint32_t m_ticksPerCycle = 16;
    int m_clkspd = 0;

    // Timers count lazily: synchronised when read or written and at their next overflow.
    uint64_t m_timerSync = 0;
    uint64_t m_nextTimer = ~0ull;
    uint64_t m_timerAcc[3] = {};
    uint64_t m_timerPeriod[3] = {48, 48, 48}; // master ticks per count
};

} // namespace corvane::sim
