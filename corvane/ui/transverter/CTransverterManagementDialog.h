#pragma once
// "Transverter Management" (dialog 173): the ten user transverters (records 1-10 of the document's
// table), each enabled or not with its LO, band edges and display name. Modal, on the caller's
// stack, UI thread; OK checks every enabled row and writes all ten only when each one passes.

#include "corvane/ui/base/IdDialog.h"

#include <array>

class QLineEdit;

namespace corvane {

class CCorvaneDoc;
struct TransverterRecord;

class CTransverterManagementDialog : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 10;
    // Control ids of one row.
    struct RowIds {
        int enabled, localOscillator, bandLow, bandHigh, name;
    };
    static const std::array<RowIds, kRows> kRowIds;

    // Message ids of the refusals.
    static constexpr int kMsgLoTooLow = 377, kMsgLoTooHigh = 378, kMsgBandInverted = 379,
                         kMsgBandStraddlesLo = 380, kMsgLowEdgeOutOfRange = 381,
                         kMsgHighEdgeOutOfRange = 382, kMsgBadName = 383;

    // Fills the rows from the document's records 1-10; the baseband ("Minimum Frequency", "Maximum
    // Frequency") and the LO limits ("Transverter Freq Limit Low"/"High") bound what OK accepts.
    CTransverterManagementDialog(QWidget* parent, CCorvaneDoc& doc);

    // On success the records are written and no transverter is selected any more (a record the
    // dialog disabled or moved must not stay in use); previousTransverter() is the one that was.
    bool OnOK() override;
    int previousTransverter() const { return m_previousTransverter; }

private:
    // 0 when enabled row `row` passes and is now in `record`, else the id of the message that
    // refuses it; -1 when a number field holds no number (the field has said so).
    int readRow(int row, TransverterRecord& record);
    bool readFrequency(QLineEdit* edit, double& hz);

    CCorvaneDoc& m_doc;
    double m_minimumFrequency; // Hz, the analyser's baseband
    double m_maximumFrequency;
    double m_loLimitHigh;         // Hz
    double m_loLimitLow;
    int m_previousTransverter = 0;
};

} // namespace corvane
