// The settings application: the one place where the stored settings become their consequences, in
// a fixed order (plan, masks, equations, buffers, calibration mapping, processing, views, panes,
// hardware lines, title). UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/EqCctViewPort.h"
#include "corvane/document/GraphViewPort.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/ReportViewPort.h"
#include "corvane/document/scan/ScanControl.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr int kMsgBufferAllocationFailed = 356;
constexpr int kPaneCdsStatus = 354;
constexpr int kPaneScanTime = 390;

// "ADC Current Mode" 1-10: the converter's conversion time in microseconds.
constexpr double kAdcConversionUs[10] = {153600, 76800, 38400, 19200, 9600, 4800, 2400, 1200, 600, 300};
// Per-reading overhead in microseconds by interface, dual detector, DDS/ADC overlap and driver.
constexpr double kReadingOverheadUs[20] = {170, 280, 220, 320, 310, 550, 310, 550, 0, 0,
                                           170, 280, 220, 320, 110, 210, 110, 210, 0, 0};
// Indexed by the instrument mode, so the entry order must follow the mode numbers; ApplySettings
// checks the range before it reads here.
constexpr int kModeNameIds[5] = {133, 134, 135, 588, 1199};

// Scans down from the last display quantity, so the first hit is the highest set bit; an empty set
// gives -1, which the axis choice in ApplySettings takes as "no type".
int highestBit(const FlagSet128& s)
{
    for (int q = kDisplayQuantityCount - 1; q >= 0; --q)
        if (s.TestBit(q))
            return q;
    return -1;
}

int lowestBit(const FlagSet128& s)
{
    for (int q = 0; q < kDisplayQuantityCount; ++q)
        if (s.TestBit(q))
            return q;
    return -1;
}

// Both ends of the range are cleared. ApplySettings passes only its working masks, so the user's
// stored selection survives.
void clearTdrTypes(FlagSet128& s)
{
    for (int q = kFirstTdrQuantity; q <= kLastTdrQuantity; ++q)
        s.ClearBit(q);
}

// Start and stop by "Frequency Scan Mode"; other modes leave the plan as it is.
void deriveScanPlan(CCorvaneDoc& d)
{
    const double n = d.harmonicNumber;
    double w = 0.0;
    // Modes 0, 4 and 5 lay the width around the centre, modes 6 and 7 lay it upwards from the
    // start. Modes 2 and 3 begin at the harmonic multiple of the minimum frequency, so
    // harmonicNumber must be settled before this runs.
    switch (d.frequencyScanMode) {
    case 0:
        d.scanStart = d.centreFrequency - d.spanFrequency / 2.0;
        d.scanStop = d.centreFrequency + d.spanFrequency / 2.0;
        break;
    case 1:
        d.scanStart = d.startFrequency;
        d.scanStop = d.stopFrequency;
        break;
    case 2:
        d.scanStart = n * d.minimumFrequency;
        d.scanStop = n * d.maximumFrequency;
        break;
    case 3:
        d.scanStart = n * d.minimumFrequency;
        d.scanStop = d.stopFrequency;
        // ApplySettings zeroes this flag just before the call, so it stays set only while this
        // mode is selected.
        d.fromZero = 1;
        break;
    case 4:
    case 5:
        // In mode 4, 400 steps of 10 kHz give w = 4 MHz; around a centre of 100 MHz the scan then
        // runs from 98 to 102 MHz. Mode 5 takes the divisions instead, so its width does not
        // depend on the step count.
        w = d.frequencyScanMode == 4 ? d.traceSteps * d.freqPerStep : d.horizontalDivisions * d.freqPerDivision;
        d.scanStart = d.centreFrequency - w / 2.0;
        d.scanStop = d.centreFrequency + w / 2.0;
        break;
    case 6:
    case 7:
        w = d.frequencyScanMode == 6 ? d.traceSteps * d.freqPerStep : d.horizontalDivisions * d.freqPerDivision;
        d.scanStart = d.startFrequency;
        d.scanStop = d.startFrequency + w;
        break;
    default:
        break;
    }
}

// Bit 0 switches the status on, bits 1-3 hold the harmonic less one and bits 4-6 the power of two
// of the sample count. The word 0x13 gives harmonicBits 1 and countBits 1, so the text is filled
// with 2 and 8.
std::string cdsStatusText(int32_t cdsWord)
{
    if (!(cdsWord & 1))
        return LoadText(796);
    const int harmonicBits = (cdsWord >> 1) & 7;
    const int countBits = (cdsWord >> 4) & 7;
    if (harmonicBits == 0 && countBits == 0)
        return LoadText(797);
    return cfmt(LoadText(452), harmonicBits + 1, 4 << countBits);
}

std::string scanTimeText(double micros)
{
    const double seconds = micros / 1e6;
    // Longer times get fewer decimals: 12.5 s shows three, 2000 s two and 20000 s none. The count
    // goes to the format as its own argument, ahead of the value.
    const int decimals = seconds > 10000.0 ? 0 : seconds > 1000.0 ? 2 : 3;
    std::string text = cfmt(LoadText(453), decimals, seconds);
    if (text.size() > 127)
        text.resize(127);
    return text;
}

} // namespace

double CCorvaneDoc::ExpectedScanTimeMicroseconds() const
{
    const double steps = traceSteps;
    if (hardwareType == kHardwareVna) {
        // A current mode outside 1-10 has no table entry and counts as zero conversion time, which
        // also keeps the index inside the array.
        double t = (adcCurrentMode >= 1 && adcCurrentMode <= 10) ? kAdcConversionUs[adcCurrentMode - 1] : 0.0;
        // Each condition adds its own weight. Parallel interface, dual detector, no overlap and
        // the driver in use give 4 + 2 + 1 + 10 = 17, which reads 210 microseconds; entries 8, 9,
        // 18 and 19 are padding that no combination reaches.
        const int index = 4 * (interfaceTypeId == kDeviceParallel) + 2 * IsDualDetectorMode(instrumentMode) +
                          (overlapDdsAndAdc == 0) + 10 * (parallelDriver != 0);
        t += kReadingOverheadUs[index];
        const double samples = cdsHarmonicMode == 0 ? 2.0 : double(4 << ((cdsHarmonicMode >> 4) & 7));
        // One sample per step waits for the step delay, the others for the phase change, and only
        // those others are multiplied by the average. With t = 470, both delays and the sweep
        // delay 0, 100 steps, average 1 and 2 samples, this is 47000 + 47000 + 1000 = 95000
        // microseconds.
        return (phaseChangeDelay + t) * steps * traceAverage * (samples - 1.0) + (adcCurrentStepDelay + t) * steps +
               sweepCurrentStartDelay + 1000.0;
    }
    if (hardwareType == kHardwareAnalyser) {
        // The step delay counts in whole milliseconds with a floor of 200 microseconds: 2700
        // becomes 2000, while 900 truncates to 0 and is raised to 200.
        const double settle = std::max(200.0, 1000.0 * std::trunc(adcCurrentStepDelay / 1000.0));
        return steps * ((traceAverage + 7) * 50.0 + settle) + sweepCurrentStartDelay + 1000.0;
    }
    return 0.0;
}

// With recorrect the scan is corrected again from the raw data and then processed; with reprocess
// alone only the display values are rebuilt from the corrected data. Returns 1 when the title and
// the controls after it were updated, 0 when the call ended before them.
int CCorvaneDoc::ApplySettings(bool reprocess, bool recorrect)
{
    markerPlacementPending = 1; // new settings can move any marker
    fromZero = 0;
    ClearViewCaches();
    // Three bits plus one give 1 to 8, and 8 falls back to 1 below. The scan plan and the
    // frequency limits multiply by this number, so it comes before deriveScanPlan.
    harmonicNumber = ((cdsHarmonicMode >> 1) & 7) + 1;
    if (harmonicNumber < 1 || harmonicNumber > 7)
        harmonicNumber = 1;
    m_scan->ApplyInterfaceMode();
    deriveScanPlan(*this);
    PruneEquationDisplays();

    // Display masks of the present mode; failing equations lose their traces for this call only.
    if (instrumentMode >= 0 && instrumentMode < int(kInstrumentModeCount)) {
        // These are working copies that the steps below may thin out. A mode outside the table
        // leaves the masks of the previous call in place.
        leftDisplayMask = viewData[size_t(instrumentMode)].leftSelection;
        rightDisplayMask = viewData[size_t(instrumentMode)].rightSelection;
    }
    if (tdrEnableFlags == 0) {
        clearTdrTypes(leftDisplayMask);
        clearTdrTypes(rightDisplayMask);
    }
    displayedTypes = leftDisplayMask.Or(rightDisplayMask);
    std::array<bool, kEquationCount> compiled{};
    for (size_t e = 0; e < kEquationCount; ++e) {
        compiled[e] = equationParsers[e].SetEquation(equations[e]);
        if (!compiled[e]) {
            // Each equation owns two neighbouring quantities, so equation index 2 clears offsets 4
            // and 5. Only the union loses them; the left and right masks keep their bits.
            displayedTypes.ClearBit(kFirstEquationQuantity + 2 * int(e));
            displayedTypes.ClearBit(kFirstEquationQuantity + 2 * int(e) + 1);
        }
    }

    if (axisReselectRequest && instrumentMode >= 0 && instrumentMode < int(kInstrumentModeCount)) {
        const DisplaySelectionRecord& mode = viewData[size_t(instrumentMode)];
        // Every hit overwrites the one before, so the highest selected quantity of each side wins.
        // A side with nothing selected keeps its earlier single type.
        for (int q = 0; q < kDisplayQuantityCount; ++q) {
            if (mode.leftSelection.TestBit(q))
                leftSingleTypes = FlagSet128::bit(q);
            if (mode.rightSelection.TestBit(q))
                rightSingleTypes = FlagSet128::bit(q);
        }
        axisReselectRequest = 0;
    }
    singleTypesUnion = leftSingleTypes.Or(rightSingleTypes);
    leftAxisType = highestBit(leftSingleTypes);
    rightAxisType = highestBit(rightSingleTypes);
    // Only the right axis has a fallback, the lowest quantity shown there; it stays -1 when the
    // right mask is empty too.
    if (rightAxisType < 0)
        rightAxisType = lowestBit(rightDisplayMask);

    // With a direction switch the scan begins forward and OnScanEnded turns it for the reverse
    // pass. With neither switch nothing can turn it, so a wanted reverse measurement is set here.
    scanDirection = 0;
    if ((performReverseScan || instrumentMode == kModeSParameters || alwaysDoDualScan) && !switchS0 && !switchS1)
        scanDirection = 1;
    if (clearReverseRequest) {
        // Only the validity bits go; clearReverseRequest stays set until the data below has been
        // corrected and processed without the reverse parameters.
        rawScan.validity &= ~uint32_t(kValidS12 | kValidS22);
        correctedScan.validity &= ~uint32_t(kValidS12 | kValidS22);
    }

    // Reverse arrays of the calibration, and the chain-matrix arrays the simulation reads. A running
    // sweep thread writes into the raw scan's arrays, so the buffers wait for the end of the run.
    const bool runActive = repetitiveScanRunning || singleScanRunning;
    if ((sParamCalibrationMode & 2) && !twoPortBuffers && !runActive) {
        twoPortBuffers = 1;
        // A plan of N steps has N + 1 points, hence the extra one, as in OnStepsChanged.
        if (!AllocateBuffers(pointCapacity + 1))
            ShowMessage(kMsgBufferAllocationFailed);
    }
    if (showSimulationData && correctedScan.matrix.empty() && !runActive &&
        !AllocateBuffers(pointCapacity + 1))
        ShowMessage(kMsgBufferAllocationFailed);

    if (clearCalibrationRequest) {
        // Validity is cleared before MapCalibrationToScan, so the mapping works from the emptied
        // sets and not from the old calibration.
        for (ScanDataSet& set : calibration.termSets)
            set.validity = 0;
        ScanDataSet* standards[] = {&calibration.openStandard, &calibration.throughStandard,
                                    &calibration.shortStandard, &calibration.loadStandard,
                                    &calibration.llcStandard};
        for (ScanDataSet* set : standards)
            set->validity = 0;
        clearCalibrationRequest = 0;
    }
    MapCalibrationToScan();

    const bool graphSelected = !reportViewActive && !eqCctViewActive;
    for (size_t e = 0; e < kEquationCount; ++e)
        equationParsers[e].displayTypeFlag = (smithPolarView && graphSelected) ? 1 : calcDisplayTypeFlags[e];

    if (scanDataPresent) {
        if (runActive)
            SetScanFlags(rawScan.validity);
        // Correction must precede processing, because ProcessPoints reads correctedScan. The last
        // index is inclusive: traceSteps is itself a point.
        if (recorrect || clearReverseRequest)
            CorrectPoints(0, traceSteps, correctedScan, rawScan);
        if (reprocess || recorrect || clearReverseRequest) {
            auto table = DisplayPointers(displayArrays);
            ProcessPoints(correctedScan, 0, traceSteps, table.data(), reflectionDataPort, 0, {});
        }
    }
    clearReverseRequest = 0;

    // Stores: all filled ones on reprocess, plus those a compiled equation reads.
    if (reprocess && storesToRecompute == 0)
        storesToRecompute = storesHoldingData;
    storesToRecompute &= storesHoldingData;
    for (size_t e = 0; e < kEquationCount; ++e)
        if (compiled[e])
            storesToRecompute |= equationParsers[e].storesUsed & storesHoldingData;
    for (size_t k = 0; k < kStoreCount; ++k) {
        if (!(storesToRecompute & (1u << k)))
            continue;
        auto table = DisplayPointers(storeDisplayArrays[k]);
        ProcessPoints(stores[k], 0, stores[k].pointCount - 1, table.data(), reflectionDataPort, 0, {});
    }
    storesToRecompute = 0;

    CreateTracePens(false);
    if (showSimulationData) {
        BuildSectionMatrices();
        // The flag is read again because BuildSectionMatrices runs in between; if it is cleared
        // there, no simulation follows.
        if (showSimulationData)
            RunSimulation(traceSteps, networkSimulationSet);
    }

    bool storeDisplayed = false;
    for (size_t k = 0; k < kStoreCount; ++k)
        storeDisplayed |= (storesHoldingData & (1u << k)) && stores[k].validity != 0;
    // A scan counts only once more than 10 points are processed, a number OnScanEnded sets after a
    // good pass; a filled store with valid data is enough by itself.
    const bool autoscale = (scanDataPresent && processedPointCount > 10) || storeDisplayed;
    if (reportViewActive) {
        if (ReportViewPort* report = GetReportView()) {
            report->SetupColumns();
            report->FillRows();
        }
    } else if (eqCctViewActive) {
        if (EqCctViewPort* eqCct = GetEqCctView()) {
            eqCct->UpdateFromDocument();
            if (autoscale)
                eqCct->Autoscale();
        }
    } else if (GraphViewPort* graph = GetGraphView()) {
        graph->UpdateFromDocument();
        graphFullRedraw = 1;
        if (autoscale)
            graph->AutoscaleAxes();
    }

    if (MainFramePort* frame = GetMainFrame()) {
        frame->SetPaneText(kPaneCdsStatus, cdsStatusText(cdsHarmonicMode));
        frame->SetPaneText(kPaneScanTime, scanTimeText(ExpectedScanTimeMicroseconds()));
    }

    // The exclusive or with 7 flips the three attenuator lines: setting 5 (101) goes out as 2
    // (010).
    const uint32_t attenuator = uint32_t(invertAttenuatorLines ? currentAttenuator ^ 7 : currentAttenuator);
    switchLineValue = 0;
    // Switch k supplies bit k, and inversion swaps its level: state 0 with invert 1 drives the
    // line to 1.
    for (size_t k = 0; k < kSwitchCount; ++k)
        switchLineValue |= uint32_t((switches[k].invert ^ switches[k].state) & 1) << k;
    m_scan->ApplyLines(switchLineValue, attenuator);
    const bool lineInterface = interfaceTypeId == kDeviceUsb || interfaceTypeId == kDeviceParallel ||
                               interfaceTypeId == kDeviceTcpClient || interfaceTypeId == kDevicePlugin;
    // With no run and none of these interfaces the call stops here, so the old title, controls and
    // trace marks stay as they were.
    if (!runActive && !lineInterface)
        return 0;

    std::string text;
    if (instrumentMode >= 0 && instrumentMode < int(kInstrumentModeCount))
        text = LoadText(kModeNameIds[instrumentMode]);
    text += LoadText(454);
    if (rfIvModeInUse)
        text += LoadText(232);
    if (useRefMode)
        text += LoadText(1121);
    text += " \"" + m_context.applicationName + "\"";
    if (hardwareType == kHardwareVna) {
        // Cleared first so that a board that cannot be described does not keep the serial number
        // of the previous one. The parallel interface takes a fixed text and leaves the number
        // empty.
        currentBoardSerialNumber.clear();
        std::string description;
        bool described = true;
        if (interfaceTypeId == kDeviceParallel)
            description = LoadText(1426);
        else
            described = m_scan->Describe(&description, &currentBoardSerialNumber);
        if (described) {
            if (!description.empty())
                text += ", " + description;
            if (currentBoardSerialNumber.size() > 2)
                text += LoadText(1425) + currentBoardSerialNumber;
        }
        LoadDeviceConfigRecords();
    }
    title = text;
    UpdateMsaControls();
    UpdateMarkedTraces();
    return 1;
}

// Markers measured in the measurement window mark the data set they read.
void CCorvaneDoc::UpdateMarkedTraces()
{
    // All marks are dropped first, so hiding the measurements or disabling a marker also removes
    // its mark.
    markedTraces.fill(0);
    if (!markerMeasurementsShown)
        return;
    for (int k = 0; k < 9; ++k) {
        const MarkerRecord& m = markers[size_t(k)];
        if (!(markerMeasurementFlags & (1 << k)) || !m.enabled)
            continue;
        // The low byte of the source is the kind and the next four bits the store. A source of
        // 0x204 is kind 4 of store 2 and marks entry 3, since entry 0 belongs to the scan.
        const uint32_t kind = m.source & 0xFF;
        const uint32_t store = (m.source >> 8) & 0xF;
        if (kind == 2 || kind == 3)
            markedTraces[0] = 1;
        else if ((kind == 4 || kind == 5) && store < 4)
            markedTraces[1 + store] = 1;
    }
}

} // namespace corvane
