#pragma once
// What the document calls of the graph view (rectangular, Smith and polar charts). Implemented by the
// UI's graph view (UI thread), which registers with the document and unregisters before it goes.

namespace corvane {

class GraphViewPort {
public:
    virtual ~GraphViewPort() = default;

    virtual void UpdateFromDocument() = 0;       // display masks, chart kind, log-axis limits
    virtual void AutoscaleAxes() = 0;
    virtual void DrawNewPoints() = 0;            // the points that arrived during a scan
    virtual void SetLogFrequencyScale(bool logarithmic) = 0;
    // Non-positive logarithmic limits become 1e-7 (top) and 1e-8 (bottom), bottom below top.
    virtual void UpdateLogAxisLimits() = 0;
    virtual bool IsLogVertical() const = 0;

    // A negative argument toggles, else sets; each updates its toolbar button and redraws.
    virtual void SetLockLeftAxis(int state) = 0;
    virtual void SetLockRightAxis(int state) = 0;
    virtual void SetLockFrequencyAxis(int state) = 0;
    virtual void SetLogVerticalScale(int state) = 0;

    // Command operations the document forwards from the toolbar.
    virtual void OnSetVerticalAxis() = 0;
    virtual void OnSetFrequencyAxis() = 0;
    virtual void OnSetScanToDisplay() = 0;
    virtual void OnLockScanToDisplay() = 0;
    virtual void OnBringMarkersOnscreen() = 0;
    virtual void OnLogFrequencyScale() = 0;
    virtual void OnEditTraceLabels() = 0;
    virtual void OnShowPrintNotes() = 0;
    virtual void OnResetLabelPositions() = 0;
    virtual void OnConfigureTdr() = 0;
    virtual void OnShowMarkerMeasurements() = 0;
    virtual void OnZoomIn() = 0;                 // polar zoom x1.2 within 1..10
    virtual void OnZoomOut() = 0;
    virtual void OnZoomReset() = 0;
};

} // namespace corvane
