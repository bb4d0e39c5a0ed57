/*
 * Checks the calc-slot simulation against values from circuit theory, from a second computation
 * and from ngspice. A test fills slots and sources, then run() turns them into section matrices,
 * and these into S-parameters in dest and derived quantities in the display bank. Settings must be
 * in place before run(), since the matrices are built from them. One test calls the matrix builder
 * directly, to see what a failed build leaves behind.
 */
#include "ProcessingFixture.h"

#include "corvane/document/processing/TraceCalcSlot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace corvane {
namespace {

using testing::DisplayBank;

// Holds what one simulation reads and writes. A sweep of n steps has n + 1 points: 10 steps fill
// indexes 0 to 10, and 0 steps give a single point.
struct Simulation {
    explicit Simulation(int steps, double start, double stop)
    {
        sources.traceSteps = steps;
        sources.scanStart = start;
        sources.scanStop = stop;
    }
    // Positions count from 1, the component array from 0. In the netlists below, positions 1, 3, 5
    // and 7 are shunt parts to ground, 2, 4 and 6 are series parts, and 8 bridges the two ports. A
    // position left out acts as if no part were there.
    void ladder(const std::vector<std::pair<int, CalcComponent>>& parts)
    {
        slots[0].type = kSlotLadder;
        for (const auto& [position, part] : parts)
            slots[0].components[static_cast<size_t>(position - 1)] = part;
    }
    // Returns void because ASSERT_EQ requires it: a failed build leaves here before anything is
    // simulated. Set logarithmic before the call, as it is copied into the sources here.
    void run()
    {
        InitCalcSlots(slots);
        sources.logarithmicScan = logarithmic;
        ASSERT_EQ(BuildSectionMatrices(slots, sources), 0);
        display = std::make_unique<DisplayBank>(sources.traceSteps + 1);
        RunSimulation(slots, sources.traceSteps, dest, sources, 50.0, display->ptrs.data(), 1, context);
    }
    CalcSlots slots;
    SimulationSources sources;
    bool logarithmic = false;
    ScanDataSet dest;
    ProcessingContext context;
    std::unique_ptr<DisplayBank> display;
};

TEST(CalcSlots, SeriesResistorEmptyLadderAndShuntCapacitor)
{
    // A series impedance Z between ports of Z0 gives S11 = Z / (Z + 2 Z0) and S21 = 2 Z0 / (Z + 2
    // Z0). For 50 ohms that is 50 / 150 and 100 / 150, whatever the frequency.
    Simulation series(10, 1e6, 100e6);
    series.ladder({{2, {kComponentResistor, 50.0}}});
    series.run();
    for (int j = 0; j <= 10; ++j) {
        EXPECT_NEAR(std::abs(series.dest.S11[j] - 1.0 / 3.0), 0, 1e-15);
        EXPECT_NEAR(std::abs(series.dest.S22[j] - 1.0 / 3.0), 0, 1e-15);
        EXPECT_NEAR(std::abs(series.dest.S21[j] - 2.0 / 3.0), 0, 1e-15);
        EXPECT_NEAR(std::abs(series.dest.S12[j] - 2.0 / 3.0), 0, 1e-15);
    }
    EXPECT_NEAR(series.display->at(0, 0), 100.0, 1e-12);   // Rs of 50 ohms in series with the 50-ohm load

    Simulation empty(4, 1e6, 5e6);
    empty.ladder({});
    empty.run();
    EXPECT_EQ(empty.dest.S11[2], Complex(0, 0));
    EXPECT_EQ(empty.dest.S21[2], Complex(1, 0));

    Simulation shunt(0, 1e6, 1e6);
    shunt.ladder({{1, {kComponentCapacitor, 1000.0}}});
    shunt.run();
    // Capacitors are given in pF, so the shunt admittance is 2 pi * 1e6 * 1000e-12 = 0.0062832 S.
    // An ideal capacitor has no conductance, hence the exact zero for the real part.
    EXPECT_NEAR(shunt.slots[0].section.matrix[0].m10.imag(), 0.006283185307179587, 1e-15);
    EXPECT_EQ(shunt.slots[0].section.matrix[0].m10.real(), 0.0);
}

TEST(CalcSlots, StoreMismatchEmptiesTheSections)
{
    Simulation sim(3, 1e6, 4e6);
    ScanDataSet scan, store;
    testing::makeSet(scan, 4, 1e6, 4e6);
    testing::makeSet(store, 4, 1e6, 5e6);
    sim.sources.scan = &scan;
    sim.sources.stores[1] = &store;
    sim.slots[0].type = kSlotScan;
    sim.slots[1].type = kSlotStore0 + 1;
    InitCalcSlots(sim.slots);
    EXPECT_EQ(sim.slots[1].storeNumber, 1);
    // Both sets have 4 points from 1 MHz but stop at 4 and 5 MHz, so their points do not share
    // frequencies. The build reports 947 and leaves slot 2 without points. Once the stops agree,
    // the same slots build without another InitCalcSlots.
    EXPECT_EQ(BuildSectionMatrices(sim.slots, sim.sources), 947);
    EXPECT_EQ(sim.slots[2].section.pointCount, 0);
    store.stop = 4e6;
    EXPECT_EQ(BuildSectionMatrices(sim.slots, sim.sources), 0);
    EXPECT_EQ(sim.slots[2].section.pointCount, 4);
}

// Frequency of point j of an n-point plan from start to stop.
double planFrequency(bool logarithmic, int j, int n, double start, double stop)
{
    // For 11 points from 1 to 100 MHz the linear step is 9.9 MHz, while the logarithmic plan
    // multiplies by 100^(1/10), about 1.585, so its first step is 0.585 MHz. n must be at least 2.
    return logarithmic ? start * std::pow(stop / start, double(j) / (n - 1)) : start + (stop - start) * j / (n - 1);
}

// A series 1 uH reads 1 uH at every point, and the group delay follows the plan's own frequencies,
// whether the plan comes from "Logarithmic Scan" or from a logarithmic scan the simulation uses.
TEST(CalcSlots, SimulatedInductanceAndDelayFollowTheLogarithmicPlan)
{
    constexpr int kLs = 12, kGroupDelay = 46;
    for (const bool fromScan : {false, true}) {
        for (const bool logarithmic : {false, true}) {
            const std::string what = std::string(logarithmic ? "log" : "linear") + (fromScan ? ", scan" : ", plan");
            Simulation sim(10, 1e6, 100e6);
            sim.ladder({{2, {kComponentInductor, 1.0}}});
            ScanDataSet scan;   // a through, measured over the same plan
            if (fromScan) {
                testing::makeSet(scan, 11, 1e6, 100e6);
                scan.Allocate(11, true, true, true);
                // sim.logarithmic stays false in this branch, so a logarithmic plan can reach dest
                // only through the scan's own axis flags.
                scan.axisFlags = logarithmic ? kAxisLogarithmic : 0;
                sim.sources.scan = &scan;
                sim.slots[1].type = kSlotScan;
            } else {
                sim.logarithmic = logarithmic;
            }
            sim.context.displaySelection.SetBit(kLs);
            sim.context.displaySelection.SetBit(kGroupDelay);
            sim.run();
            EXPECT_EQ(sim.dest.IsLogarithmic(), logarithmic) << what;
            for (int j = 0; j <= 10; ++j)
                EXPECT_NEAR(sim.display->at(kLs, j), 1.0, 1e-9) << what << " point " << j;
            for (int j = 1; j <= 10; ++j) {
                const double df = planFrequency(logarithmic, j, 11, 1e6, 100e6) -
                                  planFrequency(logarithmic, j - 1, 11, 1e6, 100e6);
                // No unwrapping is needed: S21 = 1 / (1 + jwL / 100) keeps its phase between 0 and
                // -90 degrees, about -81 at 100 MHz. Dividing by 360 df gives seconds, and the
                // factor 1e6 microseconds.
                const double dPhase = (std::arg(sim.dest.S21[j]) - std::arg(sim.dest.S21[j - 1])) * 180.0 / M_PI;
                EXPECT_NEAR(sim.display->at(kGroupDelay, j), -dPhase / (360.0 * df) * 1e6, 1e-12)
                    << what << " point " << j;
            }
        }
    }
}

// Position 8 joins the Port 1 and Port 2 nodes: a chain without series impedance shorts it out, and
// an element of no impedance shorts the chain's series part.
TEST(CalcSlots, BridgeAcrossADirectConnection)
{
    // The second to fourth cases reduce to a 50-ohm shunt: S11 = -50 / (50 + 2 * 50) = -1/3 and
    // S21 = 100 / 150. In the third, two 100-ohm shunts lie in parallel. The last puts 100 ohms
    // across 100 ohms, a 50-ohm series part, so S11 turns positive. None of these results depends
    // on frequency, so one value serves for both plans.
    struct Case {
        const char* name;
        std::vector<std::pair<int, CalcComponent>> parts;
        Complex S11, S21;
    } cases[] = {
        {"bridge alone", {{8, {kComponentResistor, 50.0}}}, 0.0, 1.0},
        {"shunt R bridged", {{1, {kComponentResistor, 50.0}}, {8, {kComponentInductor, 1.0}}}, -1.0 / 3, 2.0 / 3},
        {"shunt-only chain bridged", {{3, {kComponentResistor, 100.0}}, {7, {kComponentResistor, 100.0}},
                                      {8, {kComponentCapacitor, 10.0}}}, -1.0 / 3, 2.0 / 3},
        {"0 ohm bridge over series R and shunt R",
         {{2, {kComponentResistor, 50.0}}, {3, {kComponentResistor, 50.0}}, {8, {kComponentResistor, 0.0}}}, -1.0 / 3, 2.0 / 3},
        {"bridged series R", {{2, {kComponentResistor, 100.0}}, {8, {kComponentResistor, 100.0}}}, 1.0 / 3, 2.0 / 3},
    };
    for (const Case& c : cases) {
        for (const bool logarithmic : {false, true}) {
            Simulation sim(4, 1e6, 100e6);
            sim.logarithmic = logarithmic;
            sim.ladder(c.parts);
            sim.run();
            for (int j = 0; j <= 4; ++j) {
                EXPECT_NEAR(std::abs(sim.dest.S11[j] - c.S11), 0, 1e-12) << c.name << " point " << j;
                EXPECT_NEAR(std::abs(sim.dest.S21[j] - c.S21), 0, 1e-12) << c.name << " point " << j;
            }
        }
    }
}

// Port 1 driven by 2 V through 50 ohms (incident wave 1), port 2 loaded by 50 ohms:
// S11 = V(p1) - 1, S21 = V(p2).
TEST(CalcSlots, LaddersAgreeWithNgspice)
{
    if (std::system("command -v ngspice >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ngspice not installed";
    struct Ladder {
        const char* name;
        std::vector<std::pair<int, CalcComponent>> parts;
        // The same circuit between nodes p1 and p2, with suffixes matching the parts' units of
        // ohms, uH and pF. VX is a zero-volt source that acts as a wire to p2.
        const char* netlist;
        bool logarithmic = false;
    };
    const Ladder ladders[] = {
        {"shunt C", {{1, {kComponentCapacitor, 1000.0}}}, "C1 p1 0 1000p\nVX p1 p2 0\n"},
        {"RLC", {{1, {kComponentCapacitor, 100.0}}, {2, {kComponentInductor, 1.0}}, {3, {kComponentCapacitor, 100.0}},
                 {4, {kComponentResistor, 10.0}}, {5, {kComponentInductor, 0.47}}},
         "C1 p1 0 100p\nL2 p1 n2 1u\nC3 n2 0 100p\nR4 n2 n3 10\nL5 n3 0 0.47u\nVX n3 p2 0\n"},
        {"bridged RLC, log plan",
         {{2, {kComponentResistor, 22.0}}, {3, {kComponentInductor, 0.33}}, {4, {kComponentCapacitor, 220.0}},
          {5, {kComponentResistor, 150.0}}, {6, {kComponentInductor, 0.1}}, {7, {kComponentCapacitor, 47.0}},
          {8, {kComponentCapacitor, 15.0}}},
         "R2 p1 n2 22\nL3 n2 0 0.33u\nC4 n2 n4 220p\nR5 n4 0 150\nL6 n4 n6 0.1u\nC7 n6 0 47p\nVX n6 p2 0\n"
         "C8 p1 p2 15p\n",
         true},
    };
    const int steps = 20;   // 21 points: "ac lin 21", or "ac dec 10" over two decades
    // A folder of this run's own: another run of this test on the machine writes the same names.
    std::string dir = ::testing::TempDir();   // no "//" in the netlist: ngspice reads it as a comment
    while (dir.size() > 1 && dir.back() == '/')
        dir.pop_back();
    dir += "/calcslots-XXXXXX";
    // mkdtemp replaces the X characters in the string itself, so dir names the real folder from
    // here on.
    ASSERT_NE(::mkdtemp(dir.data()), nullptr);
    for (const Ladder& l : ladders) {
        const std::string cir = dir + "/ladder.cir", out = dir + "/ladder.out";
        // The temporary stream is destroyed at the end of the statement, which closes the netlist
        // before ngspice opens it.
        std::ofstream(cir) << "ladder\nV1 in 0 AC 2\nRS in p1 50\n" << l.netlist << "RL p2 0 50\n.control\n"
                           << (l.logarithmic ? "ac dec 10 1meg 100meg" : "ac lin 21 1meg 101meg") << "\nwrdata " << out
                           << " v(p1) v(p2)\n.endc\n.end\n";
        std::remove(out.c_str());
        // ngspice -b exits with 1 when the netlist has no .print line: judge by the data file.
        [[maybe_unused]] int rc = std::system(("ngspice -b " + cir + " >/dev/null 2>&1").c_str());
        Simulation sim(steps, 1e6, l.logarithmic ? 100e6 : 101e6);
        sim.logarithmic = l.logarithmic;
        sim.ladder(l.parts);
        sim.run();
        std::ifstream in(out);
        ASSERT_TRUE(in) << "ngspice wrote no " << out;
        double f, v1r, v1i, f2, v2r, v2i;
        int j = 0;
        // wrdata puts a frequency before the real and imaginary part of each vector, so a row has
        // six numbers and the frequency comes twice.
        while (in >> f >> v1r >> v1i >> f2 >> v2r >> v2i) {
            // Keeps j inside dest, which has steps + 1 points; the count after the loop catches a
            // file that is too short.
            ASSERT_LE(j, steps);
            EXPECT_NEAR(std::abs(sim.dest.S11[j] - Complex(v1r - 1, v1i)), 0, 1e-6) << l.name << " " << f;
            EXPECT_NEAR(std::abs(sim.dest.S21[j] - Complex(v2r, v2i)), 0, 1e-6) << l.name << " " << f;
            ++j;
        }
        EXPECT_EQ(j, steps + 1) << l.name;
        std::remove(cir.c_str());
        std::remove(out.c_str());
    }
    ::rmdir(dir.c_str());
}

} // namespace
} // namespace corvane
