// The 8051 core against an independent simulator (s51 of sdcc-ucsim): random straight-line programs
// with forward branches, run on both, must leave the same internal RAM and core registers.

#include "tests/sim/fx2/Fx2TestSupport.h"

#include "platform/base/Cfmt.h"
#include "platform/base/AtomicFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace corvane::sim::test {
namespace {

enum Operand { kDirect, kImm, kBit, kRel };

struct Form {
    uint8_t opcode;
    std::vector<Operand> operands;
};

// Direct addresses both cores treat alike: internal RAM and the core SFRs (no ports, timers or the
// FX2's own registers). Bits likewise: the bit-addressable RAM and ACC, B and PSW.
uint8_t randomDirect(std::mt19937& rng)
{
    static const uint8_t kSfrs[] = {kSfrACC, kSfrB, kSfrPSW, kSfrSP, kSfrDPL, kSfrDPH};
    if (rng() % 4 == 0)
        return kSfrs[rng() % std::size(kSfrs)];
    return uint8_t(rng() % 0x80);
}

uint8_t randomBit(std::mt19937& rng)
{
    static const uint8_t kBases[] = {0xE0, 0xF0, 0xD0};
    if (rng() % 3 == 0) {
        // s51 keeps the register bank when a bit instruction changes RS0/RS1 (PSW.3/.4).
        const uint8_t bit = uint8_t(kBases[rng() % 3] + rng() % 8);
        return bit == 0xD3 || bit == 0xD4 ? 0xD5 : bit;
    }
    return uint8_t(rng() % 0x80);
}

std::vector<Form> instructionForms()
{
    std::vector<Form> forms;
    auto add = [&](uint8_t op, std::vector<Operand> ops = {}) { forms.push_back({op, std::move(ops)}); };
    auto group = [&](uint8_t base, bool withImm) { // op A,#imm / A,direct / A,@Ri / A,Rn
        if (withImm)
            add(base, {kImm});
        add(uint8_t(base + 1), {kDirect});
        for (int r = 2; r < 12; ++r)
            add(uint8_t(base + r));
    };
    for (uint8_t op : {0x00, 0x03, 0x13, 0x23, 0x33, 0x84, 0xA3, 0xA4, 0xB3, 0xC3, 0xC4, 0xD3, 0xD4, 0xE4, 0xF4, 0x83, 0x04, 0x14})
        add(op);
    group(0x04, false); // INC
    group(0x14, false); // DEC
    group(0x24, true);  // ADD
    group(0x34, true);  // ADDC
    group(0x94, true);  // SUBB
    for (uint8_t base : {0x40, 0x50, 0x60}) { // ORL, ANL, XRL
        add(uint8_t(base + 2), {kDirect});
        add(uint8_t(base + 3), {kDirect, kImm});
        group(uint8_t(base + 4), true);
    }
    group(0xC4, false); // XCH (C4 itself is SWAP, added above)
    for (uint8_t op : {0x72, 0x82, 0xA0, 0xB0, 0x92, 0xA2, 0xB2, 0xC2, 0xD2})
        add(op, {kBit});
    add(0x74, {kImm});
    add(0x75, {kDirect, kImm});
    for (int r = 0x76; r < 0x80; ++r)
        add(uint8_t(r), {kImm});
    add(0x85, {kDirect, kDirect});
    for (int r = 0x86; r < 0x90; ++r)
        add(uint8_t(r), {kDirect});
    add(0x90, {kImm, kImm});
    for (int r = 0xA6; r < 0xB0; ++r)
        add(uint8_t(r), {kDirect});
    add(0xB4, {kImm, kRel});
    add(0xB5, {kDirect, kRel});
    for (int r = 0xB6; r < 0xC0; ++r)
        add(uint8_t(r), {kImm, kRel});
    add(0xC0, {kDirect});
    add(0xD0, {kDirect});
    add(0xD5, {kDirect, kRel});
    add(0xD6);
    add(0xD7);
    for (int r = 0xD8; r < 0xE0; ++r)
        add(uint8_t(r), {kRel});
    add(0xE5, {kDirect});
    for (int r = 0xE6; r < 0xF0; ++r)
        add(uint8_t(r));
    add(0xF5, {kDirect});
    for (int r = 0xF6; r < 0x100; ++r)
        add(uint8_t(r));
    for (uint8_t op : {0x10, 0x20, 0x30})
        add(op, {kBit, kRel});
    for (uint8_t op : {0x40, 0x50, 0x60, 0x70, 0x80})
        add(op, {kRel});
    add(0x12); // LCALL to the subroutine after the end
    return forms;
}

struct Program {
    std::vector<uint8_t> code;
    uint16_t end; // address of the final SJMP $
};

// Clears the internal RAM, seeds a few registers, then runs `count` random instructions.
Program randomProgram(std::mt19937& rng, int count)
{
    static const std::vector<Form> forms = instructionForms();
    std::vector<uint8_t> code = {0x78, 0x00, 0x76, 0x00, 0xD8, 0xFC}; // MOV R0,#0; MOV @R0,#0; DJNZ R0,-4
    for (uint8_t a : {kSfrSP, kSfrACC, kSfrB, kSfrDPL, kSfrDPH})
        code.insert(code.end(), {0x75, a, uint8_t(a == kSfrSP ? 0x30 + rng() % 0x50 : rng())});
    for (int i = 0; i < 8; ++i)
        code.insert(code.end(), {0x75, uint8_t(rng() % 0x80), uint8_t(rng())});

    struct Pending {
        size_t relAt, nextAddress, instruction;
    };
    std::vector<size_t> starts;
    std::vector<Pending> jumps;
    std::vector<size_t> calls;
    for (int i = 0; i < count; ++i) {
        const Form& f = forms[rng() % forms.size()];
        starts.push_back(code.size());
        code.push_back(f.opcode);
        if (f.opcode == 0x12) {
            calls.push_back(code.size());
            code.insert(code.end(), {0, 0});
        }
        std::vector<uint8_t> bytes;
        for (Operand o : f.operands) {
            switch (o) {
            case kDirect: bytes.push_back(randomDirect(rng)); break;
            case kImm: bytes.push_back(uint8_t(rng())); break;
            case kBit: bytes.push_back(randomBit(rng)); break;
            case kRel:
                jumps.push_back({code.size() + bytes.size(), 0, size_t(i)});
                bytes.push_back(0);
                break;
            }
        }
        if (f.opcode == 0x85) // MOV direct,direct: the source byte comes first
            std::swap(bytes[0], bytes[1]);
        code.insert(code.end(), bytes.begin(), bytes.end());
        for (Pending& p : jumps)
            if (p.instruction == size_t(i))
                p.nextAddress = code.size();
    }
    const uint16_t end = uint16_t(code.size());
    starts.push_back(end);
    code.insert(code.end(), {0x80, 0xFE});
    const uint16_t sub = uint16_t(code.size());
    code.insert(code.end(), {0x04, 0x22}); // INC A; RET
    for (size_t at : calls) {
        code[at] = uint8_t(sub >> 8);
        code[at + 1] = uint8_t(sub);
    }
    for (const Pending& p : jumps) { // forward, to one of the next few instruction starts
        const size_t first = p.instruction + 1;
        const size_t target = std::min(first + rng() % 6, starts.size() - 1);
        code[p.relAt] = uint8_t(starts[target] - p.nextAddress);
    }
    code.resize(code.size() + 256, 0x00); // MOVC A,@A+PC reads defined bytes
    return {code, end};
}

std::string intelHex(const std::vector<uint8_t>& code)
{
    std::string out;
    for (size_t at = 0; at < code.size(); at += 16) {
        const size_t n = std::min<size_t>(16, code.size() - at);
        unsigned sum = unsigned(n) + unsigned(at >> 8) + unsigned(at & 0xFF);
        out += cfmt(":%02X%04X00", unsigned(n), unsigned(at));
        for (size_t i = 0; i < n; ++i) {
            out += cfmt("%02X", code[at + i]);
            sum += code[at + i];
        }
        out += cfmt("%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
    }
    return out + ":00000001FF\n";
}

struct CoreState {
    uint8_t iram[256] = {};
    uint8_t sfr[128] = {};
};

bool runReference(const std::string& dir, const Program& p, CoreState& state, std::string& error)
{
    const std::string hex = dir + "/program.hex", commands = dir + "/commands";
    if (!writeFileAtomically(hex, intelHex(p.code)) ||
        !writeFileAtomically(commands, cfmt("set error stack off\nbreak 0x%04x\nrun\ndump /h iram 0 0xff 16\ndump /h sfr 0x80 0xff 16\nquit\n", p.end))) {
        error = "cannot write the program";
        return false;
    }
    FILE* pipe = ::popen(("s51 -t 8052 -b " + hex + " < " + commands + " 2>/dev/null").c_str(), "r");
    if (!pipe) {
        error = "cannot start s51";
        return false;
    }
    std::string output;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe))
        output += buffer;
    ::pclose(pipe);
    // Rows "0xNN b0 b1 ... b15 text": the first sixteen are the RAM, the next eight the SFRs.
    std::istringstream lines(output);
    std::string line;
    int rows = 0;
    while (std::getline(lines, line) && rows < 24) {
        unsigned address = 0, b[16];
        int used = 0;
        if (std::sscanf(line.c_str(), "0x%x %n", &address, &used) != 1 || line.size() < 5 + 16 * 3 || line[4] != ' ')
            continue;
        const char* at = line.c_str() + used;
        bool ok = true;
        for (unsigned& v : b) {
            int n = 0;
            ok = ok && std::sscanf(at, "%2x%n", &v, &n) == 1;
            at += n + 1;
        }
        if (!ok || address != (rows < 16 ? rows * 16u : 0x80u + (rows - 16) * 16u))
            continue;
        for (int i = 0; i < 16; ++i)
            (rows < 16 ? state.iram[address + i] : state.sfr[address - 0x80 + i]) = uint8_t(b[i]);
        ++rows;
    }
    if (rows != 24 || output.find(cfmt("Stop at 0x%06x", p.end)) == std::string::npos) {
        error = "s51 did not reach the end:\n" + output;
        return false;
    }
    return true;
}

TEST(Fx2Cpu, AgreesWithIndependentSimulatorOnRandomPrograms)
{
    if (std::system("command -v s51 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "s51 (sdcc-ucsim) is not installed";
    const std::string dir = (std::filesystem::temp_directory_path() / cfmt("ucsim-%d", int(::getpid()))).string();
    std::filesystem::create_directories(dir);
    std::mt19937 rng(24);
    int compared = 0;
    for (int n = 0; n < 600 && !HasFailure(); ++n) {
        const Program p = randomProgram(rng, 40);
        CoreState ref;
        std::string error;
        ASSERT_TRUE(runReference(dir, p, ref, error)) << error;

        Snippet s(p.code);
        ASSERT_TRUE(s.runTo(p.end, 20000)) << "program " << n;
        std::string diff;
        for (int a = 0; a < 256; ++a)
            if (s.m.cpu.iram(uint8_t(a)) != ref.iram[a])
                diff += cfmt(" iram[%02X] %02X/%02X", a, s.m.cpu.iram(uint8_t(a)), ref.iram[a]);
        // s51 keeps a parity bit written to PSW; the core derives P from A at all times, as the chip does.
        ref.sfr[kSfrPSW - 0x80] = uint8_t((ref.sfr[kSfrPSW - 0x80] & 0xFE) | (std::popcount(unsigned(ref.sfr[kSfrACC - 0x80])) & 1));
        for (uint8_t a : {kSfrACC, kSfrB, kSfrPSW, kSfrSP, kSfrDPL, kSfrDPH})
            if (s.m.cpu.readSfr(a) != ref.sfr[a - 0x80])
                diff += cfmt(" sfr[%02X] %02X/%02X", a, s.m.cpu.readSfr(a), ref.sfr[a - 0x80]);
        EXPECT_TRUE(diff.empty()) << "program " << n << " (ours/s51):" << diff << "\n" << intelHex(p.code);
        ++compared;
    }
    std::filesystem::remove_all(dir);
    EXPECT_EQ(compared, 600);
}

} // namespace
} // namespace corvane::sim::test
