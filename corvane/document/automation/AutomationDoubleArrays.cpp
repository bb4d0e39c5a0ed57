// The automation members that move doubles: the plan, markers, equivalent-circuit results, displayed
// span, axes, hardware and network elements (GetDoubleArray, SetDoubleArray), and the scan data by
// display quantity (GetScanData). No access goes beyond the count, the array or the document's buffers.

#include "corvane/document/automation/AutomationArrayMembers.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/EqCctViewPort.h"
#include "corvane/document/GraphViewPort.h"
#include "corvane/document/ToolWindowPort.h"
#include "corvane/document/automation/DocumentOperations.h"

#include <cmath>

namespace corvane::automation {

namespace {

// Bounds the index into the document's markers for selector 1 in both directions, so valid indices
// are 0 to 8.
constexpr int32_t kMarkerCount = 9;

// Takes an argument by position. The type must be the one declared for that position in
// AutomationArrayRows, because std::get throws std::bad_variant_access on another alternative and
// the position itself is not checked.
int32_t longArg(const Args& a, size_t i) { return std::get<int32_t>(a[i]); }

bool markerIndex(int32_t index) { return index >= 0 && index < kMarkerCount; }
bool slotIndex(int32_t index) { return index >= 0 && index < kCalcSlotCount; }

} // namespace

std::optional<int32_t> IntegerWithin(double value, int32_t lo, int32_t hi)
{
    // Adding 0.1 before truncating absorbs small errors below a whole number: 1.95 becomes 2.05
    // and gives 2, while 1.85 becomes 1.95 and gives 1. Truncation goes towards zero, so -0.5
    // gives 0 and passes when lo is 0.
    const double t = std::trunc(value + 0.1);
    // Written as a negated conjunction so that NaN, for which both comparisons are false, is
    // turned away too. The range test also has to come before the cast, since converting a double
    // outside the int32_t range is undefined.
    if (!(t >= lo && t <= hi))
        return std::nullopt;
    return int32_t(t);
}

// Answers 0 on success and 1 on refusal. The client's array is replaced by zeros before the
// selector is looked at, so a refusal further down still leaves an array of count zeros; only a
// count that PrepareFilled rejects leaves the argument as passed. Elements beyond those a selector
// writes stay zero.
AutomationValue GetDoubleArray(AutomationCall& c, Args& a)
{
    CCorvaneDoc& d = c.doc;
    const int32_t selector = longArg(a, 0);
    const int32_t index = longArg(a, 1);
    const int32_t count = longArg(a, 2);
    std::vector<double>* out = PrepareFilled<double>(a[3], count);
    if (!out)
        return int32_t(1);
    // Refers to the vector inside a[3], so writing here fills the client's array directly.
    // Assigning a new value to a[3] after this point would leave the reference dangling.
    std::vector<double>& v = *out;
    switch (selector) {
    case 0:
        if (count < 9)
            return int32_t(1);
        v[0] = d.scanStart;
        v[1] = d.scanStop;
        v[2] = d.startFrequency;
        v[3] = d.stopFrequency;
        v[4] = d.centreFrequency;
        v[5] = d.spanFrequency;
        v[6] = d.freqPerStep;
        v[7] = d.freqPerDivision;
        v[8] = d.frequencyScanMode;
        return int32_t(0);
    case 1:
        if (count < 2 || !markerIndex(index))
            return int32_t(1);
        v[0] = d.markers[size_t(index)].level;
        v[1] = d.markers[size_t(index)].frequency;
        return int32_t(0);
    case 2: {
        const EqCctViewPort* view = d.GetEqCctView();
        if (!view)
            return int32_t(1);
        // Results whose mask bit is set are packed together without gaps. With mask binary 101,
        // v[0] receives result 0 and v[1] receives result 2. The packed position cannot overtake
        // j, so it stays below count.
        const uint32_t mask = view->ResultMask();
        int32_t j = 0;
        size_t packed = 0;
        for (; j < EqCctViewPort::kResultCount && j < count; ++j)
            if (mask & (1u << j))
                v[packed++] = view->Result(j);
        // The loop stops early only when count is smaller than kResultCount. The answer is then 1,
        // although the results examined up to there have been stored.
        return int32_t(j < EqCctViewPort::kResultCount ? 1 : 0);
    }
    case 3:
        if (count < 2)
            return int32_t(1);
        v[0] = d.displayStartFreq;
        v[1] = d.displayStopFrequency;
        // The time span is optional: a count of 2 or 3 yields the frequencies alone.
        if (count >= 4) {
            v[2] = d.tdrDisplayStartTime;
            v[3] = d.tdrDisplayEndTime;
        }
        return int32_t(0);
    case 4:
        if (!d.GetGraphView() || count < 2 || (index != 0 && index != 1))
            return int32_t(1);
        v[0] = index == 0 ? d.leftAxisTop : d.rightAxisTop;
        v[1] = index == 0 ? d.leftAxisBottom : d.rightAxisBottom;
        return int32_t(0);
    case 5:
        if (count < 2)
            return int32_t(1);
        v[0] = d.transmissionAdc;
        v[1] = d.reflectionAdc;
        if (count >= 5) {
            v[2] = d.ddsClockFrequency;
            v[3] = d.minFreqBrek;
            v[4] = d.maxFreqBrek;
        }
        return int32_t(0);
    case 6: {
        if (!slotIndex(index))
            return int32_t(1);
        const TraceCalcSlot& slot = d.calcSlots[size_t(index)];
        // Elements go out as kind and value pairs, element e at 2e and 2e + 1. An odd count ends
        // on a kind without its value: count 5 gives two whole pairs and the third kind.
        for (size_t e = 0; e < kLadderPositions && 2 * e < v.size(); ++e) {
            v[2 * e] = slot.components[e].kind;
            if (2 * e + 1 < v.size())
                v[2 * e + 1] = slot.components[e].value;
        }
        return int32_t(0);
    }
    default:
        return int32_t(1);
    }
}

AutomationValue SetDoubleArray(AutomationCall& c, Args& a)
{
    CCorvaneDoc& d = c.doc;
    const int32_t selector = longArg(a, 0);
    const int32_t index = longArg(a, 1);
    // From here on n, not the client's count, is the limit for reading v. A count of 9 with an
    // array of 4 gives n = 4, and a negative count gives 0, which is refused below.
    const int32_t n = ReadableCount<double>(a[3], longArg(a, 2));
    const std::vector<double>& v = std::get<std::vector<double>>(a[3]);
    if (n < 1)
        return int32_t(1);
    switch (selector) {
    case 1:
        if (n < 2 || !markerIndex(index))
            return int32_t(1);
        d.markers[size_t(index)].level = v[0];
        d.markers[size_t(index)].frequency = v[1];
        // The redraw flag and the marked traces are brought up to date before the views are told
        // to update, so that they work from the new marker.
        d.graphFullRedraw = 1;
        d.UpdateMarkedTraces();
        d.UpdateAllViews();
        return int32_t(0);
    case 3:
        if (n < 2)
            return int32_t(1);
        d.displayStartFreq = v[0];
        d.displayStopFrequency = v[1];
        if (n >= 4) {
            d.tdrDisplayStartTime = v[2];
            d.tdrDisplayEndTime = v[3];
        }
        d.graphFullRedraw = 1;
        d.UpdateAllViews();
        return int32_t(0);
    case 4: {
        GraphViewPort* graph = d.GetGraphView();
        if (!graph || n < 2 || (index != 0 && index != 1))
            return int32_t(1);
        (index == 0 ? d.leftAxisTop : d.rightAxisTop) = v[0];
        (index == 0 ? d.leftAxisBottom : d.rightAxisBottom) = v[1];
        d.graphFullRedraw = 1;
        graph->UpdateLogAxisLimits();
        // On a logarithmic vertical scale both bottoms are set to 0, whichever axis index named,
        // so the bottom passed in v[1] does not survive. This has to follow the assignments above,
        // which would otherwise put it back.
        if (graph->IsLogVertical()) {
            d.leftAxisBottom = 0.0;
            d.rightAxisBottom = 0.0;
        }
        d.UpdateAllViews();
        return int32_t(0);
    }
    case 5:
        if (n < 2)
            return int32_t(1);
        // Each converter number is taken only when it rounds to 1 or 2. Another value leaves the
        // present setting alone without failing the call, and the rest of the array is still
        // applied.
        if (auto adc = IntegerWithin(v[0], 1, 2))
            d.transmissionAdc = *adc;
        if (auto adc = IntegerWithin(v[1], 1, 2))
            d.reflectionAdc = *adc;
        if (n >= 5) {
            d.ddsClockFrequency = v[2];
            // The lower limit is held in three places, as is the upper one below; they are written
            // together so that they agree before ApplySettings runs.
            d.minFreqBrek = d.minimumFrequency = d.transverters[0].bandLow = v[3];
            d.maxFreqBrek = d.maximumFrequency = d.transverters[0].bandHigh = v[4];
        }
        c.ops.ApplySettings(true, false);
        return int32_t(0);
    case 6: {
        if (!slotIndex(index))
            return int32_t(1);
        TraceCalcSlot& slot = d.calcSlots[size_t(index)];
        // Only whole pairs are read: with n = 5, elements 0 and 1 are set and the fifth number is
        // ignored. A kind outside 0..3 keeps the old kind, while the value is stored regardless.
        for (size_t e = 0; e < kLadderPositions && 2 * e + 1 < size_t(n); ++e) {
            if (auto kind = IntegerWithin(v[2 * e], 0, 3))
                slot.components[e].kind = *kind;
            slot.components[e].value = v[2 * e + 1];
        }
        // The slot is filled before the window is asked to load from the document. The window is
        // fetched after the show call and may still be null, in which case the stored elements
        // simply remain in the document.
        d.ShowNetworkSimulation();
        if (NetworkSimulationPort* window = d.GetNetworkSimulation())
            window->LoadFromDocument();
        return int32_t(0);
    }
    default:
        return int32_t(1);
    }
}

// Frequencies follow the plan as the sweep steps it: linear from the scan start, or logarithmic by
// repeated multiplication with the point ratio.
AutomationValue GetScanData(AutomationCall& c, Args& a)
{
    CCorvaneDoc& d = c.doc;
    const int32_t first = longArg(a, 0);
    const int32_t last = longArg(a, 1);
    const int32_t quantities[2] = {longArg(a, 2), longArg(a, 3)};
    // The points the corrected set and every display array hold.
    const int32_t held = std::min<int32_t>(d.correctedScan.pointCount, int32_t(d.displayArrays[0].size()));
    // Both ends are inclusive and count from 0. With nothing held, every range fails here, since
    // last is then at least 0.
    if (first < 0 || last < first || last >= held)
        return int32_t(1);
    // Accepts -2 for no array, -1 for frequencies, and 0 upwards for a display quantity. The
    // answer names the offending argument: 2 for the first quantity, 3 for the second. Both are
    // checked before anything is changed.
    for (int q = 0; q < 2; ++q)
        if (quantities[q] < -2 || quantities[q] >= kDisplayQuantityCount)
            return int32_t(2 + q);

    bool missing = false;
    // A display quantity whose bit is clear in displayedTypes has to be computed first. The
    // negative choices need no computing and must not reach TestBit.
    for (int32_t q : quantities)
        missing |= q >= 0 && !d.displayedTypes.TestBit(q);
    if (missing) {
        for (int32_t q : quantities)
            if (q >= 0)
                d.displayedTypes.SetBit(q);
        // Processing starts at point 0 and covers the sweep, not just the requested range, because
        // the bits stay set and a later call for other points will not compute again. traceSteps
        // counts intervals, so it is also the index of the last point.
        const int32_t lastPoint = std::min(d.traceSteps, held - 1);
        if (lastPoint >= 0) {
            auto table = DisplayPointers(d.displayArrays);
            d.ProcessPoints(d.correctedScan, 0, lastPoint, table.data(), d.reflectionDataPort, 0, {});
        }
    }

    const size_t n = size_t(last - first) + 1;
    for (int q = 0; q < 2; ++q) {
        const int32_t quantity = quantities[q];
        if (quantity == -2)
            continue;
        std::vector<double> values(n);
        if (quantity == -1) {
            const double start = d.scanStart;
            const double stop = d.scanStop;
            if (d.logarithmicScan) {
                // The ratio between neighbouring points: from 1 to 1000 in 3 steps it is 10,
                // giving 1, 10, 100, 1000.
                const double ratio = std::pow(10.0, (std::log10(stop) - std::log10(start)) / d.traceSteps);
                double f = start;
                // Walks up to the first requested point by the same multiplications, so a point
                // has the same frequency whichever range it is asked for in.
                for (int32_t i = 0; i < first; ++i)
                    f *= ratio;
                for (size_t i = 0; i < n; ++i, f *= ratio)
                    values[i] = f;
            } else {
                // For a scan from 100 to 200 in 10 steps, point 3 is 3 * 100 / 10 + 100 = 130.
                for (size_t i = 0; i < n; ++i)
                    values[i] = double(first + int32_t(i)) * (stop - start) / d.traceSteps + start;
            }
        } else {
            const std::vector<double>& source = d.displayArrays[size_t(quantity)];
            for (size_t i = 0; i < n; ++i)
                values[i] = source[size_t(first) + i];
        }
        // The output arrays are arguments 4 and 5. A quantity of -2 skips this, leaving that
        // argument as the client passed it.
        a[4 + size_t(q)] = std::move(values);
    }
    return int32_t(0);
}

} // namespace corvane::automation

namespace corvane {

// The order of arguments in each row is a contract with the functions above, which fetch them by
// position and type. The integer members are listed here too, though defined in the other source
// file.
std::vector<AutomationMember> AutomationArrayRows()
{
    using namespace automation;
    constexpr AutomationType kLong = AutomationType::Long;
    auto row = [](int id, std::string_view name, std::vector<AutomationArgument> args,
                  AutomationValue (*invoke)(AutomationCall&, Args&)) {
        AutomationMember m{id, name, AutomationKind::Method, AutomationType::Long, std::move(args)};
        m.invoke = invoke;
        return m;
    };
    // The four array members share one argument list; filled is true for the get members, which
    // hand the array back, and false for the set members, which only read it.
    auto arrayArgs = [](AutomationType type, bool filled) {
        return std::vector<AutomationArgument>{
            {"selector", kLong}, {"index", kLong}, {"count", kLong}, {"values", type, filled}};
    };
    return {
        row(5, "GetDoubleArray", arrayArgs(AutomationType::DoubleArray, true), GetDoubleArray),
        row(6, "SetDoubleArray", arrayArgs(AutomationType::DoubleArray, false), SetDoubleArray),
        row(8, "GetScanData",
            {{"first", kLong},
             {"last", kLong},
             {"quantity1", kLong},
             {"quantity2", kLong},
             {"array1", AutomationType::DoubleArray, true},
             {"array2", AutomationType::DoubleArray, true}},
            GetScanData),
        row(14, "GetIntegerArray", arrayArgs(AutomationType::LongArray, true), GetIntegerArray),
        row(15, "SetIntegerArray", arrayArgs(AutomationType::LongArray, false), SetIntegerArray),
    };
}

} // namespace corvane
