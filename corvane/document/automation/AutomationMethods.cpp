// The automation methods on the scan plan and the single scan, the files, the views and the trace
// equations. Each checks its arguments before it touches the document.

#include "corvane/document/automation/AutomationTable.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/DocumentWindowsPort.h"
#include "corvane/document/EqCctViewPort.h"
#include "corvane/document/ScanBarFormat.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/automation/DocumentOperations.h"

#include <cmath>

namespace corvane {

namespace {

// Carries out the automation calls that start scans and refinements, enter frequency plans, load
// and save files, drive the views and edit the trace equations. Each handler takes its arguments
// by position from a list, works on the document and answers a code or a text; the rows at the end
// tie names, argument types and handlers together. Scans and refinements first store four
// completion values in the document, so that their end can be announced to the client.
constexpr int kMsgInconsistentCalibration = 773;

using Args = std::vector<AutomationValue>;

// These accessors throw std::bad_variant_access on a type mismatch, so the types declared in
// AutomationMethodRows must agree with what each handler reads.
int32_t longArg(const Args& a, size_t i) { return std::get<int32_t>(a[i]); }
double doubleArg(const Args& a, size_t i) { return std::get<double>(a[i]); }
const std::string& textArg(const Args& a, size_t i) { return std::get<std::string>(a[i]); }

// Overwrites the values of any earlier request: the document holds one completion at a time. The
// casts to unsigned keep the bit pattern, so negative values survive.
void armCompletion(CCorvaneDoc& d, const Args& a)
{
    d.automationCompletion.message = uint32_t(longArg(a, 0));
    d.automationCompletion.window = uint32_t(longArg(a, 1));
    d.automationCompletion.wParam = uint32_t(longArg(a, 2));
    d.automationCompletion.lParam = uint32_t(longArg(a, 3));
}

// A run the client asked for that did not start, or that the call ended, is over at once: the
// client hears so instead of waiting for a completion that no scan end would post.
AutomationValue singleScan(AutomationCall& c, Args& a)
{
    CCorvaneDoc& d = c.doc;
    // Must precede the start, because a scan that ends or is refused inside OnSingleScan would
    // otherwise meet the previous client's values.
    armCompletion(d, a);
    d.OnSingleScan();
    if (!d.singleScanRunning && !d.repetitiveScanRunning) {
        // Refused (the checks said why): the client learns it from the result as well.
        d.PostAutomationCompletion();
        return int32_t(1);
    }
    return int32_t(0);
}

// Answers 1 when the equivalent-circuit view is not active and 2 when it is marked active but not
// there. Both tests come before arming, so a refused call leaves earlier completion values
// untouched. The 0 does not say how well the refinement went.
AutomationValue eqCctRefine(AutomationCall& c, Args& a)
{
    CCorvaneDoc& d = c.doc;
    if (!d.eqCctViewActive)
        return int32_t(1);
    EqCctViewPort* view = d.GetEqCctView();
    if (!view)
        return int32_t(2);
    armCompletion(d, a);
    view->OnRefineResult();
    return int32_t(0);
}

// The first failing check of the entry mode, or 0 when the plan fits the analyser's range.
int32_t checkPlan(const CCorvaneDoc& d, int mode, double f1, double f2)
{
    // The limits scale with the harmonic: a maximum of 100 with harmonic number 3 allows entries
    // up to 300.
    const double low = d.minimumFrequency * d.harmonicNumber;
    const double high = d.maximumFrequency * d.harmonicNumber;
    const double steps = d.traceSteps;
    const double divisions = d.horizontalDivisions;
    switch (mode) {
    case 0:
        // Centre and span: centre 10 with span 4 covers 8 to 12. Codes are tried in order, so a
        // plan that breaks both limits answers 1.
        return low > f1 - f2 / 2 ? 1 : f1 + f2 / 2 > high ? 2 : f2 <= 0 ? 3 : 0;
    case 1:
        return low > f1 ? 1 : f2 > high ? 2 : f1 >= f2 ? 4 : 0;
    case 3:
        // Just the stop frequency is entered here, so f1 plays no part; a stop at or below the
        // lower limit answers 5.
        return f2 > high ? 2 : low >= f2 ? 5 : 0;
    case 4:
    case 5: {
        // Half the width covered, from the size of one step or division: 200 steps of 0.1 around
        // 50 give w = 10, a plan from 40 to 60.
        const double w = (mode == 4 ? steps : divisions) * f2 / 2;
        return low > f1 - w ? 1 : f1 + w > high ? 2 : f2 <= 0 ? 3 : 0;
    }
    case 6:
    case 7:
        // Start plus step or division size: start 1 with 100 steps of 0.5 ends at 51. A zero size
        // passes here, whereas modes 4 and 5 refuse it with 3.
        return low > f1 ? 1 : f2 < 0 ? 4 : f1 + (mode == 6 ? steps : divisions) * f2 > high ? 2 : 0;
    default:
        return 0;
    }
}

// Stores just the quantities the mode enters and derives none of the others. Mode 2 has no case,
// so it stores nothing.
void storePlan(CCorvaneDoc& d, int mode, double f1, double f2)
{
    switch (mode) {
    case 0: d.centreFrequency = f1; d.spanFrequency = f2; break;
    case 1: d.startFrequency = f1; d.stopFrequency = f2; break;
    case 3: d.stopFrequency = f2; break;
    case 4: d.centreFrequency = f1; d.freqPerStep = f2; break;
    case 5: d.centreFrequency = f1; d.freqPerDivision = f2; break;
    case 6: d.startFrequency = f1; d.freqPerStep = f2; break;
    case 7: d.startFrequency = f1; d.freqPerDivision = f2; break;
    default: break;
    }
}

// A frequency that is not a number passes every comparison; it is refused like one below the range.
// The result for an entry the scan bar refused (its message id): the range codes of checkPlan where
// one fits, 3 for any other refusal.
int32_t scanBarRefusal(int messageId)
{
    switch (messageId) {
    case 0: return 0;
    case kMsgStartBelowMinimum: return 1;
    case kMsgEndAboveMaximum: return 2;
    case kMsgEndBelowStart: return 4;
    default: return 3;
    }
}

AutomationValue scanFreqs(AutomationCall& c, Args& a)
{
    CCorvaneDoc& d = c.doc;
    const double f1 = doubleArg(a, 0);
    const double f2 = doubleArg(a, 1);
    // Only the low four bits count. Modes 8 to 15 skip the checks and the storing, and merely have
    // the scan bar shown and read again.
    const int mode = longArg(a, 2) & 15;
    if (mode < 8) {
        if (!std::isfinite(f1) || !std::isfinite(f2))
            return int32_t(1);
        // Nothing is written until the plan has passed, so a refused one leaves both the
        // frequencies and the entry mode as they were.
        if (const int32_t refusal = checkPlan(d, mode, f1, f2))
            return refusal;
        storePlan(d, mode, f1, f2);
        d.frequencyScanMode = mode;
    }
    d.ShowScanBar();
    // The refusal is kept aside while the calibration is mapped, which happens whether or not the
    // entry was accepted; it is translated for the client last.
    const int refused = c.ops.ReadScanBar();
    d.MapCalibrationToScan();
    return scanBarRefusal(refused);
}

AutomationValue showWindow(AutomationCall& c, Args& a)
{
    const int32_t how = longArg(a, 0);
    DocumentWindowsPort* windows = c.doc.GetWindows();
    // Other values of how are ignored, and the method has no result with which to report it.
    if (windows && (how == 0 || how == 1))
        windows->ShowMainWindow(how == 0 ? DocumentWindowsPort::kShowDefault : DocumentWindowsPort::kShowMinimised);
    return {};
}

AutomationValue loadConfiguration(AutomationCall& c, Args& a)
{
    return int32_t(c.doc.LoadConfigurationFile(textArg(a, 0)));
}

AutomationValue saveConfiguration(AutomationCall& c, Args& a)
{
    return int32_t(c.doc.SaveConfigurationFile(textArg(a, 0)));
}

AutomationValue loadCalibration(AutomationCall& c, Args& a)
{
    // On failure the call ends before the settings are re-applied.
    if (!c.doc.ReadCalibrationFile(textArg(a, 0), false))
        return int32_t(1);
    c.ops.ApplySettings(true, true);
    return int32_t(0);
}

// Standards measured with different plans (linear or logarithmic, RF-IV or not) make no calibration.
AutomationValue saveCalibration(AutomationCall& c, Args& a)
{
    CCorvaneDoc& d = c.doc;
    const CalibrationState& cal = d.calibration;
    const uint32_t flags = cal.openStandard.axisFlags;
    // Comparing three standards with the open one is enough, since equality with the same value
    // makes them all equal. On a mismatch no file is written, and the client gets 1 even where
    // there is no user interface to show the message.
    if (cal.throughStandard.axisFlags == flags && cal.shortStandard.axisFlags == flags &&
        cal.loadStandard.axisFlags == flags)
        return int32_t(d.WriteCalibrationFile(textArg(a, 0)));
    if (UiServices* ui = d.Context().ui)
        ui->ShowMessage(kMsgInconsistentCalibration, kMbOk);
    return int32_t(1);
}

AutomationValue saveTraceData(AutomationCall& c, Args& a)
{
    return int32_t(c.doc.SaveTraceDataFile(textArg(a, 0)));
}

AutomationValue autoscale(AutomationCall& c, Args&)
{
    c.doc.OnAutoscale();
    return int32_t(0);
}

AutomationValue clipboardCopy(AutomationCall& c, Args&)
{
    c.doc.OnEditCopy();
    return int32_t(0);
}

EqCctViewPort* activeEqCctView(CCorvaneDoc& d) { return d.eqCctViewActive ? d.GetEqCctView() : nullptr; }

AutomationValue setEqCctLogFile(AutomationCall& c, Args& a)
{
    EqCctViewPort* view = activeEqCctView(c.doc);
    if (!view)
        return int32_t(1);
    view->SetLogFileName(textArg(a, 0));
    return int32_t(0);
}

AutomationValue eqCctLogResults(AutomationCall& c, Args& a)
{
    EqCctViewPort* view = activeEqCctView(c.doc);
    if (!view)
        return int32_t(1);
    view->LogResults(textArg(a, 0));
    return int32_t(0);
}

bool equationIndex(int32_t selector, int32_t index)
{
    // Selector 0, the equations, is the only one served; the index test protects the array access
    // in both setString and getString.
    return selector == 0 && index >= 0 && index < int32_t(kEquationCount);
}

// Selector 0 re-applies the settings whatever became of the text.
AutomationValue setString(AutomationCall& c, Args& a)
{
    const int32_t selector = longArg(a, 0);
    const int32_t index = longArg(a, 1);
    const std::string& text = textArg(a, 2);
    int32_t result = 1;
    if (equationIndex(selector, index)) {
        CEquationParser parser;
        // The parser serves purely as a test here: a text it rejects leaves the old equation in
        // place, and one it accepts is stored as text.
        if (parser.SetEquation(text)) {
            c.doc.equations[size_t(index)] = text;
            result = 0;
        }
    }
    if (selector == 0)
        c.ops.ApplySettings(true, true);
    return result;
}

AutomationValue getString(AutomationCall& c, Args& a)
{
    const int32_t selector = longArg(a, 0);
    const int32_t index = longArg(a, 1);
    if (equationIndex(selector, index))
        return c.doc.equations[size_t(index)];
    // An unknown selector or index answers an empty text, as there is no separate error code.
    return std::string();
}

AutomationMember method(int id, std::string_view name, AutomationType result, std::vector<AutomationArgument> args,
                        AutomationValue (*invoke)(AutomationCall&, Args&))
{
    AutomationMember m{id, name, AutomationKind::Method, result, std::move(args)};
    m.invoke = invoke;
    return m;
}

constexpr AutomationType kLong = AutomationType::Long;
constexpr AutomationType kText = AutomationType::Text;

// The order is fixed by armCompletion, which reads these four by position.
std::vector<AutomationArgument> completionArgs()
{
    return {{"message", kLong}, {"window", kLong}, {"wParam", kLong}, {"lParam", kLong}};
}

} // namespace

// Ids 1, 3, 9 and 19 belong to the property rows, so a new method must not take them. Argument
// lists must match the positions and types their handlers read.
std::vector<AutomationMember> AutomationMethodRows()
{
    return {
        method(2, "SingleScan", kLong, completionArgs(), singleScan),
        method(4, "ScanFreqs", kLong, {{"f1", AutomationType::Double}, {"f2", AutomationType::Double}, {"mode", kLong}},
               scanFreqs),
        method(7, "ShowWindow", AutomationType::Void, {{"how", kLong}}, showWindow),
        method(10, "LoadConfiguration", kLong, {{"file", kText}}, loadConfiguration),
        method(11, "SaveConfiguration", kLong, {{"file", kText}}, saveConfiguration),
        method(12, "LoadCalibration", kLong, {{"file", kText}}, loadCalibration),
        method(13, "SaveCalibration", kLong, {{"file", kText}}, saveCalibration),
        method(16, "Autoscale", kLong, {}, autoscale),
        method(17, "ClipboardCopy", kLong, {}, clipboardCopy),
        method(18, "SaveTraceData", kLong, {{"file", kText}}, saveTraceData),
        method(20, "Eq Cct Refine", kLong, completionArgs(), eqCctRefine),
        method(21, "SetEqCctLogFile", kLong, {{"file", kText}}, setEqCctLogFile),
        method(22, "EqCctLogResults", kLong, {{"text", kText}}, eqCctLogResults),
        method(23, "SetString", kLong, {{"selector", kLong}, {"index", kLong}, {"text", kText}}, setString),
        method(24, "GetString", kText, {{"selector", kLong}, {"index", kLong}}, getString),
    };
}

} // namespace corvane
