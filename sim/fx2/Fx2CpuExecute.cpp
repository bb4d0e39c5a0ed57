// The 8051 instruction interpreter: one switch on the opcode, no calls per instruction except for
// SFR and external-data accesses. Cycle counts per instruction are in Fx2Cpu::rebuildTiming().

#include "sim/fx2/Fx2Cpu.h"

namespace corvane::sim {

namespace {

// Executes instructions straight from code RAM against the register and RAM arrays until the clock
// reaches m_sliceEnd. Each pass fetches an opcode, charges its ticks and carries it out in the
// switch, with shared lambdas for the arithmetic that sets flags. Direct-address operands go
// through readDirect(), readDirectRmw() and writeDirect(), so that SFR side effects happen there.
// Those calls can zero m_sliceEnd, which ends the loop after the current instruction and lets
// run() handle timers, interrupts or a stop.
constexpr uint8_t kCY = 0x80, kAC = 0x40, kOV = 0x04;
// These are positions in m_sfr, not addresses. Writing PSW through them bypasses writeSfr(), so
// such code must leave the bank bits 0x18 alone or m_r would point at the wrong bank.
constexpr uint8_t kPsw = kSfrPSW & 0x7F, kAcc = kSfrACC & 0x7F, kB = kSfrB & 0x7F;

} // namespace

void Fx2Cpu::runSlice()
{
    uint8_t* const code = m_xram;
    uint8_t& acc = m_sfr[kAcc];
    uint8_t& psw = m_sfr[kPsw];

    // Operand fetches; code above the 16 KB code RAM reads as 0xFF (no external bus).
#define FETCH() (m_pc < kCodeRamSize ? code[m_pc++] : (++m_pc, uint8_t(0xFF)))
// The offset counts from the PC after the whole instruction, so operands must be fetched before
// this is used. An SJMP with offset 0xFE goes back two bytes, to itself.
#define REL(offset) (m_pc = uint16_t(m_pc + int8_t(offset)))
// Bit 0 of DPS selects the data pointer: the second pair lies two addresses above the first, so
// the low byte moves from 0x82 to 0x84.
#define DPTR_LO (m_sfr[(kSfrDPL & 0x7F) + ((m_sfr[kSfrDPS & 0x7F] & 1) << 1)])
#define DPTR_HI (m_sfr[(kSfrDPH & 0x7F) + ((m_sfr[kSfrDPS & 0x7F] & 1) << 1)])
#define DPTR() uint16_t((DPTR_HI << 8) | DPTR_LO)

    // The carry is a parameter so that ADD passes 0 and ADDC the current flag; it has to be read
    // before the flags are replaced.
    auto add = [&](uint8_t operand, unsigned carry) {
        unsigned a = acc;
        unsigned r = a + operand + carry;
        uint8_t f = psw & ~(kCY | kAC | kOV);
        if (r > 0xFF)
            f |= kCY;
        if ((a & 0x0F) + (operand & 0x0F) + carry > 0x0F)
            f |= kAC;
        // Signed overflow means both inputs differ in sign from the result. 0x7F + 0x01 = 0x80
        // sets it, along with the half carry but not the carry.
        if (((a ^ r) & (operand ^ r) & 0x80) != 0)
            f |= kOV;
        psw = f;
        acc = uint8_t(r);
    };
    auto subb = [&](uint8_t operand) {
        unsigned a = acc;
        unsigned carry = (psw & kCY) ? 1 : 0;
        // A borrow wraps the unsigned value, yet its low byte is still right: 0x00 - 0x01 stores
        // 0xFF. The borrow itself is found by comparing the inputs below.
        unsigned r = a - operand - carry;
        uint8_t f = psw & ~(kCY | kAC | kOV);
        if (a < operand + carry)
            f |= kCY;
        if ((a & 0x0F) < (operand & 0x0F) + carry)
            f |= kAC;
        // Overflow needs inputs of different sign and a result whose sign differs from A: 0x80 -
        // 0x01 = 0x7F sets it.
        if (((a ^ operand) & (a ^ r) & 0x80) != 0)
            f |= kOV;
        psw = f;
        acc = uint8_t(r);
    };
    // Callers fetch the comparison operand first, so the next byte in code is the offset. Carry
    // reports an unsigned a < b, and neither operand is changed.
    auto cjne = [&](uint8_t a, uint8_t b) {
        uint8_t rel = FETCH();
        psw = uint8_t((psw & ~kCY) | (a < b ? kCY : 0));
        if (a != b)
            REL(rel);
    };

    // m_sliceEnd is compared afresh on each pass, because an instruction may have lowered it to 0.
    while (m_ticks < m_sliceEnd) {
        const uint8_t op = FETCH();
        // Charged before execution, so a timer read or port write inside the instruction sees the
        // time at its end. Conditional jumps cost the same whether taken or not.
        m_ticks += m_opTicks[op];
        ++m_instructions;
        switch (op) {
        case 0x00: // NOP
        case 0xA5: // reserved: executes as a one-byte no-op
            break;
        case 0x01: case 0x21: case 0x41: case 0x61: case 0x81: case 0xA1: case 0xC1: case 0xE1: { // AJMP
            uint8_t lo = FETCH();
            // The target lies in the 2 KB page of the following instruction, which is why the
            // operand is fetched first. Opcode bits 5-7 become address bits 8-10: opcode 0x61 with
            // 0x34 gives offset 0x334 in the page.
            m_pc = uint16_t((m_pc & 0xF800) | ((op & 0xE0) << 3) | lo);
            break;
        }
        case 0x11: case 0x31: case 0x51: case 0x71: case 0x91: case 0xB1: case 0xD1: case 0xF1: { // ACALL
            uint8_t lo = FETCH();
            // The PC has already passed the operand, so the return address is that of the next
            // instruction.
            push(uint8_t(m_pc));
            push(uint8_t(m_pc >> 8));
            m_pc = uint16_t((m_pc & 0xF800) | ((op & 0xE0) << 3) | lo);
            break;
        }
        case 0x02: { // LJMP
            uint8_t hi = FETCH();
            uint8_t lo = FETCH();
            m_pc = uint16_t((hi << 8) | lo);
            break;
        }
        case 0x12: { // LCALL
            uint8_t hi = FETCH();
            uint8_t lo = FETCH();
            push(uint8_t(m_pc));
            push(uint8_t(m_pc >> 8));
            m_pc = uint16_t((hi << 8) | lo);
            break;
        }
        case 0x22: { // RET
            // The high byte was pushed last and therefore comes off first.
            uint8_t hi = pop();
            uint8_t lo = pop();
            m_pc = uint16_t((hi << 8) | lo);
            break;
        }
        case 0x32: { // RETI
            uint8_t hi = pop();
            uint8_t lo = pop();
            m_pc = uint16_t((hi << 8) | lo);
            // Ends the innermost level: with both levels active, 3 becomes 1 and the low-level
            // handler resumes; otherwise the result is 0.
            m_inService &= (m_inService & 2) ? 1 : 0;
            m_irqBlocked = true;
            // Requests refused while this handler was active get no new trigger, so they have to
            // be looked at again here.
            flagIrqCheck();
            break;
        }
        case 0x03: acc = uint8_t((acc >> 1) | (acc << 7)); break;                         // RR A
        // The old carry is saved before it is overwritten. Its mask 0x80 is already the position
        // it takes in A, while bit 0 of A moves up to become the new carry.
        case 0x13: { uint8_t c = psw & kCY; psw = uint8_t((psw & ~kCY) | ((acc & 1) << 7)); acc = uint8_t((acc >> 1) | c); break; } // RRC A
        case 0x23: acc = uint8_t((acc << 1) | (acc >> 7)); break;                         // RL A
        case 0x33: { uint8_t c = (psw & kCY) ? 1 : 0; psw = uint8_t((psw & ~kCY) | (acc & 0x80)); acc = uint8_t((acc << 1) | c); break; } // RLC A
        case 0x04: ++acc; break;                                                            // INC A
        // Uses the latch-reading variant, so incrementing a port works on the value last written
        // to it. INC and DEC leave the flags alone.
        case 0x05: { uint8_t a = FETCH(); writeDirect(a, uint8_t(readDirectRmw(a) + 1)); break; } // INC direct
        // Indirect access goes to m_iram for the full 0x00 to 0xFF range, whereas a direct address
        // from 0x80 up means an SFR. The upper half of internal RAM is thus out of reach of direct
        // operands.
        case 0x06: case 0x07: ++m_iram[m_r[op & 1]]; break;                                // INC @Ri
        case 0x08: case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x0E: case 0x0F: ++m_r[op & 7]; break; // INC Rn
        case 0x14: --acc; break;                                                            // DEC A
        case 0x15: { uint8_t a = FETCH(); writeDirect(a, uint8_t(readDirectRmw(a) - 1)); break; } // DEC direct
        case 0x16: case 0x17: --m_iram[m_r[op & 1]]; break;                                // DEC @Ri
        case 0x18: case 0x19: case 0x1A: case 0x1B: case 0x1C: case 0x1D: case 0x1E: case 0x1F: --m_r[op & 7]; break; // DEC Rn
        case 0x10: { // JBC bit,rel
            // Both operand bytes are taken before the test, so the PC ends up past the instruction
            // even when no jump follows.
            uint8_t bit = FETCH();
            uint8_t rel = FETCH();
            if (readBit(bit)) {
                writeBit(bit, false);
                REL(rel);
            }
            break;
        }
        case 0x20: { uint8_t bit = FETCH(); uint8_t rel = FETCH(); if (readBit(bit)) REL(rel); break; }  // JB
        case 0x30: { uint8_t bit = FETCH(); uint8_t rel = FETCH(); if (!readBit(bit)) REL(rel); break; } // JNB
        case 0x40: { uint8_t rel = FETCH(); if (psw & kCY) REL(rel); break; }     // JC
        case 0x50: { uint8_t rel = FETCH(); if (!(psw & kCY)) REL(rel); break; }  // JNC
        // Tests A itself, as the 8051 has no zero flag.
        case 0x60: { uint8_t rel = FETCH(); if (acc == 0) REL(rel); break; }      // JZ
        case 0x70: { uint8_t rel = FETCH(); if (acc != 0) REL(rel); break; }      // JNZ
        case 0x80: { uint8_t rel = FETCH(); REL(rel); break; }                    // SJMP
        // A is added as an unsigned value and the sum wraps at 16 bits.
        case 0x73: m_pc = uint16_t(DPTR() + acc); break;                         // JMP @A+DPTR

        case 0x24: add(FETCH(), 0); break;                                          // ADD A,#data
        case 0x25: add(readDirect(FETCH()), 0); break;                              // ADD A,direct
        case 0x26: case 0x27: add(m_iram[m_r[op & 1]], 0); break;                   // ADD A,@Ri
        case 0x28: case 0x29: case 0x2A: case 0x2B: case 0x2C: case 0x2D: case 0x2E: case 0x2F: add(m_r[op & 7], 0); break;
        case 0x34: add(FETCH(), (psw & kCY) ? 1 : 0); break;                       // ADDC
        case 0x35: add(readDirect(FETCH()), (psw & kCY) ? 1 : 0); break;
        case 0x36: case 0x37: add(m_iram[m_r[op & 1]], (psw & kCY) ? 1 : 0); break;
        case 0x38: case 0x39: case 0x3A: case 0x3B: case 0x3C: case 0x3D: case 0x3E: case 0x3F: add(m_r[op & 7], (psw & kCY) ? 1 : 0); break;
        // SUBB always takes the borrow into account, so firmware must clear the carry first for a
        // plain subtraction.
        case 0x94: subb(FETCH()); break;                                            // SUBB
        case 0x95: subb(readDirect(FETCH())); break;
        case 0x96: case 0x97: subb(m_iram[m_r[op & 1]]); break;
        case 0x98: case 0x99: case 0x9A: case 0x9B: case 0x9C: case 0x9D: case 0x9E: case 0x9F: subb(m_r[op & 7]); break;

        // ORL / ANL / XRL: x2 direct,A  x3 direct,#data  x4 A,#data  x5 A,direct  x6-7 A,@Ri  x8-F A,Rn
#define LOGIC_GROUP(base, OPER)                                                                        \
    case base + 0x2: { uint8_t a = FETCH(); writeDirect(a, uint8_t(readDirectRmw(a) OPER acc)); break; } \
    case base + 0x3: { uint8_t a = FETCH(); uint8_t d = FETCH(); writeDirect(a, uint8_t(readDirectRmw(a) OPER d)); break; } \
    case base + 0x4: acc = uint8_t(acc OPER FETCH()); break;                                           \
    case base + 0x5: acc = uint8_t(acc OPER readDirect(FETCH())); break;                               \
    case base + 0x6: case base + 0x7: acc = uint8_t(acc OPER m_iram[m_r[op & 1]]); break;              \
    case base + 0x8: case base + 0x9: case base + 0xA: case base + 0xB: case base + 0xC: case base + 0xD: \
    case base + 0xE: case base + 0xF: acc = uint8_t(acc OPER m_r[op & 7]); break;
        // Each use supplies cases base + 0x2 to base + 0xF. A direct destination passes through
        // writeDirect(), so an ORL on PSW also switches the register bank.
        LOGIC_GROUP(0x40, |)
        LOGIC_GROUP(0x50, &)
        LOGIC_GROUP(0x60, ^)
#undef LOGIC_GROUP

        case 0x72: { bool b = readBit(FETCH()); if (b) psw |= kCY; break; }        // ORL C,bit
        case 0xA0: { bool b = readBit(FETCH()); if (!b) psw |= kCY; break; }       // ORL C,/bit
        case 0x82: { bool b = readBit(FETCH()); if (!b) psw &= ~kCY; break; }      // ANL C,bit
        case 0xB0: { bool b = readBit(FETCH()); if (b) psw &= ~kCY; break; }       // ANL C,/bit
        // The bit is read before the carry is replaced, so copying a PSW bit sees the old flags.
        case 0xA2: { bool b = readBit(FETCH()); psw = uint8_t((psw & ~kCY) | (b ? kCY : 0)); break; } // MOV C,bit
        case 0x92: writeBit(FETCH(), (psw & kCY) != 0); break;                     // MOV bit,C
        case 0xB2: { uint8_t bit = FETCH(); writeBit(bit, !readBit(bit)); break; } // CPL bit
        case 0xB3: psw ^= kCY; break;                                               // CPL C
        case 0xC2: writeBit(FETCH(), false); break;                                 // CLR bit
        case 0xC3: psw &= ~kCY; break;                                              // CLR C
        case 0xD2: writeBit(FETCH(), true); break;                                  // SETB bit
        case 0xD3: psw |= kCY; break;                                               // SETB C

        case 0x74: acc = FETCH(); break;                                            // MOV A,#data
        // Storing the address first fixes the fetch order; with two FETCH() calls as arguments,
        // C++ would not guarantee which operand byte is read first.
        case 0x75: { uint8_t a = FETCH(); writeDirect(a, FETCH()); break; }         // MOV direct,#data
        case 0x76: case 0x77: m_iram[m_r[op & 1]] = FETCH(); break;                 // MOV @Ri,#data
        case 0x78: case 0x79: case 0x7A: case 0x7B: case 0x7C: case 0x7D: case 0x7E: case 0x7F: m_r[op & 7] = FETCH(); break;
        // The source address comes before the destination in the code bytes, the reverse of the
        // assembler notation.
        case 0x85: { uint8_t src = FETCH(); uint8_t dst = FETCH(); writeDirect(dst, readDirect(src)); break; } // MOV dir,dir
        case 0x86: case 0x87: { uint8_t a = FETCH(); writeDirect(a, m_iram[m_r[op & 1]]); break; }  // MOV direct,@Ri
        case 0x88: case 0x89: case 0x8A: case 0x8B: case 0x8C: case 0x8D: case 0x8E: case 0x8F: { // MOV direct,Rn
            uint8_t a = FETCH();
            writeDirect(a, m_r[op & 7]);
            break;
        }
        case 0x90: { uint8_t hi = FETCH(); uint8_t lo = FETCH(); DPTR_HI = hi; DPTR_LO = lo; break; } // MOV DPTR,#
        // The carry runs into the high byte when the low one wraps: 0x12FF becomes 0x1300. The
        // pointer selected by DPS is the one that moves.
        case 0xA3: if (++DPTR_LO == 0) ++DPTR_HI; break;                            // INC DPTR
        case 0xA6: case 0xA7: m_iram[m_r[op & 1]] = readDirect(FETCH()); break;     // MOV @Ri,direct
        case 0xA8: case 0xA9: case 0xAA: case 0xAB: case 0xAC: case 0xAD: case 0xAE: case 0xAF: { // MOV Rn,direct
            uint8_t v = readDirect(FETCH());
            m_r[op & 7] = v;
            break;
        }
        case 0xE5: acc = readDirect(FETCH()); break;                                // MOV A,direct
        case 0xE6: case 0xE7: acc = m_iram[m_r[op & 1]]; break;                     // MOV A,@Ri
        case 0xE8: case 0xE9: case 0xEA: case 0xEB: case 0xEC: case 0xED: case 0xEE: case 0xEF: acc = m_r[op & 7]; break;
        case 0xF5: writeDirect(FETCH(), acc); break;                                // MOV direct,A
        case 0xF6: case 0xF7: m_iram[m_r[op & 1]] = acc; break;                     // MOV @Ri,A
        case 0xF8: case 0xF9: case 0xFA: case 0xFB: case 0xFC: case 0xFD: case 0xFE: case 0xFF: m_r[op & 7] = acc; break;

        // The PC already points past this one-byte opcode, so A = 0 reads the byte right after it.
        case 0x83: acc = codeByte(uint16_t(m_pc + acc)); break;                     // MOVC A,@A+PC
        case 0x93: acc = codeByte(uint16_t(DPTR() + acc)); break;                   // MOVC A,@A+DPTR
        case 0xE0: acc = xread(DPTR()); break;                                      // MOVX A,@DPTR
        // MPAGE supplies the upper address byte: 0xE6 with 0x7B in the register addresses 0xE67B.
        // The access has the same side effects as one through DPTR.
        case 0xE2: case 0xE3: acc = xread(uint16_t((m_sfr[kSfrMPAGE & 0x7F] << 8) | m_r[op & 1])); break; // MOVX A,@Ri
        case 0xF0: xwrite(DPTR(), acc); break;                                      // MOVX @DPTR,A
        case 0xF2: case 0xF3: xwrite(uint16_t((m_sfr[kSfrMPAGE & 0x7F] << 8) | m_r[op & 1]), acc); break; // MOVX @Ri,A

        case 0x84: { // DIV AB
            uint8_t b = m_sfr[kB];
            psw &= ~(kCY | kOV);
            // Division by zero sets the overflow flag and leaves A and B as they were; carry is
            // clear in both cases.
            if (b == 0) {
                psw |= kOV;
            } else {
                // The quotient waits in a local because the remainder still needs the old A. 0xFB
                // / 0x12 gives A = 0x0D and B = 0x11.
                uint8_t q = uint8_t(acc / b);
                m_sfr[kB] = uint8_t(acc % b);
                acc = q;
            }
            break;
        }
        case 0xA4: { // MUL AB
            // The full product is formed before A and B are overwritten. 0x50 * 0xA0 = 0x3200
            // leaves A = 0x00, B = 0x32 and sets overflow, which here means that B is not zero.
            unsigned p = unsigned(acc) * m_sfr[kB];
            psw = uint8_t((psw & ~(kCY | kOV)) | (p > 0xFF ? kOV : 0));
            acc = uint8_t(p);
            m_sfr[kB] = uint8_t(p >> 8);
            break;
        }
        case 0xD4: { // DA A
            unsigned v = acc;
            bool cy = (psw & kCY) != 0;
            // Corrects a BCD sum: 0x38 + 0x45 leaves 0x7D, whose low digit is above 9, and adding
            // 6 gives 0x83.
            if ((v & 0x0F) > 9 || (psw & kAC))
                v += 0x06;
            if (v > 0xFF)
                cy = true;
            // Looks at the value after the low-digit correction, since that can push the high
            // digit over 9: 0x9A becomes 0xA0, then 0x100, giving A = 0x00 with carry.
            if ((v & 0xF0) > 0x90 || cy) {
                v += 0x60;
                cy = cy || v > 0xFF;
            }
            acc = uint8_t(v);
            // Carry is set but not cleared here, so one left by the preceding addition survives as
            // the hundreds digit.
            if (cy)
                psw |= kCY;
            break;
        }

        case 0xB4: cjne(acc, FETCH()); break;                                       // CJNE A,#data,rel
        case 0xB5: cjne(acc, readDirect(FETCH())); break;                           // CJNE A,direct,rel
        // The data byte is put in a local first, so that cjne() finds the offset as the next code
        // byte.
        case 0xB6: case 0xB7: { uint8_t d = FETCH(); cjne(m_iram[m_r[op & 1]], d); break; } // CJNE @Ri,#data,rel
        case 0xB8: case 0xB9: case 0xBA: case 0xBB: case 0xBC: case 0xBD: case 0xBE: case 0xBF: { // CJNE Rn,#data,rel
            uint8_t d = FETCH();
            cjne(m_r[op & 7], d);
            break;
        }
        case 0xD5: { // DJNZ direct,rel
            uint8_t a = FETCH();
            uint8_t rel = FETCH();
            // A count of 0 wraps to 0xFF and is not zero, so a loop started at 0 runs 256 times.
            // The flags are not touched.
            uint8_t v = uint8_t(readDirectRmw(a) - 1);
            writeDirect(a, v);
            if (v != 0)
                REL(rel);
            break;
        }
        case 0xD8: case 0xD9: case 0xDA: case 0xDB: case 0xDC: case 0xDD: case 0xDE: case 0xDF: { // DJNZ Rn,rel
            uint8_t rel = FETCH();
            if (--m_r[op & 7] != 0)
                REL(rel);
            break;
        }

        case 0xC0: { // PUSH direct: SP moves first, so PUSH SP stores the incremented value
            uint8_t a = FETCH();
            uint8_t& sp = m_sfr[kSfrSP & 0x7F];
            ++sp;
            // The 8-bit stack pointer wraps from 0xFF to 0x00, which keeps the index inside the
            // 256 bytes of m_iram.
            m_iram[sp] = readDirect(a);
            break;
        }
        // pop() has finished changing SP before the write takes place, so POP SP leaves the popped
        // value in SP.
        case 0xD0: { uint8_t a = FETCH(); writeDirect(a, pop()); break; }           // POP direct
        case 0xC4: acc = uint8_t((acc << 4) | (acc >> 4)); break;                   // SWAP A
        // The old operand is kept until A has been stored, or the exchange would lose it.
        case 0xC5: { uint8_t a = FETCH(); uint8_t v = readDirect(a); writeDirect(a, acc); acc = v; break; } // XCH A,direct
        case 0xC6: case 0xC7: { uint8_t& m = m_iram[m_r[op & 1]]; uint8_t v = m; m = acc; acc = v; break; } // XCH A,@Ri
        case 0xC8: case 0xC9: case 0xCA: case 0xCB: case 0xCC: case 0xCD: case 0xCE: case 0xCF: { // XCH A,Rn
            uint8_t v = m_r[op & 7];
            m_r[op & 7] = acc;
            acc = v;
            break;
        }
        case 0xD6: case 0xD7: { // XCHD A,@Ri
            uint8_t& m = m_iram[m_r[op & 1]];
            uint8_t v = m;
            // Only the low digits change places: A = 0x36 and memory 0x75 become 0x35 and 0x76.
            m = uint8_t((m & 0xF0) | (acc & 0x0F));
            acc = uint8_t((acc & 0xF0) | (v & 0x0F));
            break;
        }
        case 0xE4: acc = 0; break;                                                  // CLR A
        case 0xF4: acc = uint8_t(~acc); break;                                      // CPL A
        }
    }
#undef FETCH
#undef REL
#undef DPTR_LO
#undef DPTR_HI
#undef DPTR
}

} // namespace corvane::sim
