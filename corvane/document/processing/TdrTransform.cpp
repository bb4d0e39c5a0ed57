/*
 * Turns a set's S-parameters into time responses and derives display curves from them.
 * TdrTransform lets transformSet choose the frequency samples, renew the set's chirp-z plan and
 * fill the TDR arrays, then writes curves for the parameters whose result bits are set. Those bits
 * link the two halves, so a call that skips the transform can still draw earlier results.
 * CheckTdrGrid stands apart and brings a scan plan onto multiples of its own step.
 */
#include "corvane/document/processing/TdrTransform.h"

#include "corvane/document/processing/ChirpZ.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace corvane {

namespace {

constexpr int kMinimumTransformPoints = 101;   // shorter ranges are point-by-point updates

struct TdrSource {
    uint32_t validity;
    uint32_t resultBit;
    std::vector<Complex> ScanDataSet::*data;
    std::vector<Complex> ScanDataSet::*tdr;
};

constexpr TdrSource kSources[] = {
    {kValidS11, kTdrS11, &ScanDataSet::S11, &ScanDataSet::tdrS11},
    {kValidS22, kTdrS22, &ScanDataSet::S22, &ScanDataSet::tdrS22},
    {kValidS21, kTdrS21, &ScanDataSet::S21, &ScanDataSet::tdrS21},
    {kValidS12, kTdrS12, &ScanDataSet::S12, &ScanDataSet::tdrS12},
};

void transformSet(ScanDataSet& set, int first, int last, const TdrSettings& settings)
{
    const int count = set.pointCount;
    const double span = set.stop - set.start;
    auto freq = [&](int k) { return count > 1 ? set.start + static_cast<double>(k) / (count - 1) * span : set.start; };
    int n = last - first + 1;
    int k0 = 0;
    double fc = (set.start + set.stop) / 2.0;
    double df = count > 1 ? span / (count - 1) : 0.0;
    if (set.tdrOnDisplayedSpan && settings.displayStopFrequency - settings.displayStartFreq > 0.0 && span > 0.0 &&
        count > 1) {
        // Clamping keeps the displayed span inside the processed range. The cast rounds down: with
        // 201 points over 0 to 200 MHz, 50.7 MHz gives point 50.
        auto pointOf = [&](double f) {
            f = std::clamp(f, freq(first), freq(last));
            return std::clamp(static_cast<int>((f - set.start) / span * (count - 1)), 0, count - 1);
        };
        k0 = pointOf(settings.displayStartFreq);
        int k1 = pointOf(settings.displayStopFrequency);
        n = k1 - k0 + 1;
        fc = (freq(k0) + freq(k1)) / 2.0;
        df = k1 > k0 ? (freq(k1) - freq(k0)) / (k1 - k0) : 0.0;
    }
    // Low-pass: the loaded samples run from -n df through DC to n df, so sample i is at (i - n) df and
    // a response mirrored about DC transforms to a real time response (Z from it is meaningful).
    if (set.tdrMode == 1)
        fc = -n * df;

    // Old results are dropped before the early returns, so a range too short to transform leaves
    // none marked as present.
    set.tdrResultFlags &= ~(kTdrS11 | kTdrS21 | kTdrS22 | kTdrS12);
    if (n < kMinimumTransformPoints && !(set.tdrResultFlags & kTdrPlanValid))
        return;
    // Times are in picoseconds and the output has as many points as the set: 0 to 1000 ps over 201
    // points gives 5e-12 s.
    const double dt = count > 1 ? (set.tdrEndTime - set.tdrStartTime) / (count - 1) / 1e12 : 0.0;
    set.tdrPlan = CreateChirpZPlan(std::move(set.tdrPlan), n, set.tdrWindow, set.tdrMode, count, fc, df,
                                   set.tdrStartTime / 1e12, dt);
    // With a valid plan a short range gets this far, renewing the plan without running it.
    if (n < kMinimumTransformPoints)
        return;
    const size_t needed = static_cast<size_t>(k0) + static_cast<size_t>(n);
    for (const TdrSource& source : kSources) {
        const std::vector<Complex>& data = set.*(source.data);
        if (!(set.validity & source.validity) || data.size() < needed)
            continue;
        std::vector<Complex>& tdr = set.*(source.tdr);
        const size_t size = static_cast<size_t>(std::max(count, settings.pointCapacity + 1));
        if (tdr.size() < static_cast<size_t>(count)) {
            try {
                tdr.resize(size);
            } catch (const std::bad_alloc&) {
                // Running out of memory loses this parameter alone; its result bit stays clear.
                continue;
            }
        }
        RunChirpZ(set.tdrPlan.get(), data.data() + k0, tdr.data());
        set.tdrResultFlags |= source.resultBit;
    }
}

} // namespace

int TdrTransform(ScanDataSet& set, int first, int last, double* const* display, const TdrSettings& settings)
{
    if (set.tdrEnable != 0 && first >= 0 && last >= first && last < set.pointCount)
        transformSet(set, first, last, settings);
    if (settings.tdrEnableFlags == 0 || display == nullptr)
        return 1;
    const FlagSet128& want = settings.displaySelection;
    const double z0 = settings.systemReferenceZ;
    struct Output {
        uint32_t resultBit;
        const std::vector<Complex>* tdr;
        int magnitude;
        int impedance;   // -1: none
    };
    // The dB curve sits one index after the magnitude, so S11 uses 57 and 58. Only the reflections
    // have an impedance.
    const Output outputs[] = {{kTdrS11, &set.tdrS11, 57, 65},
                              {kTdrS22, &set.tdrS22, 59, 66},
                              {kTdrS21, &set.tdrS21, 61, -1},
                              {kTdrS12, &set.tdrS12, 63, -1}};
    for (const Output& out : outputs) {
        if (!(set.tdrResultFlags & out.resultBit))
            continue;
        double* mag = want.TestBit(out.magnitude) ? display[out.magnitude] : nullptr;
        double* db = want.TestBit(out.magnitude + 1) ? display[out.magnitude + 1] : nullptr;
        double* z = out.impedance >= 0 && want.TestBit(out.impedance) ? display[out.impedance] : nullptr;
        const int end = std::min<long>(last, static_cast<long>(out.tdr->size()) - 1);
        for (int i = std::max(first, 0); i <= end; ++i) {
            const Complex x = (*out.tdr)[static_cast<size_t>(i)];
            const double a = std::abs(x);
            if (mag)
                mag[i] = a;
            if (db)
                db[i] = 20.0 * std::log10(a);
            // A reflection of 0.2 at 50 ohms gives 50 * 1.2 / 0.8 = 75 ohms.
            if (z)
                z[i] = std::abs(z0 * cdiv(1.0 + x, 1.0 - x));
        }
    }
    return 1;
}

bool CheckTdrGrid(double& start, double& stop, int& steps, bool offerFit, double lowest, double highest,
                  ProcessingPrompts* prompts)
{
    // Step over start: 1 to 201 MHz in 200 steps gives 1. A zero start or step count yields
    // infinity or NaN and fails the test.
    const double r = (stop - start) / steps / start;
    if (r > 0.9999 && r < 1.0001)
        return true;
    if (!offerFit || prompts == nullptr || !prompts->askYesNo(1290))
        return false;
    // The points are to be step, 2 step and so on to (steps + 1) step, hence the divisor. With
    // stop 201 MHz, 200 steps and lowest 2 MHz, step becomes 2 MHz, top 200 MHz and fitted 99.
    const double step = std::max(lowest, stop / (steps + 1));
    if (!(step > 0.0))
        return false;
    const double top = std::floor(stop / step) * step;
    int fitted = static_cast<int>(std::floor(std::min(top, highest) / step)) - 1;
    // Rounding in the division can leave the last point one step too high.
    if ((fitted + 1) * step > highest)
        --fitted;
    if (fitted < 1)
        return false;
    // The caller's plan is changed only after the checks above have passed.
    start = step;
    stop = (fitted + 1) * step;
    steps = fitted;
    return true;
}

} // namespace corvane
