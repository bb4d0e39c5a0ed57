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
constexpr int kReflectionLeftType = 4;
constexpr int kReflectionRightType = 5;
constexpr int kTransmissionLeftType = 42;
constexpr int kTransmissionRightType = 43;

constexpr int32_t bit(int32_t value, int n) { return (value >> n) & 1; }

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

// Bits: 0-3 the mode, 4 dual scan, 5 reverse scan, 6 RF-IV mode in use, 7 reference mode, 8 log scan.
int32_t getInstrumentMode(AutomationCall& c)
{
    const CCorvaneDoc& d = c.doc;
    return (d.instrumentMode & 15) | (d.alwaysDoDualScan ? 16 : 0) | (d.performReverseScan ? 32 : 0) |
           (d.rfIvModeInUse ? 64 : 0) | (d.useRefMode ? 128 : 0) | (d.logarithmicScan ? 256 : 0);
}

int32_t putInstrumentMode(AutomationCall& c, int32_t value)
{
    CCorvaneDoc& d = c.doc;
    const int32_t mode = value & 15;
    if (mode < 5 && mode != d.instrumentMode) {
        d.instrumentMode = mode;
        c.ops.SelectModeDisplayMasks(mode);
    }
    d.alwaysDoDualScan = bit(value, 4);
    d.performReverseScan = bit(value, 5);
    d.useRefMode = bit(value, 7);
    d.rfIvModeInUse = bit(value, 7) ? 0 : bit(value, 6);
    if (bit(value, 8) != (d.logarithmicScan ? 1 : 0)) {
        d.logarithmicScan = bit(value, 8);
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
        if (d.logarithmicScan || (d.instrumentMode != 0 && d.instrumentMode != 1))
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
