/*
 * Turns the settings of two DDS outputs into the averaged level one detector delivers to its
 * converter. detectorLevel() takes the complex response of the test set and device from
 * response(), rotates it by the phase and frequency differences, and averages it in closed form
 * over the window. Noise comes last, from a generator whose state advances with each noisy call,
 * so the order of calls affects the values.
 */
#include "sim/rf/VnaFrontEnd.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane::sim {

void VnaFrontEnd::setNoise(double sigma, uint64_t seed)
{
    m_noiseSigma = sigma;
    m_rng.seed(seed);
    // Drops any value the distribution holds back, so equal seeds give equal noise.
    m_normal.reset();
}

Complex VnaFrontEnd::response(int detector, double frequencyHz) const
{
    const SParameters device = m_device.at(frequencyHz);
    const SParameters s = m_reverse ? ErrorBox::reversed(device) : device;
    const ErrorTerms e = m_errors.at(frequencyHz, m_reverse);
    const double attenuation = std::pow(10.0, -m_attenuatorStep * kAttenuatorStepDb / 20.0);
    // In reverse the detectors swap roles: kTransmission then reads the reflection at port 2.
    const bool reflection = (detector == kReflection) != m_reverse;
    return attenuation * (reflection ? ErrorBox::reflection(e, s) : ErrorBox::transmission(e, s));
}

double VnaFrontEnd::detectorLevel(int detector, const DdsOutput& lo, const DdsOutput& rf, uint64_t t0Ns,
                                  uint64_t t1Ns)
{
    double level = 0;
    if (lo.powered && rf.powered) {
        const double k = m_harmonic;
        const Complex c = kDetectorGain * response(detector, k * rf.frequencyHz)
                          * std::polar(1.0, k * (rf.phaseRadians - lo.phaseRadians));
        const double w = 2.0 * std::numbers::pi * k * (rf.frequencyHz - lo.frequencyHz);
        const double ref = double(std::max(lo.updateNs, rf.updateNs)) * 1e-9;
        const double t0 = double(t0Ns) * 1e-9 - ref, t1 = double(t1Ns) * 1e-9 - ref;
        // Both cases would divide by zero or by a negative span; the level at t0 is used instead.
        if (w == 0 || t1 <= t0) {
            level = (c * std::polar(1.0, w * t0)).real();
        } else {
            // mean of Re{c e^{j w t}} over [t0, t1] = Re{c (e^{j w t1} - e^{j w t0}) / (j w (t1 - t0))}
            const Complex span = std::polar(1.0, w * t1) - std::polar(1.0, w * t0);
            // A window of whole IF periods averages to zero, such as 1 ms at 1 kHz.
            level = (c * cdiv(span, Complex(0, w * (t1 - t0)))).real();
        }
    }
    if (m_noiseSigma > 0)
        level += m_noiseSigma * kDetectorGain * m_normal(m_rng);
    return level;
}

} // namespace corvane::sim
