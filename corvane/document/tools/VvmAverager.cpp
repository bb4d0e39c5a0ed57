/*
 * Averages the newest readings from three histories that share one fill count. Add shifts them up
 * and stores the new reading at index 0; the means read the filled part. SetCount resets the fill
 * count without clearing the arrays.
 */
#include "corvane/document/tools/VvmAverager.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {
constexpr double kPi = 3.141592653589793;
constexpr double kDegreesPerRadian = 57.29577951308232;
} // namespace

// Corrects by one turn at most, which is enough for the difference of two phases already within
// half a turn.
double WrapPhase(double radians)
{
    if (radians > kPi)
        return radians - 2.0 * kPi;
    if (radians <= -kPi)
        return radians + 2.0 * kPi;
    return radians;
}

void VvmAverager::SetCount(int count)
{
    m_count = std::clamp(count, 1, kHistory);
    m_fill = 0;
}

void VvmAverager::Add(double adc1, double adc2, double phaseRadians, bool takeAmplitudes)
{
    m_fill = std::min(m_fill + 1, m_count);
    // Index 0 keeps its old value after the shift, which is how amplitudes repeat when they are
    // not taken.
    const auto shift = [this](std::array<double, kHistory>& h) {
        std::copy_backward(h.begin(), h.begin() + (m_fill - 1), h.begin() + m_fill);
    };
    shift(m_adc1);
    shift(m_adc2);
    shift(m_phase);
    if (takeAmplitudes) {
        m_adc1[0] = adc1;
        m_adc2[0] = adc2;
    }
    m_phase[0] = WrapPhase(phaseRadians);
}

double VvmAverager::mean(const std::array<double, kHistory>& history) const
{
    if (m_fill == 0)
        return 0.0;
    double sum = 0.0;
    for (int i = 0; i < m_fill; ++i)
        sum += history[size_t(i)];
    return sum / m_fill;
}

double VvmAverager::MeanAdc1() const { return mean(m_adc1); }
double VvmAverager::MeanAdc2() const { return mean(m_adc2); }

double VvmAverager::MeanPhaseDegrees() const
{
    if (m_fill == 0)
        return 0.0;
    // Each entry as its offset from the newest, taken within half a turn: the same sum as the plain
    // entries when none lies more than half a turn away.
    const double newest = m_phase[0];
    double offsets = 0.0;
    // Newest 179 and older -179 degrees: the offset -358 wraps to 2, giving 179 + 2 / 2 = 180.
    for (int i = 1; i < m_fill; ++i)
        offsets += WrapPhase(m_phase[size_t(i)] - newest);
    return (newest + offsets / m_fill) * kDegreesPerRadian;
}

} // namespace corvane
