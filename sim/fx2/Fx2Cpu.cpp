// The FX2 8051 core outside the interpreter loop: timing tables, SFR side effects, timers 0-2 and
// interrupt dispatch (FX2 TRM chapters 4, 10, 12 and 15).

#include "sim/fx2/Fx2Cpu.h"

#include "sim/fx2/Fx2Registers.h"

#include <algorithm>
#include <bit>

namespace corvane::sim {

namespace {

// Advances the core on a single clock of master ticks: run() first settles due timers and pending
// interrupts, then has runSlice() execute instructions until m_sliceEnd. Timers are brought up to
// date lazily by syncTimers(), while scheduleTimers() works out the tick of the next overflow that
// needs attention. A change that may make an interrupt due sets m_checkIrq and zeroes m_sliceEnd,
// which returns control to run() after the current instruction. SFR, port and external-data
// accesses come back here for their side effects. Code that changes timer setup must sync under
// the old settings, store the new ones, then reschedule.
constexpr uint8_t idx(uint8_t sfr) { return sfr & 0x7F; }

// Cycles (4 clocks each) per opcode, FX2 TRM table 12-1; MOVX gets 2 + CKCON stretch separately.
constexpr uint8_t kBaseCycles[256] = {
    // 0x00
    1, 3, 4, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x10
    4, 3, 4, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x20
    4, 3, 4, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x30
    4, 3, 4, 1, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x40
    3, 3, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x50
    3, 3, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x60
    3, 3, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0x70
    3, 3, 2, 3, 2, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    // 0x80
    3, 3, 2, 3, 5, 3, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    // 0x90
    3, 3, 2, 3, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0xA0
    2, 3, 2, 3, 5, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2,
    // 0xB0
    2, 3, 2, 1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,
    // 0xC0
    2, 3, 2, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0xD0
    2, 3, 2, 1, 1, 4, 1, 1, 3, 3, 3, 3, 3, 3, 3, 3,
    // 0xE0
    0, 3, 0, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
    // 0xF0
    0, 3, 0, 0, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
};

// These six opcodes hold 0 in kBaseCycles, so rebuildTiming() has to catch them here and use 2
// plus the stretch; an opcode left with 0 ticks would not move time forward.
bool isMovx(int op) { return op == 0xE0 || op == 0xE2 || op == 0xE3 || op == 0xF0 || op == 0xF2 || op == 0xF3; }

// 8051 timer 0/1 in modes 0-2 advanced by `n` counts; true on at least one overflow.
bool advanceTimer(uint8_t& tl, uint8_t& th, int mode, uint64_t n)
{
    switch (mode) {
    case 0: { // 13 bits: TH and TL bits 0-4
        // The upper three bits of TL take no part in the count and are put back unchanged below.
        // With TH 0xFF and TL 0x1F, one count gives 0x2000: both count fields become 0 and the
        // overflow is reported.
        uint64_t v = (uint64_t(th) << 5) | (tl & 0x1F);
        uint64_t t = v + n;
        th = uint8_t((t >> 5) & 0xFF);
        tl = uint8_t((tl & 0xE0) | (t & 0x1F));
        return t >= 0x2000;
    }
    case 1: {
        uint64_t v = (uint64_t(th) << 8) | tl;
        uint64_t t = v + n;
        th = uint8_t(t >> 8);
        tl = uint8_t(t);
        return t >= 0x10000;
    }
    default: { // 8-bit auto-reload from TH
        // With TL 0xFE, TH 0xF0 and n = 5, two counts reach the overflow and the other three run
        // on from the reload value, leaving TL at 0xF3. The modulo folds several overflows in one
        // call into a single true.
        uint64_t toOverflow = 0x100 - tl;
        if (n < toOverflow) {
            tl = uint8_t(tl + n);
            return false;
        }
        // Between 1 (TH 0xFF) and 256 (TH 0), so the modulo never divides by zero.
        uint64_t period = 0x100 - th;
        tl = uint8_t(th + (n - toOverflow) % period);
        return true;
    }
    }
}

// Gives at least 1, because a counter at its maximum still needs one count to wrap. The modes must
// match those of advanceTimer(), or scheduleTimers() would wake the core at the wrong tick.
uint64_t countsToOverflow(uint8_t tl, uint8_t th, int mode)
{
    switch (mode) {
    case 0: return 0x2000 - ((uint64_t(th) << 5) | (tl & 0x1F));
    case 1: return 0x10000 - ((uint64_t(th) << 8) | tl);
    default: return 0x100 - tl;
    }
}

} // namespace

Fx2Cpu::Fx2Cpu(uint8_t* xram, Fx2Registers& registers) : m_xram(xram), m_regs(registers)
{
    reset();
}

// Time is not rewound: m_ticks, the clock speed, the held flag and the instruction count all
// survive. The SFRs are written directly, so the pin device hears nothing until announcePorts() is
// called.
void Fx2Cpu::reset()
{
    std::fill(std::begin(m_sfr), std::end(m_sfr), uint8_t(0));
    m_sfr[idx(kSfrSP)] = 0x07;
    m_sfr[idx(kSfrCKCON)] = 0x01; // MOVX stretch 1: three cycles
    m_sfr[idx(kSfrAUTOPTRSETUP)] = 0x06;
    m_sfr[idx(kSfrEXIF)] = 0x08;
    m_sfr[idx(kSfrEICON)] = 0x40;
    // The bank pointer has to agree with the bank bits of PSW, which were just cleared to bank 0.
    m_r = m_iram;
    m_pc = 0;
    m_idle = false;
    m_inService = 0;
    m_irqBlocked = false;
    m_checkIrq = false;
    std::fill(std::begin(m_timerAcc), std::end(m_timerAcc), uint64_t(0));
    // Starting the timers' time base at the present tick keeps time from before the reset out of
    // their counts.
    m_timerSync = m_ticks;
    // Comes last because it reads CKCON and T2CON and then schedules from m_timerSync and the
    // cleared accumulators.
    rebuildTiming();
}

void Fx2Cpu::clearInternalRam() { std::fill(std::begin(m_iram), std::end(m_iram), uint8_t(0)); }

void Fx2Cpu::setClockSpeed(int clkspd)
{
    // Ticks already elapsed must be turned into counts with the old periods before rebuildTiming()
    // replaces them.
    syncTimers();
    m_clkspd = std::clamp(clkspd, 0, 2);
    rebuildTiming();
}

void Fx2Cpu::rebuildTiming()
{
    // CLKOUT 12/24/48 MHz: master ticks (1/48 MHz) per CPU clock = 4, 2, 1.
    const uint32_t clk = 4u >> m_clkspd;
    // Gives 16, 8 or 4 ticks per cycle for clock settings 0, 1 and 2.
    m_ticksPerCycle = 4 * clk;
    const uint32_t stretch = m_sfr[idx(kSfrCKCON)] & 7;
    // The largest entry is a MOVX with stretch 7 at the slowest clock, 9 cycles of 16 ticks = 144,
    // which still fits in the uint8_t table.
    for (int op = 0; op < 256; ++op)
        m_opTicks[op] = uint8_t((isMovx(op) ? 2 + stretch : kBaseCycles[op]) * m_ticksPerCycle);
    // Timers count CLKOUT/12, or CLKOUT/4 with CKCON T0M/T1M/T2M (bits 3-5).
    const uint8_t ckcon = m_sfr[idx(kSfrCKCON)];
    for (int t = 0; t < 3; ++t)
        m_timerPeriod[t] = clk * ((ckcon & (0x08 << t)) ? 4 : 12);
    // Timer 2 as a baud-rate generator counts CLKOUT/2.
    if (m_sfr[idx(kSfrT2CON)] & 0x30)
        m_timerPeriod[2] = clk * 2;
    // New periods move the overflow ticks, so the old m_nextTimer no longer holds.
    scheduleTimers();
}

// Instructions are not split, so m_ticks can end a little past untilTicks. Each pass settles
// events first, because they decide whether the core sleeps, runs one instruction or runs a whole
// slice.
void Fx2Cpu::run(uint64_t untilTicks)
{
    m_until = untilTicks;
    m_stop = false;
    while (m_ticks < m_until && !m_stop) {
        // Moving m_timerSync along with the clock keeps the held span out of the timer counts.
        if (m_held) {
            m_ticks = m_until;
            m_timerSync = m_ticks;
            break;
        }
        serviceEvents();
        if (m_stop)
            break;
        // A sleeping core jumps straight to the next timer overflow or to the end of the run, and
        // the next pass looks for an interrupt that wakes it. The max() keeps time from going
        // backwards when m_nextTimer already lies in the past.
        if (m_idle) {
            m_ticks = std::max(m_ticks, std::min(m_until, m_nextTimer));
            continue;
        }
        // One tick of room is enough for exactly one instruction, as the cheapest costs four
        // ticks. The check is requested again afterwards so that an interrupt held back by the
        // block is taken next.
        if (m_irqBlocked) {
            m_sliceEnd = m_ticks + 1; // exactly one instruction
            runSlice();
            m_irqBlocked = false;
            m_checkIrq = true;
            continue;
        }
        m_sliceEnd = std::min(m_until, m_nextTimer);
        // Assigning m_sliceEnd has overwritten the 0 that flagIrqCheck() leaves behind, so the
        // flag itself is tested before a slice starts.
        if (m_checkIrq)
            continue;
        runSlice();
    }
}

// Does nothing while the CPU is held. When serviceEvents() enters an interrupt, the first
// instruction at the new PC runs in the same step; the slice end is set after that call because
// interrupt entry moves m_ticks.
void Fx2Cpu::step()
{
    if (m_held)
        return;
    serviceEvents();
    m_sliceEnd = m_ticks + 1;
    runSlice();
    m_irqBlocked = false;
}

// Timers go first because an overflow found here sets a flag and m_checkIrq, and the interrupt
// test below then sees it in the same call. While m_irqBlocked is set the request stays pending.
void Fx2Cpu::serviceEvents()
{
    if (m_ticks >= m_nextTimer)
        syncTimers();
    if (m_checkIrq && !m_irqBlocked)
        checkInterrupts();
}

void Fx2Cpu::raiseExif(uint8_t bits)
{
    m_sfr[idx(kSfrEXIF)] |= bits;
    flagIrqCheck();
}

// Picks at most one source per call. Requests are read from the SFR flags themselves, so one that
// is refused now is found again at a later check, such as the one RETI asks for.
void Fx2Cpu::checkInterrupts()
{
    m_checkIrq = false;
    const uint8_t ie = m_sfr[idx(kSfrIE)];
    // Nothing is taken with the global enable (bit 7 of IE) clear or while a high-level handler is
    // active.
    if (!(ie & 0x80) || (m_inService & 2))
        return;
    const uint8_t tcon = m_sfr[idx(kSfrTCON)], ip = m_sfr[idx(kSfrIP)], eie = m_sfr[idx(kSfrEIE)];
    const uint8_t eip = m_sfr[idx(kSfrEIP)], exif = m_sfr[idx(kSfrEXIF)], eicon = m_sfr[idx(kSfrEICON)];
    struct Source {
        bool pending;
        bool priority;
        uint16_t vector;
    };
    // Natural priority order (FX2 TRM table 4-1); resume is treated as a low-level source.
    const Source sources[] = {
        {(eicon & 0x30) == 0x30, false, 0x33},
        {(tcon & 0x02) && (ie & 0x01), (ip & 0x01) != 0, 0x03},
        {(tcon & 0x20) && (ie & 0x02), (ip & 0x02) != 0, 0x0B},
        {(tcon & 0x08) && (ie & 0x04), (ip & 0x04) != 0, 0x13},
        {(tcon & 0x80) && (ie & 0x08), (ip & 0x08) != 0, 0x1B},
        {(m_sfr[idx(kSfrSCON0)] & 0x03) && (ie & 0x10), (ip & 0x10) != 0, 0x23},
        {(m_sfr[idx(kSfrT2CON)] & 0xC0) && (ie & 0x20), (ip & 0x20) != 0, 0x2B},
        {(m_sfr[idx(kSfrSCON1)] & 0x03) && (ie & 0x40), (ip & 0x40) != 0, 0x3B},
        {(exif & 0x10) && (eie & 0x01), (eip & 0x01) != 0, 0x43},
        {(exif & 0x20) && (eie & 0x02), (eip & 0x02) != 0, 0x4B},
        {(exif & 0x40) && (eie & 0x04), (eip & 0x04) != 0, 0x53},
        {(exif & 0x80) && (eie & 0x08), (eip & 0x08) != 0, 0x5B},
        {(eicon & 0x08) && (eie & 0x10), (eip & 0x10) != 0, 0x63},
    };
    const Source* chosen = nullptr;
    // The first pass looks at high-priority sources alone. If 0x03 and 0x0B are both pending and
    // only 0x0B has its priority bit set, 0x0B wins; with equal priority the earlier row, 0x03,
    // does.
    for (const Source& s : sources) {
        if (s.pending && s.priority) {
            chosen = &s;
            break;
        }
    }
    // A low-level source must wait for a running low-level handler, whereas the pass above can
    // interrupt one.
    if (!chosen && !(m_inService & 1)) {
        for (const Source& s : sources) {
            if (s.pending) {
                chosen = &s;
                break;
            }
        }
    }
    if (chosen)
        enterInterrupt(chosen->vector, chosen->priority ? 1 : 0);
}

void Fx2Cpu::enterInterrupt(uint16_t vector, int level)
{
    // Timer 0/1 and edge-triggered external flags clear when the CPU vectors (8051 behaviour).
    uint8_t& tcon = m_sfr[idx(kSfrTCON)];
    // Flags of the other vectors stay set here, so a handler has to clear its own or the interrupt
    // is taken again after RETI.
    switch (vector) {
    case 0x03: tcon &= ~0x02; break;
    case 0x0B: tcon &= ~0x20; break;
    case 0x13: tcon &= ~0x08; break;
    case 0x1B: tcon &= ~0x80; break;
    default: break;
    }
    m_idle = false;
    m_inService |= uint8_t(1 << level);
    // Low byte first, then high, the order that RET and RETI undo by popping the high byte first.
    push(uint8_t(m_pc));
    push(uint8_t(m_pc >> 8));
    m_pc = vector;
    m_ticks += 4 * m_ticksPerCycle;
    // Autovectoring (TRM 4.3): with AV2EN/AV4EN the chip puts INT2IVEC/INT4IVEC in place of the
    // low address byte of the jump at 0x43/0x53; the jump then runs at once.
    const uint8_t setup = m_regs.intSetup();
    const bool autovector = (vector == 0x43 && (setup & 0x08)) || (vector == 0x53 && (setup & 0x01));
    // Applies only if an LJMP opcode (0x02) sits at the vector. With 0x01 as its high address byte
    // and 0x08 from the register file, execution goes to 0x0108. The jump is charged and counted
    // here since runSlice() does not fetch it.
    if (autovector && codeByte(vector) == 0x02) {
        const uint8_t low = vector == 0x43 ? m_regs.int2Vector() : m_regs.int4Vector();
        m_pc = uint16_t((codeByte(uint16_t(vector + 1)) << 8) | low);
        m_ticks += 4 * m_ticksPerCycle;
        ++m_instructions;
    }
}

void Fx2Cpu::syncTimers()
{
    const uint64_t delta = m_ticks - m_timerSync;
    m_timerSync = m_ticks;
    uint64_t counts[3];
    // The remainder carries over, so frequent syncing loses no time: with a period of 48, 40 ticks
    // left over and 20 new ones give one count and leave 12. Accumulators also run for stopped
    // timers, like a free-running prescaler.
    for (int t = 0; t < 3; ++t) {
        m_timerAcc[t] += delta;
        counts[t] = m_timerAcc[t] / m_timerPeriod[t];
        m_timerAcc[t] %= m_timerPeriod[t];
    }
    uint8_t& tcon = m_sfr[idx(kSfrTCON)];
    const uint8_t tmod = m_sfr[idx(kSfrTMOD)];
    const uint8_t tconBefore = tcon;
    const int mode0 = tmod & 3, mode1 = (tmod >> 4) & 3;
    // C/T set (counting pins) is not modelled: such a timer does not count.
    if (counts[0] && !(tmod & 0x04)) {
        // Mode 3 splits timer 0 into two 8-bit counters. TH0 borrows the run bit (0x40) and
        // overflow flag (0x80) of timer 1. Each overflow test must precede its addition, which
        // discards the carry.
        if (mode0 == 3) {
            uint8_t& tl0 = m_sfr[idx(kSfrTL0)];
            uint8_t& th0 = m_sfr[idx(kSfrTH0)];
            if ((tcon & 0x10) && tl0 + counts[0] > 0xFF)
                tcon |= 0x20;
            if (tcon & 0x10)
                tl0 = uint8_t(tl0 + counts[0]);
            if ((tcon & 0x40) && th0 + counts[0] > 0xFF)
                tcon |= 0x80;
            if (tcon & 0x40)
                th0 = uint8_t(th0 + counts[0]);
        } else if ((tcon & 0x10) && advanceTimer(m_sfr[idx(kSfrTL0)], m_sfr[idx(kSfrTH0)], mode0, counts[0])) {
            tcon |= 0x20;
        }
    }
    // With timer 0 in mode 3, timer 1 runs regardless of its run bit and its overflow sets no
    // flag, since TH0 is using both.
    if (counts[1] && !(tmod & 0x40) && mode1 != 3 && (mode0 == 3 || (tcon & 0x40))) {
        bool overflow = advanceTimer(m_sfr[idx(kSfrTL1)], m_sfr[idx(kSfrTH1)], mode1, counts[1]);
        if (overflow && mode0 != 3)
            tcon |= 0x80;
    }
    uint8_t& t2con = m_sfr[idx(kSfrT2CON)];
    if (counts[2] && (t2con & 0x04) && !(t2con & 0x02)) {
        uint64_t v = (uint64_t(m_sfr[idx(kSfrTH2)]) << 8) | m_sfr[idx(kSfrTL2)];
        const bool baud = (t2con & 0x30) != 0;
        // Baud-rate use forces a reload whatever bit 0 says; otherwise that bit selects plain
        // wrapping.
        const bool reload = baud || !(t2con & 0x01);
        uint64_t toOverflow = 0x10000 - v;
        if (counts[2] >= toOverflow) {
            if (reload) {
                uint64_t rcap = (uint64_t(m_sfr[idx(kSfrRCAP2H)]) << 8) | m_sfr[idx(kSfrRCAP2L)];
                // With a reload value of 0xFFF0, a count of 0xFFFE and five new counts, two reach
                // the overflow and three follow, giving 0xFFF3.
                v = rcap + (counts[2] - toOverflow) % (0x10000 - rcap);
            } else {
                v = (v + counts[2]) & 0xFFFF;
            }
            if (!baud) {
                t2con |= 0x80;
                // Asked for here because the comparison at the end covers TCON and would miss a
                // timer 2 flag.
                flagIrqCheck();
            }
        } else {
            v += counts[2];
        }
        m_sfr[idx(kSfrTH2)] = uint8_t(v >> 8);
        m_sfr[idx(kSfrTL2)] = uint8_t(v);
    }
    if (tcon != tconBefore)
        flagIrqCheck();
    scheduleTimers();
}

// Must follow a sync, because it treats the counter registers as their values at m_timerSync. With
// no overflow to wait for, the deadline stays at the maximum value.
void Fx2Cpu::scheduleTimers()
{
    uint64_t next = ~0ull;
    auto consider = [&](int t, uint64_t counts) {
        // The leftover ticks count towards the first step: two counts at period 48 with 12 ticks
        // left over fall due 84 ticks after m_timerSync.
        next = std::min(next, m_timerSync + counts * m_timerPeriod[t] - m_timerAcc[t]);
    };
    const uint8_t tcon = m_sfr[idx(kSfrTCON)], tmod = m_sfr[idx(kSfrTMOD)];
    const int mode0 = tmod & 3, mode1 = (tmod >> 4) & 3;
    if (!(tmod & 0x04)) {
        if (mode0 == 3) {
            if (tcon & 0x10)
                consider(0, 0x100 - m_sfr[idx(kSfrTL0)]);
            if (tcon & 0x40)
                consider(0, 0x100 - m_sfr[idx(kSfrTH0)]);
        } else if (tcon & 0x10) {
            consider(0, countsToOverflow(m_sfr[idx(kSfrTL0)], m_sfr[idx(kSfrTH0)], mode0));
        }
    }
    if (!(tmod & 0x40) && mode1 != 3 && mode0 != 3 && (tcon & 0x40))
        consider(1, countsToOverflow(m_sfr[idx(kSfrTL1)], m_sfr[idx(kSfrTH1)], mode1));
    const uint8_t t2con = m_sfr[idx(kSfrT2CON)];
    // The mask 0x32 leaves out pin counting and both baud-rate bits, cases in which syncTimers()
    // sets no timer 2 flag.
    if ((t2con & 0x04) && !(t2con & 0x32))
        consider(2, 0x10000 - ((uint64_t(m_sfr[idx(kSfrTH2)]) << 8) | m_sfr[idx(kSfrTL2)]));
    m_nextTimer = next;
    // Ends a running slice, whose limit was taken from the old deadline; an instruction that
    // starts a timer could otherwise run past its first overflow.
    m_sliceEnd = 0;
}

uint8_t Fx2Cpu::readSfr(uint8_t address)
{
    switch (address) {
    case kSfrIOA: return portRead(kPortA);
    case kSfrIOB: return portRead(kPortB);
    case kSfrIOC: return portRead(kPortC);
    case kSfrIOD: return portRead(kPortD);
    case kSfrIOE: return portRead(kPortE);
    // Firmware polling a counter or an overflow flag needs the value at the current tick, not the
    // one from the last sync.
    case kSfrTCON: case kSfrTL0: case kSfrTL1: case kSfrTH0: case kSfrTH1:
    case kSfrT2CON: case kSfrTL2: case kSfrTH2:
        syncTimers();
        return m_sfr[idx(address)];
    // Parity is worked out on reading, so instructions can change ACC without maintaining it. ACC
    // 0x07 has three bits set and reads as parity 1.
    case kSfrPSW: {
        const uint8_t psw = m_sfr[idx(kSfrPSW)] & 0xFE;
        return uint8_t(psw | (std::popcount(unsigned(m_sfr[idx(kSfrACC)])) & 1));
    }
    case kSfrEP2468STAT: case kSfrEP24FIFOFLGS: case kSfrEP68FIFOFLGS: case kSfrEP01STAT:
        return m_regs.statusSfr(address);
    default:
        return m_sfr[idx(address)];
    }
}

uint8_t Fx2Cpu::readDirectRmw(uint8_t address)
{
    if (address < 0x80)
        return m_iram[address];
    // Read-modify-write instructions take the port latch, not the pins (8051 behaviour).
    switch (address) {
    // If a pin held low from outside were read here, setting a neighbouring bit would write that 0
    // back into the latch.
    case kSfrIOA: case kSfrIOB: case kSfrIOC: case kSfrIOD: case kSfrIOE: return m_sfr[idx(address)];
    default: return readSfr(address);
    }
}

void Fx2Cpu::writeSfr(uint8_t address, uint8_t value)
{
    uint8_t& reg = m_sfr[idx(address)];
    switch (address) {
    // Latch and enable writes share portWrite(), each passing the stored value of the other half,
    // so the pin device receives the full port state.
    case kSfrIOA: portWrite(kSfrIOA, kSfrOEA, kPortA, value, m_sfr[idx(kSfrOEA)]); break;
    case kSfrIOB: portWrite(kSfrIOB, kSfrOEB, kPortB, value, m_sfr[idx(kSfrOEB)]); break;
    case kSfrIOC: portWrite(kSfrIOC, kSfrOEC, kPortC, value, m_sfr[idx(kSfrOEC)]); break;
    case kSfrIOD: portWrite(kSfrIOD, kSfrOED, kPortD, value, m_sfr[idx(kSfrOED)]); break;
    case kSfrIOE: portWrite(kSfrIOE, kSfrOEE, kPortE, value, m_sfr[idx(kSfrOEE)]); break;
    case kSfrOEA: portWrite(kSfrIOA, kSfrOEA, kPortA, m_sfr[idx(kSfrIOA)], value); break;
    case kSfrOEB: portWrite(kSfrIOB, kSfrOEB, kPortB, m_sfr[idx(kSfrIOB)], value); break;
    case kSfrOEC: portWrite(kSfrIOC, kSfrOEC, kPortC, m_sfr[idx(kSfrIOC)], value); break;
    case kSfrOED: portWrite(kSfrIOD, kSfrOED, kPortD, m_sfr[idx(kSfrIOD)], value); break;
    case kSfrOEE: portWrite(kSfrIOE, kSfrOEE, kPortE, m_sfr[idx(kSfrIOE)], value); break;
    case kSfrDPS: reg = value & 1; break;
    case kSfrPCON:
        // The idle bit is not stored and reads back as 0; a write with it set puts the core to
        // sleep again.
        reg = value & 0xFE;
        if (value & 1) { // IDLE: the core sleeps until an interrupt is taken
            m_idle = true;
            m_sliceEnd = 0;
        }
        break;
    case kSfrTCON: case kSfrTMOD: case kSfrTL0: case kSfrTL1: case kSfrTH0: case kSfrTH1:
    case kSfrT2CON: case kSfrRCAP2L: case kSfrRCAP2H: case kSfrTL2: case kSfrTH2:
        // Elapsed time belongs to the old register values. T2CON also needs new timing because its
        // baud-rate bits change the period of timer 2, and the interrupt check is there because
        // firmware can set overflow flags itself.
        syncTimers();
        reg = value;
        if (address == kSfrT2CON)
            rebuildTiming();
        scheduleTimers();
        flagIrqCheck();
        break;
    case kSfrCKCON:
        syncTimers();
        reg = value;
        rebuildTiming();
        break;
    // The value written does not matter: a write of any kind clears the flag.
    case kSfrINT2CLR: m_sfr[idx(kSfrEXIF)] &= ~0x10; break;
    case kSfrINT4CLR: m_sfr[idx(kSfrEXIF)] &= ~0x40; break;
    case kSfrIE: case kSfrIP: case kSfrEIE: case kSfrEIP:
        reg = value;
        m_irqBlocked = true;
        flagIrqCheck();
        break;
    case kSfrEXIF: case kSfrEICON: case kSfrSCON0: case kSfrSCON1:
        reg = value;
        flagIrqCheck();
        break;
    case kSfrPSW:
        reg = value & 0xFE;
        // Bits 3 and 4 are already the bank's offset in internal RAM, so 0x10 selects the
        // registers at 0x10 to 0x17. Code that changes these bits without coming through here
        // leaves m_r on the old bank.
        m_r = m_iram + (value & 0x18);
        break;
    case kSfrEP2468STAT: case kSfrEP24FIFOFLGS: case kSfrEP68FIFOFLGS: case kSfrEP01STAT:
        break; // read-only status
    default:
        reg = value;
        break;
    }
}

// Bits below 0x80 lie in RAM bytes 0x20 to 0x2F: bit 0x0B is bit 3 of byte 0x21. Higher ones name
// an SFR at a multiple of 8: bit 0xD7 is bit 7 of PSW at 0xD0.
bool Fx2Cpu::readBit(uint8_t bit)
{
    if (bit < 0x80)
        return (m_iram[0x20 + (bit >> 3)] >> (bit & 7)) & 1;
    return (readSfr(bit & 0xF8) >> (bit & 7)) & 1;
}

void Fx2Cpu::writeBit(uint8_t bit, bool value)
{
    const uint8_t mask = uint8_t(1 << (bit & 7));
    if (bit < 0x80) {
        uint8_t& b = m_iram[0x20 + (bit >> 3)];
        b = uint8_t(value ? (b | mask) : (b & ~mask));
        return;
    }
    const uint8_t address = bit & 0xF8;
    const uint8_t v = readDirectRmw(address);
    // The whole byte goes through writeSfr(), so setting one bit has the same side effects as a
    // byte write.
    writeSfr(address, uint8_t(value ? (v | mask) : (v & ~mask)));
}

uint8_t Fx2Cpu::portRead(int port)
{
    static constexpr uint8_t kLatch[] = {kSfrIOA, kSfrIOB, kSfrIOC, kSfrIOD, kSfrIOE};
    static constexpr uint8_t kOe[] = {kSfrOEA, kSfrOEB, kSfrOEC, kSfrOED, kSfrOEE};
    const uint8_t latch = m_sfr[idx(kLatch[port])], oe = m_sfr[idx(kOe[port])];
    // Undriven pins without a circuit read high.
    const uint8_t pins = m_pins ? m_pins->portInput(port, m_ticks * 125 / 6) : 0xFF;
    // Output bits read back the latch and the others the pins: latch 0x0F, enables 0x3C and pins
    // 0xFF give 0x0C | 0xC3 = 0xCF.
    return uint8_t((latch & oe) | (pins & ~oe));
}

void Fx2Cpu::portWrite(uint8_t latchAddress, uint8_t oeAddress, int port, uint8_t latch, uint8_t oe)
{
    uint8_t& l = m_sfr[idx(latchAddress)];
    uint8_t& e = m_sfr[idx(oeAddress)];
    // The device is told about real changes only, so rewriting the same value makes no event.
    if (l == latch && e == oe)
        return;
    l = latch;
    e = oe;
    // The factor 125/6 turns 48 MHz ticks into nanoseconds: 48 ticks make 1000.
    if (m_pins)
        m_pins->onPortOutput(port, latch, oe, m_ticks * 125 / 6);
}

void Fx2Cpu::announcePorts()
{
    if (!m_pins)
        return;
    static constexpr uint8_t kLatch[] = {kSfrIOA, kSfrIOB, kSfrIOC, kSfrIOD, kSfrIOE};
    static constexpr uint8_t kOe[] = {kSfrOEA, kSfrOEB, kSfrOEC, kSfrOED, kSfrOEE};
    for (int port = 0; port < 5; ++port)
        m_pins->onPortOutput(port, m_sfr[idx(kLatch[port])], m_sfr[idx(kOe[port])], m_ticks * 125 / 6);
}

uint8_t Fx2Cpu::xread(uint16_t address)
{
    // Code and data share m_xram, so data written below 0x4000 is visible to instruction fetches.
    if (address < kCodeRamSize || (address >= 0xE000 && address < 0xE200))
        return m_xram[address];
    if (address < 0xE000)
        return 0xFF; // no external memory bus on the 56-pin package
    if ((address == 0xE67B || address == 0xE67C) && (m_sfr[idx(kSfrAUTOPTRSETUP)] & 1))
        return autoData(address - 0xE67B, false, 0);
    return m_regs.read(address);
}

void Fx2Cpu::xwrite(uint16_t address, uint8_t value)
{
    if (address < kCodeRamSize || (address >= 0xE000 && address < 0xE200)) {
        m_xram[address] = value;
        return;
    }
    if (address < 0xE000)
        return;
    if ((address == 0xE67B || address == 0xE67C) && (m_sfr[idx(kSfrAUTOPTRSETUP)] & 1)) {
        autoData(address - 0xE67B, true, value);
        return;
    }
    m_regs.write(address, value);
}

uint8_t Fx2Cpu::autoData(int pointer, bool write, uint8_t value)
{
    // XAUTODAT1/2 access the address in AUTOPTRH/L1 or 2, which then increments when
    // AUTOPTRSETUP APTR1INC (bit 1) or APTR2INC (bit 2) is set (TRM 8.8).
    uint8_t& hi = m_sfr[idx(pointer == 0 ? kSfrAUTOPTRH1 : kSfrAUTOPTRH2)];
    uint8_t& lo = m_sfr[idx(pointer == 0 ? kSfrAUTOPTRL1 : kSfrAUTOPTRL2)];
    const uint16_t address = uint16_t((hi << 8) | lo);
    uint8_t result = 0;
    // Without this test xread() or xwrite() would call back into this function without end. The
    // pointer still increments below if asked to.
    if (address == 0xE67B || address == 0xE67C) { // an autopointer aimed at itself reads 0
        result = 0;
    } else if (write) {
        xwrite(address, value);
    } else {
        result = xread(address);
    }
    if (m_sfr[idx(kSfrAUTOPTRSETUP)] & (pointer == 0 ? 0x02 : 0x04)) {
        const uint16_t next = uint16_t(address + 1);
        hi = uint8_t(next >> 8);
        lo = uint8_t(next);
    }
    return result;
}

} // namespace corvane::sim
