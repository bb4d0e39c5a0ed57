// The instrument tools' runs: the signal generator's read-out and the fixed-frequency reading of the
// vector voltmeter and its calibration, each filling the scan request itself, and the direct
// programming of both DDS that the tools do while no thread runs. UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/scan/ScanControl.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace corvane {

namespace {

constexpr uint32_t kSampleBothAdcs = 64;
constexpr uint32_t kSampleAdc2Only = 128;
constexpr uint32_t kSpeedCodeMask = 0x1F;
// Replies read before the DDS are reprogrammed: they only empty the board's reply queue.
constexpr int kQueueReads = 3;

// Fields the three tools fill alike: a reading repeated at one setting until it is stopped.
void fillToolFields(ScanRequest& r, Complex* first, Complex* second, uint32_t startId, uint32_t pointId,
                    uint32_t referenceWord)
{
    r.steps = 0;
    r.wordStep = 0.0;
    r.step = 0.0;
    r.frequencyRises = 1;
    r.logarithmicSweep = 0;
    r.startId = startId;
    r.pointId = pointId;
    r.endId = 0;
    r.sweepCurrentStartDelay = 0;
    r.firstDestination = first;
    r.secondDestination = second;
    r.destinationCapacity = 1;
    r.readingsPerSample = 1;
    r.hold = 0;
    r.fixedFrequency = 1;
    // Reference mode and RF-IV are the scan's: a tool reads the detectors as they are.
    r.referenceWord = referenceWord;
    r.referenceValid = 0;
    r.rfIv = 0;
    r.switchInversionMask = 0;
}

} // namespace

double CCorvaneDoc::SelectedLocalOscillator() const
{
    const bool transverter = selectedTransverter >= 1 && size_t(selectedTransverter) < transverters.size();
    return transverter ? transverters[size_t(selectedTransverter)].localOscillator : 0.0;
}

bool CCorvaneDoc::StartSignalGeneratorReadout(Complex* adc1, Complex* adc2, bool showAdc1, bool showAdc2)
{
    if (!(showAdc1 || showAdc2))
        return false;
    return m_scan->StartToolRun(
        [&](ScanRequest& r) {
            // With ADC2 alone the thread delivers its one channel into the first cell: that is ADC2's.
            fillToolFields(r, showAdc1 ? adc1 : adc2, showAdc1 ? adc2 : nullptr, 0, ID_SIGGEN_DATA,
                           uint32_t(referenceModeConfig));
            r.startTuningWord = 0.0;
            r.startFrequency = 0.0;
            r.harmonicWord = 0;
            r.adcCurrentStepDelay = 0;
            r.reflectionAdc = 1;
            r.transmissionAdc = showAdc1 && showAdc2 ? 2 : 0;
            const uint32_t sample = showAdc1 ? (showAdc2 ? kSampleBothAdcs : 0) : kSampleAdc2Only;
            r.sampleWord = sample | AdcSpeedCode(adcCurrentMode);
            r.readingsPerSample = std::max(1, traceAverage);
            r.skipReadBackChecks = 1;
            r.overlapDdsAndAdc = 0;
        },
        hardwareType != 0);
}

bool CCorvaneDoc::StartVvmReading(const VvmReadingRun& run)
{
    const double d = std::abs(run.frequency - SelectedLocalOscillator());
    return m_scan->StartToolRun(
        [&](ScanRequest& r) {
            fillToolFields(r, run.adc1, run.adc2, run.startId, run.pointId, uint32_t(referenceModeConfig));
            r.startFrequency = d;
            r.startTuningWord = std::ldexp(d, TuningWordBits()) / ddsClockFrequency;
            r.phaseChangeDelay = run.phaseChangeDelay;
            r.adcCurrentStepDelay = run.stepDelay;
            r.harmonicWord = uint32_t(cdsHarmonicMode);
            uint32_t sample = kSampleBothAdcs;
            r.reflectionAdc = 1;
            r.transmissionAdc = 2;
            if (reflectionAdc == transmissionAdc) {
                if (reflectionAdc == 2) {
                    sample = kSampleAdc2Only;
                    r.transmissionAdc = 0;
                } else {
                    sample = 0;
                    r.reflectionAdc = 0;
                }
            }
            r.sampleWord = sample | (run.speedCode & kSpeedCodeMask);
            r.skipReadBackChecks = 0;
            r.overlapDdsAndAdc = 1;
        },
        true);
}

void CCorvaneDoc::ProgramDds(const DdsSettings& s)
{
    if (interfaceTypeId == kDeviceParallel) {
        CParallelPort* port = m_scan->ParallelPort();
        if (!port)
            return;
        uint32_t stamp = 0;
        port->ResetDds();
        port->LoadDdsWords(uint32_t(s.word1), 0, s.powerDown, uint32_t(s.word2), s.phase2, s.powerDown, &stamp);
        return;
    }
    CDevice* device = GetDevice();
    if (!device)
        return;
    uint32_t status = 0, count = 0;
    std::array<uint32_t, kMaxReplyReadings + 2> scratch{};
    for (int i = 0; i < kQueueReads; ++i)
        device->Read(&status, &count, scratch);
    device->Reset();
    PointCommand point;
    point.clockHz = ddsClockFrequency;
    // The packet's first DDS (the field named rfHz) is the LO-side synthesiser, the second the RF.
    point.rfHz = s.f1;
    point.loHz = s.f2;
    point.phase1 = s.phase1;
    device->Command(point);
    if (s.powerDown)
        device->PowerDown();
}

void CCorvaneDoc::PowerDownDds(uint64_t word1, uint64_t word2, int phase2)
{
    if (interfaceTypeId == kDeviceParallel) {
        uint32_t stamp = 0;
        if (CParallelPort* port = m_scan->ParallelPort())
            port->LoadDdsWords(uint32_t(word1), 0, true, uint32_t(word2), phase2, true, &stamp);
        return;
    }
    if (CDevice* device = GetDevice())
        device->PowerDown();
}

} // namespace corvane
