/*
 * Chooses, for one sweep point, which reduced channels or quotients of them become the first and
 * second stored values. Without a valid reference the channels go out directly or as r1 / r2; with
 * one, referenceValues works out reflection and transmission, and CombineChannels puts those
 * enabled into the slots. The functions hold no state, and the write flags tell the caller which
 * slots count.
 */
#include "corvane/acquisition/sweep/ChannelCombine.h"

#include <cmath>
#include <limits>

namespace corvane {

Complex SweepQuotient(Complex a, Complex b)
{
    // Dividing by an infinite value could yield a plausible zero; NaN marks the point instead.
    if (!std::isfinite(b.real()) || !std::isfinite(b.imag())) {
        constexpr double nan = std::numeric_limits<double>::quiet_NaN();
        return {nan, nan};
    }
    return cdiv(a, b);
}

namespace {

// The reflection and transmission values of reference modes 1-3, one bank or two (the second bank
// measured with the reference switch line in its other state); the reference channel is the mean
// of the two banks' readings where both carry it.
void referenceValues(const ReducedChannels& r, const CombineSettings& s, Complex* reflection, Complex* transmission)
{
    const Complex zero(0.0, 0.0);
    const Complex ref24 = (r.r2 + r.r4) / 2.0;
    switch (s.referenceWord & 0xFF) {
    case 1:
        // With two banks and r1 = 2, r3 = 1, r2 = 3 and r4 = 5, ref24 is 4, so reflection is 0.5
        // and transmission 0.25, or plain 1 with rfIv.
        if (s.twoBank) {
            *reflection = SweepQuotient(r.r1, ref24);
            *transmission = s.rfIv ? r.r3 : SweepQuotient(r.r3, ref24);
        } else {
            *reflection = SweepQuotient(r.r1, r.r2);
            *transmission = s.rfIv ? r.r1 : SweepQuotient(r.r1, r.r2);
        }
        break;
    case 2:
        if (s.twoBank) {
            *reflection = SweepQuotient(r.r1, r.r3);
            *transmission = s.rfIv ? ref24 : SweepQuotient(ref24, r.r3);
        } else {
            *reflection = zero;
            *transmission = s.rfIv ? r.r2 : SweepQuotient(r.r2, r.r1);
        }
        break;
    case 3:
        if (s.twoBank) {
            *reflection = SweepQuotient(ref24, r.r3);
            *transmission = s.rfIv ? r.r1 : SweepQuotient(r.r1, r.r3);
        } else {
            *reflection = SweepQuotient(r.r2, r.r1);
            *transmission = zero;
        }
        break;
    // An unknown mode gives zeros, which are still stored for the enabled ADCs.
    default:
        *reflection = zero;
        *transmission = zero;
        break;
    }
}

} // namespace

CombinedPoint CombineChannels(const ReducedChannels& r, const CombineSettings& s)
{
    CombinedPoint out;
    if (!s.referenceValid) {
        out.writeFirst = true;
        if (!s.dual) {
            out.first = r.r1;
        } else if (s.rfIv) {
            out.first = SweepQuotient(r.r1, r.r2);
        } else {
            out.first = s.reflectionAdc == 1 ? r.r1 : r.r2;
            out.second = s.reflectionAdc == 1 ? r.r2 : r.r1;
            out.writeSecond = true;
        }
        return out;
    }
    Complex reflection, transmission;
    referenceValues(r, s, &reflection, &transmission);
    // Transmission moves to the first slot when reflection is off; ReduceAndStore relies on this
    // to find it.
    if (s.reflectionAdc > 0) {
        out.writeFirst = true;
        out.first = reflection;
        if (s.transmissionAdc > 0) {
            out.writeSecond = true;
            out.second = transmission;
        }
    } else if (s.transmissionAdc > 0) {
        out.writeFirst = true;
        out.first = transmission;
    }
    return out;
}

} // namespace corvane
