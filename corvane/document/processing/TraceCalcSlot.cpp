/*
 * Computes the S-parameters of a chain of two-port sections from the slots' settings.
 * InitCalcSlots decodes each slot, BuildSectionMatrices then gives the sections a common frequency
 * plan and computes the ladders' chain matrices, and RunSimulation multiplies the sections point
 * by point and hands the result to ProcessPoints. The calls must come in that order, since each
 * reads what the one before left in the slots. Scan and store sections are not computed here:
 * their matrices are read from the source sets.
 */
#include "corvane/document/processing/TraceCalcSlot.h"

#include "corvane/document/processing/TwoPortMath.h"

#include <cmath>

namespace corvane {

namespace {

constexpr double kTwoPi = 6.283185307179586;
// Keeps divisors off zero: a shunt resistor of 0 ohms becomes a huge but finite admittance. Added
// to an ordinary value it is lost in rounding.
constexpr double kTiny = 1e-99;

const ScanDataSet* storeOf(const SimulationSources& sources, int number)
{
    return number >= 0 && number < 4 ? sources.stores[static_cast<size_t>(number)] : nullptr;
}

// The comparison is exact, so even a rounding difference in start or stop counts as a different
// plan.
bool samePlan(const ScanDataSet& a, const ScanDataSet& b)
{
    return a.start == b.start && a.stop == b.stop && a.axisFlags == b.axisFlags && a.validity == b.validity &&
           a.pointCount == b.pointCount;
}

// Element chain matrix at frequency f: entries marked for scaling multiplied or divided by f.
ComplexMatrix2x2 scaled(const ComponentMatrix& c, double f)
{
    // The pointer order matches the scale indices. A series 1 uH coil holds j 6.28e-6 in m01 with
    // scale[1] set, which becomes j 6.28 ohms at 1 MHz.
    ComplexMatrix2x2 e = c.matrix;
    Complex* entries[4] = {&e.m00, &e.m01, &e.m10, &e.m11};
    for (int k = 0; k < 4; ++k) {
        if (c.scale[k])
            *entries[k] *= f;
        if (c.scale[4 + k])
            *entries[k] /= f;
    }
    return e;
}

} // namespace

TraceCalcSlot::TraceCalcSlot()
{
    // A default matrix is the identity, so the zeros have to be set explicitly.
    for (ComponentMatrix& c : componentMatrices)
        ClearComplexMatrix2x2(c.matrix);
    section.label.Reset();
    section.label.x = 5.0;
    section.label.y = 5.0;
    section.label.shown = 0;
    section.label.size = 1;
}

void TraceCalcSlot::CopySettingsFrom(const TraceCalcSlot& other)
{
    type = other.type;
    components = other.components;
    synthesis = other.synthesis;
}

void InitCalcSlots(CalcSlots& slots)
{
    for (TraceCalcSlot& slot : slots) {
        slot.scanSource = slot.type == kSlotScan ? 1 : 0;
        // Type 5, for example, selects store 2. Other slot types also get number 0, so storeSource
        // must be tested before the number is used.
        slot.storeSource = slot.type >= kSlotStore0 && slot.type <= kSlotStore0 + 3 ? 1 : 0;
        slot.storeNumber = slot.storeSource ? slot.type - kSlotStore0 : 0;
        for (int k = 0; k < kLadderPositions; ++k) {
            ComponentMatrix& c = slot.componentMatrices[static_cast<size_t>(k)];
            // Every position is reset first, in slots of any type, so no element from an earlier
            // decoding survives.
            SetIdentityMatrix2x2(c.matrix);
            for (uint8_t& s : c.scale)
                s = 0;
            c.used = 0;
            if (slot.type != kSlotLadder)
                continue;
            const CalcComponent& part = slot.components[static_cast<size_t>(k)];
            // k counts from 0, so position 1 is k = 0 and even k are the shunt positions.
            const bool shunt = k % 2 == 0;   // positions 1, 3, 5, 7
            const double v = part.value;
            // Shunt elements set C (admittance), series elements B (impedance) of the chain matrix.
            switch (part.kind) {
            case kComponentResistor:
                if (shunt)
                    c.matrix.m10 = 1.0 / (v + kTiny);
                else
                    c.matrix.m01 = v;
                break;
            case kComponentInductor:   // 1 / (j w L) shunt, j w L series
                if (shunt) {
                    // 1 / (j w L) equals -j / (w L), hence the minus sign. The frequency is left
                    // out here and divided in later through the flag for m10.
                    c.matrix.m10 = Complex(0.0, -1.0 / ((v + kTiny) * kTwoPi * 1e-6));
                    c.scale[4 + 2] = 1;
                } else {
                    c.matrix.m01 = Complex(0.0, v * kTwoPi * 1e-6);
                    c.scale[1] = 1;
                }
                break;
            case kComponentCapacitor:   // j w C shunt, 1 / (j w C) series
                if (shunt) {
                    c.matrix.m10 = Complex(0.0, v * kTwoPi * 1e-12);
                    c.scale[2] = 1;
                } else {
                    // 100 pF gives about -j 1.59e9 ohms at 1 Hz, which the flag for m01 brings to
                    // -j 1592 ohms at 1 MHz.
                    c.matrix.m01 = Complex(0.0, -1.0 / ((v + kTiny) * kTwoPi * 1e-12));
                    c.scale[4 + 1] = 1;
                }
                break;
            // An unknown or empty kind moves on to the next position, leaving used at 0 so the
            // element is skipped.
            default: continue;
            }
            c.used = 1;
        }
    }
}

int BuildSectionMatrices(CalcSlots& slots, const SimulationSources& sources)
{
    const ScanDataSet* source = nullptr;
    bool anyScan = false;
    for (const TraceCalcSlot& slot : slots)
        anyScan = anyScan || slot.scanSource;
    // The scan takes precedence as the reference plan. Without it the last slot that uses a store
    // decides, and the check below catches stores that differ.
    if (anyScan) {
        source = sources.scan;
    } else {
        for (const TraceCalcSlot& slot : slots)
            if (slot.storeSource)
                source = storeOf(sources, slot.storeNumber);
    }
    // Every store used must match the source set in all of its plan.
    for (const TraceCalcSlot& slot : slots) {
        if (!slot.storeSource)
            continue;
        const ScanDataSet* store = storeOf(sources, slot.storeNumber);
        if (!store || !source || !samePlan(*store, *source)) {
            for (TraceCalcSlot& s : slots) {
                s.section.pointCount = 0;
                s.section.validity = 0;
            }
            return 947;
        }
    }
    for (TraceCalcSlot& slot : slots) {
        ScanDataSet& d = slot.section;
        if (source) {
            d.pointCount = source->pointCount;
            d.start = source->start;
            d.stop = source->stop;
            d.axisFlags = source->axisFlags;
            d.validity = source->validity;
        } else {
            // Steps count intervals, so 200 steps make 201 points.
            d.pointCount = sources.traceSteps + 1;
            d.start = sources.scanStart;
            d.stop = sources.scanStop;
            d.axisFlags = sources.logarithmicScan ? kAxisLogarithmic : 0;
            d.validity = 15;
        }
        if (slot.type != kSlotLadder || d.pointCount <= 0)
            continue;
        // A failed allocation empties this section only; the other slots are still built.
        if (d.matrix.size() < static_cast<size_t>(d.pointCount) && !d.Allocate(d.pointCount, false, false, true)) {
            d.pointCount = 0;
            continue;
        }
        // Logarithms need positive ends, so other plans fall back to equal steps.
        const bool logarithmic = d.IsLogarithmic() && d.start > 0.0 && d.stop > 0.0;
        const int n = d.pointCount;
        const double step = n > 1 ? (d.stop - d.start) / (n - 1) : 0.0;
        // From 1 to 100 MHz with 3 points the ratio is 10, giving 1, 10 and 100 MHz.
        const double ratio =
            logarithmic && n > 1 ? std::pow(10.0, (std::log10(d.stop) - std::log10(d.start)) / (n - 1)) : 1.0;
        // Entries divided by f would be infinite at 0 Hz.
        double f = d.start == 0.0 ? kTiny : d.start;
        for (int j = 0; j < n; ++j) {
            // The product starts from the identity and takes the elements in position order, which
            // matters because matrix products do not commute.
            ComplexMatrix2x2 m;
            for (int k = 0; k < kLadderPositions - 1; ++k) {
                const ComponentMatrix& c = slot.componentMatrices[static_cast<size_t>(k)];
                if (c.used)
                    m = MultiplyMatrix2x2(m, scaled(c, f));
            }
            const ComponentMatrix& bridge = slot.componentMatrices[kLadderPositions - 1];
            if (bridge.used)   // position 8 bridges the whole chain
                m = ParallelAbcd(m, scaled(bridge, f));
            d.matrix[static_cast<size_t>(j)] = m;
            f = logarithmic ? f * ratio : f + step;
        }
    }
    return 0;
}

void RunSimulation(CalcSlots& slots, int last, ScanDataSet& dest, const SimulationSources& sources,
                   double simulationZ0, double* const* workDisplay, int reflectionPort, ProcessingContext& context)
{
    // Entries left null are skipped in the product, so such a slot acts as a straight connection.
    std::array<const ScanDataSet*, kCalcSlotCount> matrixSource{};
    for (size_t s = 0; s < slots.size(); ++s) {
        const TraceCalcSlot& slot = slots[s];
        if (slot.type == kSlotLadder) {
            matrixSource[s] = &slot.section;
        } else if (slot.scanSource) {
            matrixSource[s] = sources.scan;
        } else if (slot.storeSource) {
            matrixSource[s] = storeOf(sources, slot.storeNumber);
            // A store raises the range to cover all its points, whatever the caller asked for.
            if (matrixSource[s])
                last = std::max(last, matrixSource[s]->pointCount - 1);
        }
    }
    if (last >= 0) {
        if (dest.Capacity() < last + 1 && !dest.Allocate(last + 1, true, true, false))
            return;
        for (int j = 0; j <= last; ++j) {
            ComplexMatrix2x2 m;
            for (const ScanDataSet* src : matrixSource) {
                if (!src || src->matrix.size() <= static_cast<size_t>(j))
                    continue;
                m = MultiplyMatrix2x2(m, src->matrix[static_cast<size_t>(j)]);
                // The last contributing section sets the plan of the result; the matching done in
                // BuildSectionMatrices is what makes the sections agree.
                dest.start = src->start;
                dest.stop = src->stop;
                dest.pointCount = src->pointCount;
                dest.validity = 15;
                dest.axisFlags = src->axisFlags;
            }
            // With no contributing section m is still the identity, giving S21 = S12 = 1 and S11 =
            // S22 = 0.
            const SParams s = AbcdToSParams(m, simulationZ0);
            dest.S11[static_cast<size_t>(j)] = s.S11;
            dest.S21[static_cast<size_t>(j)] = s.S21;
            dest.S12[static_cast<size_t>(j)] = s.S12;
            dest.S22[static_cast<size_t>(j)] = s.S22;
        }
    }
    ProcessPoints(dest, 0, last, workDisplay, reflectionPort, 0, {}, context);
}

} // namespace corvane
