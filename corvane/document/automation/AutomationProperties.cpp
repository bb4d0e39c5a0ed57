// The four automation properties: the scan points and averages, the instrument mode word and the
// display mode.

#include "corvane/document/automation/AutomationTable.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/LeftViewPort.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/automation/DocumentOperations.h"

namespace corvane {

namespace {

// The report lists one row a point and holds at most this many steps.
constexpr int32_t kReportMaxSteps = 32766;
// The fewest steps a plan may have.
constexpr int32_t kMinScanSteps = 2;

// Display types the equivalent-circuit view needs: |Zs| and <Zs in reflection, G(dB) and <G in
// transmission.
constexpr int kReflectionLeftType = kQuantityModZs;
constexpr int kReflectionRightType = kQuantityAngZs;
constexpr int kTransmissionLeftType = kQuantityGainDb;
constexpr int kTransmissionRightType = kQuantityAngGain;

// The instrument-mode word, as get and put read it: bits 0-3 the mode, then these flags.
constexpr int32_t kModeBits = 0xF;
constexpr int32_t kDualScanFlag = 0x10;
constexpr int32_t kReverseScanFlag = 0x20;
constexpr int32_t kRfIvFlag = 0x40;
constexpr int32_t kReferenceModeFlag = 0x80;
constexpr int32_t kLogScanFlag = 0x100;

constexpr int32_t flagOf(int32_t setting, int32_t flag) { return setting ? flag : 0; }
constexpr int32_t hasFlag(int32_t value, int32_t flag) { return (value & flag) ? 1 : 0; }

int32_t getScanPoints(AutomationCall& c) { return c.doc.traceSteps; }

// The plan's steps and the readings per point come from outside: a plan the buffers cannot hold or
// an average below one reading is refused before the document sees it.
int32_t putScanPoints(AutomationCall& c, int32_t value)
{
    if (value < kMinScanSteps || value > kMaxTraceSteps)
        return 1;
    c.doc.traceSteps = value;
    c.ops.ReadScanBar();
    return 0;
}

int32_t getScanAverage(AutomationCall& c) { return c.doc.traceAverage; }

int32_t putScanAverage(AutomationCall& c, int32_t value)
{
    if (value < 1)
        return 1;
    c.doc.traceAverage = value;
    c.ops.ReadScanBar();
    return 0;
}

int32_t getInstrumentMode(AutomationCall& c)
{
    const CCorvaneDoc& d = c.doc;
    return (d.instrumentMode & kModeBits) | flagOf(d.alwaysDoDualScan, kDualScanFlag) |
           flagOf(d.performReverseScan, kReverseScanFlag) | flagOf(d.rfIvModeInUse, kRfIvFlag) |
           flagOf(d.useRefMode, kReferenceModeFlag) | flagOf(d.logarithmicScan, kLogScanFlag);
}

int32_t putInstrumentMode(AutomationCall& c, int32_t value)
{
    CCorvaneDoc& d = c.doc;
    const int32_t mode = value & kModeBits;
    if (mode < 5 && mode != d.instrumentMode) {
        d.instrumentMode = mode;
        c.ops.SelectModeDisplayMasks(mode);
    }
    d.alwaysDoDualScan = hasFlag(value, kDualScanFlag);
    d.performReverseScan = hasFlag(value, kReverseScanFlag);
    d.useRefMode = hasFlag(value, kReferenceModeFlag);
    // The reference mode excludes the RF-IV mode.
    d.rfIvModeInUse = d.useRefMode ? 0 : hasFlag(value, kRfIvFlag);
    if (hasFlag(value, kLogScanFlag) != (d.logarithmicScan ? 1 : 0)) {
        d.logarithmicScan = hasFlag(value, kLogScanFlag);
        c.ops.StopScan();
        c.ops.OnClearAllScanData();
        d.logScanChanged = 1;
    }
    if (LeftViewPort* tree = d.GetLeftView())
        tree->RefreshTree();
    c.ops.ApplySettings(true, true);
    return 0;
}

int32_t getDisplayMode(AutomationCall& c)
{
    const CCorvaneDoc& d = c.doc;
    if (d.reportViewActive)
        return 1;
    if (d.eqCctViewActive)
        return 2;
    return d.smithPolarView > 0 ? 3 : 0;
}

int32_t putDisplayMode(AutomationCall& c, int32_t value)
{
    CCorvaneDoc& d = c.doc;
    MainFramePort* frame = d.GetMainFrame();
    LeftViewPort* tree = d.GetLeftView();
    auto setTreeMark = [tree](bool shown) {
        if (tree)
            tree->SetEqCctShown(shown);
    };
    switch (value) {
    case 0:
    case 3:
        d.smithPolarView = value == 3 ? 1 : 0;
        if (frame)
            frame->ShowGraphView();
        setTreeMark(false);
        d.reportViewActive = 0;
        d.eqCctViewActive = 0;
        break;
    case 1:
        if (d.traceSteps > kReportMaxSteps)
            return 1;
        d.reportViewActive = 1;
        if (frame)
            frame->ShowReportView();
        setTreeMark(false);
        d.eqCctViewActive = 0;
        d.smithPolarView = 0;
        break;
    case 2:
        if (d.logarithmicScan || (d.instrumentMode != kModeReflection && d.instrumentMode != kModeTransmission))
            return 1;
        d.eqCctViewActive = 1;
        c.ops.SetModeDisplay(0, kReflectionLeftType, kReflectionRightType);
        c.ops.SetModeDisplay(1, kTransmissionLeftType, kTransmissionRightType);
        if (frame)
            frame->ShowEqCctView();
        setTreeMark(true);
        d.reportViewActive = 0;
        d.smithPolarView = 0;
        break;
    default:
        break;
    }
    if (!d.hideDisplaySets && tree)
        tree->FillDisplayGroups();
    c.ops.ApplySettings(true, false);
    return 0;
}

AutomationMember property(int id, std::string_view name, int32_t (*get)(AutomationCall&),
                          int32_t (*put)(AutomationCall&, int32_t))
{
    AutomationMember m{id, name, AutomationKind::Property, AutomationType::Long, {}};
    m.get = get;
    m.put = put;
    return m;
}

} // namespace

std::vector<AutomationMember> AutomationPropertyRows()
{
    return {
        property(1, "ScanPoints", getScanPoints, putScanPoints),
        property(3, "ScanAverage", getScanAverage, putScanAverage),
        property(9, "InstrumentMode", getInstrumentMode, putInstrumentMode),
        property(19, "DisplayMode", getDisplayMode, putDisplayMode),
    };
}

} // namespace corvane
