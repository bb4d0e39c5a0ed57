// The document's handlers of measurements inside modal dialogs: a dialog scan's caption, progress
// and end, and the live readings of a fixed-frequency measurement shown as bars and texts. UI thread
// only; the dialog is the one the starter made active.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/MainFramePort.h"
#include "corvane/document/MeasurementDialogPort.h"
#include "corvane/document/scan/ScanControl.h"
#include "corvane/document/UiServices.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace corvane {

namespace {

// Fills the controls of a measurement dialog while a measurement runs. For a dialog scan, the
// start handler sets caption, range and colour, each point handler moves the bar, and the end
// handler reports an error and tells the dialog. For a fixed-frequency measurement, ShowReading
// sends each complex reading through FormatReading, which turns it into a text and a bar position,
// and showReadingPart writes both to their controls. The scan handlers share dialogScanProgress,
// which the start handler must reset before the first point. The dialog pointers can be null and
// are tested before use.
enum DialogControl : int {
    kIdcDialogProgress = 1012,
    kIdcDialogCaption = 1013,
    kIdcFirstBar1 = 1026,
    kIdcSecondBar1 = 1027,
    kIdcFirstBar2 = 1029,
    kIdcSecondBar2 = 1030,
    kIdcFirstText1 = 1055,
    kIdcSecondText1 = 1056,
    kIdcFirstText2 = 1057,
    kIdcSecondText2 = 1018,
};

// Peak-to-peak volts of a sine whose amplitude the reading gives: 2 sqrt(2).
constexpr double kPeakToPeak = 2.82842712;
// The reading texts fill a 128-byte buffer.
constexpr size_t kReadingTextLimit = 127;
// Bars far outside any control's range are held here before they become ints.
constexpr double kBarLimit = 1e6;

// A NaN or an infinity has no valid conversion to int, so it gives no position at all instead of
// an arbitrary one.
std::optional<int> barPosition(double bar)
{
    if (!std::isfinite(bar))
        return std::nullopt;
    // The clamp must come before the conversion, which is undefined for a double outside the range
    // of int. The shift puts a zero reading at 128: a bar of 12.7 becomes 140, one of -12.7
    // becomes 116.
    return int(std::trunc(std::clamp(bar, -kBarLimit, kBarLimit))) + 128;
}

// The text is written in any case, the bar only when there is a position, so a non-finite reading
// shows in the text while the bar stays where it was.
void showReadingPart(MeasurementDialogPort& dialog, int progressId, int editId, const ReadingDisplay& display)
{
    dialog.SetControlText(editId, display.text);
    if (display.position)
        dialog.SetProgressPosition(progressId, *display.position);
}

} // namespace

// Polar form shows magnitude first and phase second; otherwise the parts are real and imaginary.
// With z = 0.5, polar, first and volts, the bar is 50, the position 178 and the text "0.500000V",
// or "1.414214V" peak to peak.
ReadingDisplay FormatReading(bool polar, bool peakToPeak, bool first, bool showVolts, Complex z)
{
    const double scale = peakToPeak ? kPeakToPeak : 1.0;
    ReadingDisplay out;
    double bar = 0.0;
    if (polar && first) {
        const double m = std::abs(z);
        // The bar uses the unscaled magnitude, so switching to peak to peak changes the text but
        // does not move the bar.
        bar = showVolts ? 100.0 * m : 8.0 * m;
        out.text = showVolts ? cfmt("%.6fV", m * scale) : cfmt("%.6f", m);
    } else if (polar) {
        const double a = std::atan2(z.imag(), z.real());
        // The range from -pi to pi maps to -128 to 128 before the shift: -90 degrees gives -64 and
        // so position 64.
        bar = a / std::numbers::pi * 128.0;
        out.text = cfmt("%.1fdeg", a / std::numbers::pi * 180.0);
    } else {
        const double v = first ? z.real() : z.imag();
        // Both bar and text take the negated part, so they agree in sign: a real part of 0.5 in
        // volts shows "-0.500000V" at position 78.
        bar = showVolts ? -100.0 * v : -8.0 * v;
        out.text = showVolts ? cfmt("%.6fV", -(v * scale)) : cfmt("%.6f", -v);
    }
    // Fixed notation writes out every digit before the point, so a huge double can run to about
    // 300 characters.
    if (out.text.size() > kReadingTextLimit)
        out.text.resize(kReadingTextLimit);
    out.position = barPosition(bar);
    return out;
}

void CCorvaneDoc::OnDialogScanStarted()
{
    // Reset ahead of the dialog test, so the count starts at zero even when no dialog is there.
    dialogScanProgress = 0;
    MeasurementDialogPort* dialog = activeMeasurementDialog;
    if (!dialog)
        return;
    dialog->SetControlText(kIdcDialogCaption, LoadText(int(dialogScanCaption)));
    dialog->SetProgressRange(kIdcDialogProgress, 0, traceSteps);
    dialog->SetProgressPosition(kIdcDialogProgress, 0);
    dialog->SetProgressColour(kIdcDialogProgress,
                              scanDirection ? MainFramePort::kProgressRed : MainFramePort::kProgressDefaultColour);
}

void CCorvaneDoc::OnDialogScanPoint()
{
    if (!activeMeasurementDialog)
        return;
    // The position is set before the count advances, so point n shows n. With 200 trace steps the
    // 201st call shows 200, the end of the range set at the start.
    activeMeasurementDialog->SetProgressPosition(kIdcDialogProgress, dialogScanProgress);
    ++dialogScanProgress;
}

// The error is shown here once; the starter, after the dialog, shows it only when this has not.
void CCorvaneDoc::OnDialogScanEnded()
{
    // Comes before the dialog test so that the error is reported even when no dialog is active.
    m_scan->ReportRunErrorOnce();
    MeasurementDialogPort* dialog = activeMeasurementDialog;
    if (!dialog)
        return;
    dialog->OnScanComplete();
    calibrationInProgress = 0;
    SetScanButtonCaptions();
    if (dialogScanSound && m_context.ui)
        m_context.ui->Beep();
}

void CCorvaneDoc::ShowReading(MeasurementDialogPort& dialog)
{
    bool volts1 = true;
    bool volts2 = true;
    // Reference mode wins over RF-IV: both readings then lose the volt unit. In RF-IV mode only
    // the first reading can lose it, when reflectionAdc is not 0.
    if (useRefMode) {
        volts1 = false;
        volts2 = false;
    } else if (rfIvModeInUse) {
        volts1 = m_scan->Request().reflectionAdc == 0;
    }
    const bool polar = dialog.MagnitudePhase();
    const bool peakToPeak = dialog.PeakToPeak();
    showReadingPart(dialog, kIdcFirstBar1, kIdcFirstText1, FormatReading(polar, peakToPeak, true, volts1, fixedReading1));
    showReadingPart(dialog, kIdcSecondBar1, kIdcSecondText1,
                    FormatReading(polar, peakToPeak, false, volts1, fixedReading1));
    if (IsDualDetectorMode(instrumentMode)) {
        showReadingPart(dialog, kIdcFirstBar2, kIdcFirstText2,
                        FormatReading(polar, peakToPeak, true, volts2, fixedReading2));
        showReadingPart(dialog, kIdcSecondBar2, kIdcSecondText2,
                        FormatReading(polar, peakToPeak, false, volts2, fixedReading2));
        return;
    }
    // Without a second detector the second pair is blanked. Position 0 differs from a zero
    // reading, which would stand at 128.
    dialog.SetProgressPosition(kIdcFirstBar2, 0);
    dialog.SetProgressPosition(kIdcSecondBar2, 0);
    dialog.SetControlText(kIdcFirstText2, " ");
    dialog.SetControlText(kIdcSecondText2, " ");
}

void CCorvaneDoc::OnReading()
{
    if (activeMeasurementDialog)
        ShowReading(*activeMeasurementDialog);
}

void CCorvaneDoc::OnUnguidedReading()
{
    if (unguidedCalibrationDialog)
        ShowReading(*unguidedCalibrationDialog);
}

void CCorvaneDoc::OnReadingEnded()
{
    if (fixedReadingRunning)
        m_scan->ReportRunErrorOnce();
}

} // namespace corvane
