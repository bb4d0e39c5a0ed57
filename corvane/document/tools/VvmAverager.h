#pragma once
// The vector voltmeter's running average: histories of both channels' amplitudes and of their phase
// difference, newest first, averaged over the last readings. Each phase is taken to within half a
// turn of the newest before the mean, so readings scattered across the +-180 degree seam average to
// the seam, not to zero. Plain data, UI thread.

#include <array>

namespace corvane {

class VvmAverager {
public:
    static constexpr int kHistory = 1000;

    // Readings averaged, capped at kHistory; the histories start over.
    void SetCount(int count);
    int Count() const { return m_count; }
    void Restart() { m_fill = 0; }
    int FillCount() const { return m_fill; }

    // One reading, phase difference in radians within [-pi, pi]. Without `takeAmplitudes` the newest
    // amplitudes repeat the previous ones.
    void Add(double adc1, double adc2, double phaseRadians, bool takeAmplitudes);

    double MeanAdc1() const;
    double MeanAdc2() const;
    // Degrees; may lie beyond +-180 by up to the spread of the readings about the newest.
    double MeanPhaseDegrees() const;

private:
    double mean(const std::array<double, kHistory>& history) const;

    int m_count = 100;
    int m_fill = 0;
    std::array<double, kHistory> m_adc1{};
    std::array<double, kHistory> m_adc2{};
    std::array<double, kHistory> m_phase{};
};

// A phase difference reduced to (-pi, pi].
double WrapPhase(double radians);

} // namespace corvane
