/*
 * Holds the arithmetic of a refinement scan, without running one. PlanRefineScan turns a frequency
 * window into start, stop and step count, SearchRefineFeature finds the wanted feature in scanned
 * values, and RefineZoomRange gives a narrower window around a found index. They share no state,
 * and a search or zoom that is not possible returns an empty optional.
 */
#include "corvane/document/eqcct/EqCctRefinePlan.h"

#include "corvane/document/eqcct/EqCctRefineRecord.h"

#include <algorithm>
#include <cmath>

namespace corvane {

RefineScanPlan PlanRefineScan(double low, double high, int kind, double ddsClock, bool word48, double lowestFrequency,
                              double highestFrequency)
{
    low = std::clamp(low, lowestFrequency, highestFrequency);
    high = std::clamp(high, lowestFrequency, highestFrequency);
    RefineScanPlan plan;
    plan.start = low;
    // The whole scan stays on one frequency, to be averaged later.
    if (kind == kSearchFixedAverage) {
        plan.stop = low;
        plan.steps = kRefineMaxSteps;
        return plan;
    }
    const double unit = std::ldexp(ddsClock, word48 ? -48 : -32); // Hz per DDS unit
    const double units = (high - low) / unit;
    if (!(units >= 0.0) || !(unit > 0.0))
        return plan; // no steps: the scan is refused
    // Compared as a double first, so a huge window cannot overflow the int. The extra step only
    // marks the excess, which the next test turns into the maximum and the coarse flag.
    plan.steps = units >= kRefineMaxSteps ? kRefineMaxSteps + 1 : 1 + int(std::trunc(units));
    plan.stop = high;
    if (plan.steps > kRefineMaxSteps) {
        plan.steps = kRefineMaxSteps;
        plan.coarse = true;
    } else if (plan.steps < kRefineMaxSteps) {
        // Whole DDS steps above the start, inside the band.
        plan.stop = low + plan.steps * unit;
        // Drops one unit at a time until the stop is inside the band, but keeps at least one step.
        while (plan.stop > highestFrequency && plan.steps > 1) {
            --plan.steps;
            plan.stop = low + plan.steps * unit;
        }
    }
    return plan;
}

std::optional<RefineFind> SearchRefineFeature(int kind, double target, const double* left, const double* right,
                                              int count, double start, double stop)
{
    if (count < 1)
        return std::nullopt;
    if (kind == kSearchFixedAverage) {
        if (!left || !right || count < 2)
            return std::nullopt;
        RefineFind found;
        found.frequency = start;
        // Point 0 is left out of the average, hence the divisor count - 1: five points average the
        // last four.
        for (int i = 1; i < count; ++i) {
            found.left += left[i];
            found.right += right[i];
        }
        found.left /= count - 1;
        found.right /= count - 1;
        return found;
    }
    if (kind < 0 || kind > kSearchRightRising)
        return std::nullopt;
    // The kinds form two groups of four, left then right; within each, kind % 4 means maximum,
    // minimum, falling, rising.
    const double* v = kind < kSearchRightMaximum ? left : right;
    if (!v || !left || !right)
        return std::nullopt;
    int index = -1;
    switch (kind % 4) {
    case 0:
    case 1: {
        const bool maximum = kind % 4 == 0;
        index = 0;
        for (int i = 1; i < count; ++i)
            if (maximum ? v[i] > v[index] : v[i] < v[index])
                index = i;
        break;
    }
    case 2:
    case 3: {
        // Past the leading points already on the far side, the first point that reaches the target.
        const bool falling = kind % 4 == 2;
        auto reached = [falling, target](double x) { return falling ? x <= target : x >= target; };
        // For a falling search with target 0, the values -1, 3, 1, -2 give index 3: the leading -1
        // is already past the target and does not count.
        int i = 0;
        while (i < count && reached(v[i]))
            ++i;
        while (i < count && !reached(v[i]))
            ++i;
        if (i == count)
            return std::nullopt;
        index = i;
        break;
    }
    }
    RefineFind found;
    found.index = index;
    found.frequency = count > 1 ? start + (stop - start) * index / (count - 1) : start;
    found.left = left[index];
    found.right = right[index];
    return found;
}

std::optional<FrequencyRange> RefineZoomRange(double start, double stop, int count, int index)
{
    // Two neighbours are needed on each side, which also means at least five points. For 101
    // points from 0 to 1000, index 50 gives 480 to 520.
    if (!(index > 1 && index < count - 2))
        return std::nullopt;
    const double step = (stop - start) / (count - 1);
    return FrequencyRange{start + step * (index - 2), start + step * (index + 2)};
}

} // namespace corvane
