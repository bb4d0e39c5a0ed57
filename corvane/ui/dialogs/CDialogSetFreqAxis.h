#pragma once
// "Set Frequencies & Time" (template 171), used while the display is locked to the scan: the range in
// any scan-bar entry mode, centring on one of the first four markers, the "Also Update Scan Settings"
// request, the axis decimals, the per-division read-out and the TDR time range. Modal, on the
// caller's stack; only OK writes through the pointers (the optional ones may be null).

#include "corvane/document/records/MarkerRecord.h"
#include "corvane/ui/base/IdDialog.h"

#include <cstdint>

namespace corvane {

class CDialogSetFreqAxis : public IdDialog {
    Q_OBJECT
public:
    // Entry modes of the scan bar, as "Frequency Scan Mode" holds them.
    enum EntryMode : int { kCentreSpan, kStartStop, kFullScan, kFromZero, kCentrePerStep, kCentrePerDiv,
                           kStartPerStep, kStartPerDiv };

    CDialogSetFreqAxis(QWidget* parent, const MarkerBlock& markers, double* start, double* stop, uint8_t* alsoUpdate,
                       int32_t* entryMode, int32_t* linearDecimals, int32_t* logDecimals, int32_t* showPerDivision,
                       const int32_t* steps, const int32_t* divisions, double* tdrStart, double* tdrEnd, bool tdr);

    void OnMarker(int marker); // 0..3
    void OnScanType();
    void OnUnit();
    void OnAlsoUpdate();
    bool OnOK() override;

private:
    void readControls();
    void refresh();
    double unitHertz(int unit) const;

    const MarkerBlock& m_markers;
    double* m_start;
    double* m_stop;
    uint8_t* m_alsoUpdateResult;
    int32_t* m_entryMode;
    int32_t* m_linearDecimalsResult;
    int32_t* m_logDecimalsResult;
    int32_t* m_showPerDivisionResult;
    double* m_tdrStartResult;
    double* m_tdrEndResult;
    bool m_tdr;
    int m_markerChoice = -1;
    int m_scanType = 0;
    int m_alsoUpdate = 0;
    bool m_entriesEnabled = false;
    int m_firstUnit = 0;
    int m_secondUnit = 0;
    int m_steps = 1;
    int m_divisions = 1;
};

} // namespace corvane
