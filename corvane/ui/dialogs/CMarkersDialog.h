#pragma once
// "Configure Markers" (dialog 160): source, mode, target, parameter, level, link, manual position and
// display of the nine markers, the two marker-arithmetic rows, the read-out number formats and the
// interpolation of linked +/-f markers. Works on a copy of the eleven records for enabling; OK reads
// the controls into the document's records and settings. Modal, on the caller's stack.

#include "corvane/document/records/MarkerRecord.h"
#include "corvane/ui/base/IdDialog.h"

namespace corvane {

class CCorvaneDoc;

class CMarkersDialog : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kMarkers = 9;
    enum Column { kSource, kMode, kTarget, kParameter, kValue, kLink, kPosition, kDisplay, kColumns };
    // Control ids of row r, column c.
    static int ControlId(int row, int column);

    explicit CMarkersDialog(CCorvaneDoc& doc);

    void OnModeChanged(int row);
    void OnTargetChanged(int row);
    void OnSourceChanged(int row);
    void OnUnitsChanged();
    void OnCurveFit();
    void OnLinearFit();
    bool OnOK() override;

private:
    void fill();
    void enableRow(int row);

    CCorvaneDoc& m_doc;
    MarkerBlock m_copy;
    int m_unitsIndex = 0;
};

} // namespace corvane
