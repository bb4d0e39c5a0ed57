/*
 * Manages the storage of a data set and works out its point frequencies. Array size and point
 * count are separate: Allocate with a positive count only makes room, and whoever fills the arrays
 * sets pointCount and validity, which HasData tests. Arrays may thus be longer than the points in
 * use. CopyDataFrom finds matching arrays in both sets through ArrayFor, grows them where needed
 * and takes over the plan last.
 */
#include "corvane/document/records/ScanDataSet.h"

#include <cmath>
#include <new>

namespace corvane {

namespace {

// Turns both ways a vector can refuse to grow, lack of memory and a size beyond its maximum, into
// false. The array then keeps its old contents.
template <typename T>
bool resizeArray(std::vector<T>& array, int count)
{
    try {
        array.resize(static_cast<size_t>(count));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

} // namespace

// This is not a return to the constructed state: tdrEndTime becomes 0 instead of 3e6, and start,
// stop, tdrEnable and tdrWindow are left alone. The vectors become empty but may keep their
// memory; Allocate with count 0 asks for its release.
void ScanDataSet::Init()
{
    S21.clear();
    S11.clear();
    S12.clear();
    S22.clear();
    matrix.clear();
    pointCount = 0;
    validity = 0;
    axisFlags = 0;
    referenceImpedance = 50.0;
    label.Reset();
    tdrPlan.reset();
    reserved = 0;
    tdrResultFlags = 0;
    tdrS11.clear();
    tdrS21.clear();
    tdrS22.clear();
    tdrS12.clear();
    tdrStartTime = 0.0;
    tdrEndTime = 0.0;
    tdrMode = 0;
    tdrOnDisplayedSpan = 0;
    averagedScanCount = 0;
}

// Arrays that are not asked for keep their size. After a failure, those resized before the failing
// one stay resized.
bool ScanDataSet::Allocate(int count, bool forwardPair, bool reversePair, bool matrixArray)
{
    if (count < 0)
        return false;
    if (count == 0) {
        for (auto* a : {&S21, &S11, &S12, &S22, &tdrS11, &tdrS21, &tdrS22, &tdrS12}) {
            a->clear();
            // clear alone keeps the capacity, so the memory is handed back by this separate
            // request.
            a->shrink_to_fit();
        }
        matrix.clear();
        matrix.shrink_to_fit();
        if (tdrPlan) {
            tdrPlan.reset();
            // The flag goes together with the plan, so it does not claim a plan that has been
            // destroyed.
            tdrResultFlags &= ~kTdrPlanValid;
        }
        if (pointCount > 0)
            pointCount = 0;
        return true;
    }
    if (forwardPair && (!resizeArray(S11, count) || !resizeArray(S21, count)))
        return false;
    if (reversePair && (!resizeArray(S22, count) || !resizeArray(S12, count)))
        return false;
    if (matrixArray && !resizeArray(matrix, count))
        return false;
    for (auto* a : {&tdrS11, &tdrS21, &tdrS22, &tdrS12}) {
        if (!a->empty())
            resizeArray(*a, count);
    }
    return true;
}

int ScanDataSet::Capacity() const
{
    size_t n = 0;
    bool any = false;
    for (const auto* a : {&S21, &S11, &S12, &S22}) {
        if (!a->empty()) {
            // The first array found sets the value and later ones can only lower it: sizes 201 and
            // 101 give 101. The matrix and TDR arrays are not considered.
            n = any ? std::min(n, a->size()) : a->size();
            any = true;
        }
    }
    return static_cast<int>(n);
}

std::vector<double> PlanFrequencies(double start, double stop, int count, bool logarithmic)
{
    std::vector<double> f;
    if (count <= 0)
        return f;
    f.resize(static_cast<size_t>(count));
    // A logarithm needs positive ends, so a logarithmic plan with a zero or negative end falls
    // back to linear steps.
    if (logarithmic && start > 0.0 && stop > 0.0) {
        // From 1 kHz to 1 MHz in 4 points the ratio is 10, giving 1, 10, 100 and 1000 kHz. A
        // single point has no interval, and the test avoids dividing by zero.
        double ratio = count > 1 ? std::pow(10.0, (std::log10(stop) - std::log10(start)) / (count - 1)) : 1.0;
        double v = start;
        for (int i = 0; i < count; ++i) {
            f[static_cast<size_t>(i)] = v;
            v *= ratio;
        }
    } else {
        double step = count > 1 ? (stop - start) / (count - 1) : 0.0;
        double v = start;
        for (int i = 0; i < count; ++i) {
            f[static_cast<size_t>(i)] = v;
            // Rounding errors add up here, so the last point can differ slightly from stop and
            // from what FrequencyAt computes directly.
            v += step;
        }
    }
    return f;
}

double ScanDataSet::FrequencyAt(int i) const
{
    // Also keeps the divisions below from a zero divisor. The index itself is not checked against
    // the point count.
    if (pointCount <= 1)
        return start;
    if (IsLogarithmic() && start > 0.0 && stop > 0.0)
        return start * std::pow(10.0, i * (std::log10(stop) - std::log10(start)) / (pointCount - 1));
    return start + i * (stop - start) / (pointCount - 1);
}

std::vector<double> ScanDataSet::Frequencies() const
{
    return PlanFrequencies(start, stop, pointCount, IsLogarithmic());
}

std::vector<Complex>* ScanDataSet::ArrayFor(uint32_t validityBit)
{
    // Exactly one bit must be set; a combination such as 3 gives null.
    switch (validityBit) {
    case kValidS21: return &S21;
    case kValidS11: return &S11;
    case kValidS12: return &S12;
    case kValidS22: return &S22;
    default: return nullptr;
    }
}

const std::vector<Complex>* ScanDataSet::ArrayFor(uint32_t validityBit) const
{
    // Casting const away is harmless here, as the other overload only takes an address and the
    // result is const again.
    return const_cast<ScanDataSet*>(this)->ArrayFor(validityBit);
}

bool ScanDataSet::CopyDataFrom(const ScanDataSet& other)
{
    if (this == &other)
        return true;
    int n = other.pointCount;
    for (uint32_t bit : {kValidS21, kValidS11, kValidS12, kValidS22}) {
        const auto* src = other.ArrayFor(bit);
        auto* dst = ArrayFor(bit);
        if ((other.validity & bit) && src->size() >= static_cast<size_t>(n)) {
            // The destination grows when too short but is never cut, so entries beyond n may be
            // left from earlier data.
            if (dst->size() < static_cast<size_t>(n) && !resizeArray(*dst, n))
                return false;
            std::copy(src->begin(), src->begin() + n, dst->begin());
        }
    }
    // The matrix is copied only when this set already has one, so the destination decides whether
    // it keeps matrices.
    if (!other.matrix.empty() && other.matrix.size() >= static_cast<size_t>(n) && !matrix.empty()) {
        if (matrix.size() < static_cast<size_t>(n) && !resizeArray(matrix, n))
            return false;
        std::copy(other.matrix.begin(), other.matrix.begin() + n, matrix.begin());
    }
    // Written after the last step that can fail, so a false return leaves the old plan, count and
    // validity in place, although some points may already be overwritten.
    start = other.start;
    stop = other.stop;
    pointCount = n;
    validity = other.validity;
    axisFlags = other.axisFlags;
    label = other.label;
    referenceImpedance = other.referenceImpedance;
    return true;
}

} // namespace corvane
