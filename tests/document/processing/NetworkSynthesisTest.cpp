/*
 * Designs matching networks with SynthesizeNetwork and checks them by simulating the result. A
 * test fills the entries through parameters(), lets the synthesis write a ladder of elements, and
 * turns that ladder into a chain matrix with the simulation's slot code, from which the input
 * impedance or the S-parameters follow. Other tests compare one design with its closed form, check
 * the refusals, and run ladders through ngspice when it is installed. The synthesis can change the
 * entries too: a type 0 design writes the Q it arrived at back into MatchQ.
 */
#include "ProcessingFixture.h"

#include "corvane/document/processing/NetworkSynthesis.h"
#include "corvane/document/processing/TraceCalcSlot.h"
#include "corvane/document/processing/TwoPortMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

namespace corvane {
namespace {

constexpr double kTwoPi = 6.283185307179586;
using Elements = std::array<CalcComponent, kLadderPositions>;

// The port impedance the entries ask for, in series form (R + jX, or R parallel to jX).
Complex portImpedance(double R, int kind, double value, int series, double w)
{
    // A zero reactance has to leave before the parallel formula, which would turn R parallel to j0
    // into a short instead of plain R. Otherwise 50 ohms parallel to j50 gives 50 * j50 / (50 +
    // j50) = 25 + j25.
    const double X = PortReactance(kind, value, w);
    if (series || X == 0.0)
        return {R, X};
    const Complex jX(0.0, X);
    return R * jX / (R + jX);
}

// The ladder's chain matrix at f through the simulation's own slot code.
ComplexMatrix2x2 ladderMatrix(const Elements& elements, double f)
{
    // One slot and one frequency are enough: zero steps with start equal to stop describe a single
    // point, so matrix[0] is the ladder at f. The type and elements are in place before
    // InitCalcSlots, and the matrices are built last.
    CalcSlots slots;
    slots[0].type = kSlotLadder;
    slots[0].components = elements;
    SimulationSources sources;
    sources.traceSteps = 0;
    sources.scanStart = sources.scanStop = f;
    InitCalcSlots(slots);
    BuildSectionMatrices(slots, sources);
    return slots[0].section.matrix[0];
}

Complex inputImpedance(const ComplexMatrix2x2& m, Complex load)
{
    // From V1 = A V2 + B I2 and I1 = C V2 + D I2 with V2 = load * I2. The identity matrix returns
    // the load itself.
    return (m.m00 * load + m.m01) / (m.m10 * load + m.m11);
}

// Entries of both ports. The kind decides how the value is read (ohms, a capacitance, an
// inductance), and the series flag picks R + jX over R parallel to jX, as in portImpedance.
struct Match {
    double R1;
    int kind1;
    double value1;
    int series1;
    double R2;
    int kind2;
    double value2;
    int series2;
};

SynthesisParameters parameters(int type, const Match& m, double q, double f)
{
    SynthesisParameters p;
    p.NetworkType = type;
    p.InputResistance = m.R1;
    p.InputReactanceKind = m.kind1;
    p.InputReactanceValue = m.value1;
    p.InputSeries = m.series1;
    p.OutputResistance = m.R2;
    p.OutputReactanceKind = m.kind2;
    p.OutputReactanceValue = m.value2;
    p.OutputSeries = m.series2;
    p.MatchQ = q;
    p.SynthesisFrequency = f;
    return p;
}

// Every type, for resistive and reactive ports in both directions of transformation: Port 2 loaded
// by the conjugate of the output impedance, Port 1 presents the input impedance.
TEST(NetworkSynthesis, EveryTypePresentsTheInputImpedance)
{
    // The first three rows are resistive, stepping down and up. The last three give inductive,
    // capacitive and plain-ohm ports, with L and C each appearing once in series and once in
    // parallel form. R1 and R2 differ in each row because the two-section type refuses equal
    // resistances.
    const Match matches[] = {
        {50, kReactanceNone, 0, 0, 12.5, kReactanceNone, 0, 0},
        {12.5, kReactanceNone, 0, 0, 50, kReactanceNone, 0, 0},
        {50, kReactanceNone, 0, 0, 300, kReactanceNone, 0, 0},
        {50, kReactanceInductive, 0.2, 1, 10, kReactanceCapacitive, 100, 0},
        {10, kReactanceOhms, -15, 0, 75, kReactanceOhms, 30, 1},
        {200, kReactanceCapacitive, 50, 1, 50, kReactanceInductive, 1.5, 0},
    };
    const double f = 7.1e6, w = kTwoPi * f;
    for (int type = 0; type < kSynthesisTypeCount; ++type) {
        for (const Match& m : matches) {
            for (const double q : {0.0, 4.0, 9.0}) {
                // Both sides must agree for a run: type 2 is tried with Q 0 alone, type 7 with 4
                // and 9.
                if ((type < 6) != (q == 0.0))
                    continue;   // Q is an entry of the PI and T types only
                const std::string what = "type " + std::to_string(type) + " R1 " + std::to_string(m.R1) + " R2 " +
                                         std::to_string(m.R2) + " Q " + std::to_string(q);
                // Built inside the innermost loop because the synthesis may overwrite MatchQ,
                // which would leak one design's Q into the next.
                SynthesisParameters p = parameters(type, m, q, f);
                Elements elements{};
                const SynthesisResult r = SynthesizeNetwork(p, elements);
                ASSERT_TRUE(r.ok) << what << " message " << r.messageId;
                const Complex z1 = portImpedance(m.R1, m.kind1, m.value1, m.series1, w);
                const Complex z2 = portImpedance(m.R2, m.kind2, m.value2, m.series2, w);
                const Complex zin = inputImpedance(ladderMatrix(elements, f), std::conj(z2));
                // The error is taken relative to |z1|, so the limit means the same for a 10-ohm
                // port as for one of several hundred ohms.
                EXPECT_NEAR(std::abs(zin - z1) / std::abs(z1), 0.0, 1e-9) << what << " presents " << zin;
            }
        }
    }
}

TEST(NetworkSynthesis, LowPassLValuesAndOrientation)
{
    // Q = sqrt(50 / 12.5 - 1) = sqrt(3). The shunt capacitor sits across the larger resistance
    // with a reactance of 50 / Q = 28.9 ohms, 551.3 pF at 10 MHz. The series inductor has Q * 12.5
    // = 21.7 ohms, or 0.3446 uH.
    const Match m{50, kReactanceNone, 0, 0, 12.5, kReactanceNone, 0, 0};
    SynthesisParameters p = parameters(0, m, 0.0, 10e6);
    Elements elements{};
    ASSERT_TRUE(SynthesizeNetwork(p, elements).ok);
    const double w = kTwoPi * 10e6;
    EXPECT_NEAR(p.MatchQ, std::sqrt(3.0), 1e-12);
    // Even positions are shunt elements and odd ones series elements, so 2 then 3 reads: capacitor
    // across Port 1, then inductor towards Port 2.
    EXPECT_EQ(elements[2].kind, kComponentCapacitor);
    EXPECT_NEAR(elements[2].value, std::sqrt(3.0) / (w * 50) * 1e12, 1e-9);
    EXPECT_EQ(elements[3].kind, kComponentInductor);
    EXPECT_NEAR(elements[3].value, std::sqrt(3.0) * 12.5 / w * 1e6, 1e-12);
    EXPECT_EQ(elements[1].kind, 0);

    // With the resistances exchanged the inductor must move to the Port 1 side of the capacitor,
    // from position 3 to 1. The same array is passed again, so the last check also shows that the
    // old inductor at 3 is cleared.
    std::swap(p.InputResistance, p.OutputResistance);
    ASSERT_TRUE(SynthesizeNetwork(p, elements).ok);
    EXPECT_EQ(elements[1].kind, kComponentInductor);
    EXPECT_EQ(elements[2].kind, kComponentCapacitor);
    EXPECT_EQ(elements[3].kind, 0);
}

// Designs that cannot be made are refused and change neither the elements nor the entries.
TEST(NetworkSynthesis, RefusalsChangeNothing)
{
    const Match equal{50, kReactanceNone, 0, 0, 50, kReactanceNone, 0, 0};
    // The ratio 50 / 12.5 = 4 needs a Q of at least sqrt(3) = 1.732, which is why the PI row below
    // with 1.5 is refused.
    const Match wide{50, kReactanceNone, 0, 0, 12.5, kReactanceNone, 0, 0};
    // Types 10 and -1 lie just outside the valid 0 to 9 and have a message of their own. The 0 pF
    // port is a series capacitor whose reactance 1 / (w C) has no finite value.
    struct Case {
        const char* name;
        SynthesisParameters p;
        int message;
    } cases[] = {
        {"two-section, equal R", parameters(3, equal, 0.0, 1e6), kMsgNoMatchPossible},
        {"PI, Q below the ratio", parameters(6, wide, 1.5, 1e6), kMsgNoMatchPossible},
        {"T, negative Q", parameters(9, equal, -1.0, 1e6), kMsgNoMatchPossible},
        {"type 10", parameters(10, wide, 0.0, 1e6), kMsgUnknownNetworkType},
        {"type -1", parameters(-1, wide, 0.0, 1e6), kMsgUnknownNetworkType},
        {"zero input R", parameters(0, {0, kReactanceNone, 0, 0, 50, kReactanceNone, 0, 0}, 0.0, 1e6), kMsgNoMatchPossible},
        {"unset frequency", parameters(1, wide, 0.0, -1.0), kMsgNoMatchPossible},
        {"zero-pF port", parameters(0, {50, kReactanceCapacitive, 0, 1, 10, kReactanceNone, 0, 0}, 0.0, 1e6),
         kMsgNoMatchPossible},
    };
    for (Case& c : cases) {
        Elements elements{};
        // A marker that no design put there: if a refused call cleared or wrote the array before
        // giving up, this resistor would be gone.
        elements[4] = {kComponentResistor, 33.0};
        const double q = c.p.MatchQ;
        const SynthesisResult r = SynthesizeNetwork(c.p, elements);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.messageId, c.message) << c.name;
        EXPECT_EQ(elements[4].kind, kComponentResistor) << c.name;
        EXPECT_EQ(c.p.MatchQ, q) << c.name;
    }
}

// With Q 0 and equal resistances every PI and T type is a through connection.
TEST(NetworkSynthesis, ZeroQEqualResistancesIsAThrough)
{
    // A ratio of 1 puts the lowest possible Q at sqrt(1 - 1) = 0, so Q 0 is accepted here.
    const Match equal{50, kReactanceNone, 0, 0, 50, kReactanceNone, 0, 0};
    for (int type = 6; type <= 9; ++type) {
        SynthesisParameters p = parameters(type, equal, 0.0, 1e6);
        Elements elements{};
        ASSERT_TRUE(SynthesizeNetwork(p, elements).ok) << type;
        // S21 is compared as a complex number, so a phase shift would fail as well as a loss.
        const SParams s = AbcdToSParams(ladderMatrix(elements, 1e6), 50.0);
        EXPECT_NEAR(std::abs(s.S21 - 1.0), 0.0, 1e-9) << type;
        EXPECT_NEAR(std::abs(s.S11), 0.0, 1e-9) << type;
    }
}

// The ladder as a netlist from node p1 to node p2.
std::string netlist(const Elements& elements)
{
    // The node name starts at p1 and moves on with each series element. A capacitor at position 2
    // and an inductor at 3 become C3 from p1 to ground and L4 from p1 to n4.
    std::string text, node = "p1";
    for (int k = 0; k < kLadderPositions - 1; ++k) {
        const CalcComponent& c = elements[size_t(k)];
        if (c.kind < kComponentResistor || c.kind > kComponentCapacitor)
            continue;
        const bool shunt = k % 2 == 0;
        const std::string to = shunt ? "0" : "n" + std::to_string(k + 1);
        const char* letter = c.kind == kComponentResistor ? "R" : c.kind == kComponentInductor ? "L" : "C";
        const char* unit = c.kind == kComponentResistor ? "" : c.kind == kComponentInductor ? "u" : "p";
        text += std::string(letter) + std::to_string(k + 1) + " " + node + " " + to + " " + std::to_string(c.value) + unit + "\n";
        if (!shunt)
            node = to;
    }
    // A 0 V source acts as a wire from the last node to p2, so the load lines can name p2 however
    // many series elements came before, even none.
    return text + "VX " + node + " p2 0\n";
}

// Driven through R1 from 2 V and loaded by R2 (plus a series element for a reactive output), a
// matched Port 1 sits at 1 V, in phase.
TEST(NetworkSynthesis, RepairedTypesAgreeWithNgspice)
{
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice not installed";
    struct Case {
        int type;
        Match m;
        double q;
        const char* load;   // Port 2 to ground: the conjugate of the output impedance
    } cases[] = {
        {7, {50, kReactanceNone, 0, 0, 12.5, kReactanceNone, 0, 0}, 3.0, "RL p2 0 12.5\n"},
        {8, {12.5, kReactanceNone, 0, 0, 50, kReactanceNone, 0, 0}, 3.0, "RL p2 0 50\n"},
        {9, {50, kReactanceNone, 0, 0, 200, kReactanceNone, 0, 0}, 2.5, "RL p2 0 200\n"},
        // Output 200 - j 100 ohms at 10 MHz asks for a load of 200 + j 100: 1.591549 uH in series.
        {9, {50, kReactanceNone, 0, 0, 200, kReactanceOhms, -100, 1}, 2.5, "RL p2 nl 200\nLL nl 0 1.5915494u\n"},
    };
    std::string dir = ::testing::TempDir();
    // TempDir may end in a slash. The size test keeps a bare "/" from being emptied.
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    for (const Case& c : cases) {
        SynthesisParameters p = parameters(c.type, c.m, c.q, 10e6);
        Elements elements{};
        ASSERT_TRUE(SynthesizeNetwork(p, elements).ok) << c.type;
        const std::string cir = dir + "/match.cir", out = dir + "/match.out";
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the netlist before ngspice reads it.
        std::ofstream(cir) << "match\nV1 in 0 AC 2\nRS in p1 " << c.m.R1 << "\n" << netlist(elements) << c.load
                           << ".control\nac lin 1 10meg 10meg\nwrdata " << out << " v(p1)\n.endc\n.end\n";
        // An output left by the previous case would otherwise be read as this one's result if
        // ngspice failed. The return code is ignored because the read below decides.
        std::remove(out.c_str());
        [[maybe_unused]] int rc = std::system(("ngspice -b " + cir + " >/dev/null 2>&1").c_str());
        std::ifstream in(out);
        double f, re, im;
        ASSERT_TRUE(in >> f >> re >> im) << "ngspice wrote no " << out;
        // std::to_string keeps six decimals, so an inductor of 0.3 uH may be off by nearly 2 parts
        // in a million. The limit of 1e-5 leaves room for that.
        EXPECT_NEAR(re, 1.0, 1e-5) << "type " << c.type << "\n" << netlist(elements);
        EXPECT_NEAR(im, 0.0, 1e-5) << "type " << c.type;
    }
}

} // namespace
} // namespace corvane
