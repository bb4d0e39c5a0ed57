#pragma once
// The RF half of the simulated VNA: the RF DDS drives the test set and the device under test,
// the LO DDS the detectors' mixers; each detector's IF goes to one LTC2440. Pin wiring lives in
// sim/board; the same physics serves the printer-port VNA. Not thread-safe: owned and locked by
// the board that uses it.
//
// Signal model. For DDS outputs at f_RF = word_RF x clock / 2^32 and f_LO likewise, phases
// th_RF, th_LO = (control >> 3) x 2 pi / 32, each referred to the later of the two update strobes
// t_u, detector n reads as a fraction of ADC full scale (+-0.5 Vref) the mean over the conversion
// window [t0, t1] of
//     x_n(t) = G Re{ M_n(k f_RF) e^{j k (th_RF - th_LO)} e^{j 2 pi k (f_RF - f_LO) (t - t_u)} } + noise,
// G = kDetectorGain, k the harmonic the test set passes to the detectors (1: the fundamental),
// M_1 = reflection and M_2 = transmission of the device under test seen through the error box
// (ErrorBox::reflection, ::transmission; identity for an ideal test set), times the source
// attenuator's 10^(-step x kAttenuatorStepDb / 20). The transfer switch turns the test set round:
// in reverse the source drives port 2, detector 2 sees the reflection at port 2 and detector 1
// the transmission to port 1, through the reverse error terms, with the device's ports exchanged. With f_RF = f_LO the IF
// is DC and x_n = G Re{M_n e^{-j k th_LO}} for th_RF = 0; stepping the LO phase over a turn in N
// steps gives samples whose single-bin DFT at bin k is G x 2^28 M_n(k f_RF) counts, so an ideal
// scan measures the device's S-parameters at k times the DDS-quantised frequency exactly (to the
// ADC's 2^-28 resolution). A powered-down DDS gives x_n = noise. Noise is Gaussian, sigma x G per
// conversion, from a seeded generator.

#include "sim/rf/RfNetwork.h"

#include <cstdint>
#include <random>

namespace corvane::sim {

struct DdsOutput {
    double frequencyHz = 0;
    double phaseRadians = 0;
    bool powered = false;
    uint64_t updateNs = 0;
};

class VnaFrontEnd {
public:
    static constexpr double kDetectorGain = 0.5;
    static constexpr double kAttenuatorStepDb = 10.0;
    enum Detector : int { kReflection = 0, kTransmission = 1 };

    void setDevice(const DeviceUnderTest& device) { m_device = device; }
    const DeviceUnderTest& device() const { return m_device; }
    void setErrorBox(const ErrorBox& box) { m_errors = box; }
    const ErrorBox& errorBox() const { return m_errors; }
    void setNoise(double sigma, uint64_t seed);
    // The mixing product the detectors see: k x f_RF against k x f_LO (k >= 1).
    void setHarmonic(int harmonic) { m_harmonic = harmonic < 1 ? 1 : harmonic; }
    int harmonic() const { return m_harmonic; }
    // The transfer switch (true: the source drives port 2) and the source attenuator step (0-7).
    void setReverse(bool reverse) { m_reverse = reverse; }
    bool reverse() const { return m_reverse; }
    void setAttenuatorStep(int step) { m_attenuatorStep = step & 7; }
    int attenuatorStep() const { return m_attenuatorStep; }

    // What detector `detector` sees at `frequencyHz` (before gain).
    Complex response(int detector, double frequencyHz) const;
    // Mean detector level over [t0Ns, t1Ns], fraction of ADC full scale.
    double detectorLevel(int detector, const DdsOutput& lo, const DdsOutput& rf, uint64_t t0Ns, uint64_t t1Ns);

private:
    DeviceUnderTest m_device;
    ErrorBox m_errors;
    double m_noiseSigma = 0;
    int m_harmonic = 1;
    bool m_reverse = false;
    int m_attenuatorStep = 0;
    std::mt19937_64 m_rng{0};
    std::normal_distribution<double> m_normal{0.0, 1.0};
};

} // namespace corvane::sim
