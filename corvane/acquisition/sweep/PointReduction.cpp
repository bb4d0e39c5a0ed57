/*
 * Finishes one sweep point: averages the sums, runs the DFT per channel, combines the results and
 * writes them to the request's destinations. The second ADC and the second bank are reduced only
 * when their flags are set. The channel swap comes before CombineChannels, which gives r1 to r4
 * fixed roles, and the transmission divisor is applied after it.
 */
#include "corvane/acquisition/sweep/PointReduction.h"

#include "corvane/acquisition/sweep/ChannelCombine.h"

#include <utility>

namespace corvane {

void ReduceAndStore(ScanRequest& r, const PointSums& sums, const PointReduction& how, int point)
{
    std::array<int32_t, kMaxPointSamples> avg{};
    // Integer division drops the fraction toward zero: a sum of -7 over 2 readings gives -3. The
    // number of readings must not be 0.
    auto reduce = [&](const PointSums::Sums& s) {
        for (int n = 0; n < how.samples; ++n)
            avg[size_t(n)] = int32_t(s[size_t(n)] / how.readings);
        return how.dft(how.samples, how.harmonic, how.table, avg.data()) * r.resultScale;
    };
    ReducedChannels channels;
    channels.r1 = reduce(sums.p1);
    if (how.dual)
        channels.r2 = reduce(sums.p2);
    if (how.twoBank) {
        channels.r3 = reduce(sums.q1);
        channels.r4 = reduce(sums.q2);
    }
    CombineSettings s;
    s.referenceValid = r.referenceValid != 0;
    s.referenceWord = r.referenceWord;
    s.twoBank = how.twoBank;
    s.dual = how.dual;
    s.rfIv = r.rfIv != 0;
    s.reflectionAdc = r.reflectionAdc;
    s.transmissionAdc = r.transmissionAdc;
    if (s.referenceValid && how.swapReferenceChannels && (r.referenceWord & kReferenceSwapChannels)) {
        std::swap(channels.r1, channels.r2);
        std::swap(channels.r3, channels.r4);
    }
    CombinedPoint out = CombineChannels(channels, s);
    if (s.referenceValid && s.transmissionAdc > 0) {
        // Same slot rule as in CombineChannels: transmission is second only beside an enabled
        // reflection.
        Complex& transmission = s.reflectionAdc > 0 ? out.second : out.first;
        transmission /= how.referenceTransmissionDivisor;
    }
    if (point < 0 || point >= r.destinationCapacity)
        return;
    // A null destination drops its value.
    if (out.writeFirst && r.firstDestination != nullptr)
        r.firstDestination[point] = out.first;
    if (out.writeSecond && r.secondDestination != nullptr)
        r.secondDestination[point] = out.second;
}

} // namespace corvane
