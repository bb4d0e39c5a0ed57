#pragma once
// "Cursors" (dialog 205): axis, style, weight, value, colour and display of the three horizontal and
// three vertical cursors. Works on a copy of the six records; only OK writes them back to the
// document. Modal, on the caller's stack.

#include "corvane/document/config/ConfigRecords.h"
#include "corvane/ui/base/IdDialog.h"

#include <array>

namespace corvane {

class CCorvaneDoc;

class CDialogCursors : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kRows = 6; // horizontal 1-3, vertical 1-3

    CDialogCursors(QWidget* parent, CCorvaneDoc& doc);

    // "Colour" of row r: the colour chooser; its choice (if any) becomes the row's colour.
    void OnColour(int row);
    void SetColour(int row, uint32_t colour) { m_records[size_t(row)].field28 = int32_t(colour); }
    bool OnOK() override;

private:
    CCorvaneDoc& m_doc;
    std::array<CursorRecord, kRows> m_records;
};

} // namespace corvane
