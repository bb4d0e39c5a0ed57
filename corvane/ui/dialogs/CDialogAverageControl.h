#pragma once
// The averaging window ("Averaging Control", dialog 247): resets or accumulates the processed scan
// into each memory store, counts the scans each store holds and chooses the stores every finished
// scan feeds. Modeless, created once by the main frame and kept for the document's life; UI thread.

#include "corvane/document/ToolWindowPort.h"
#include "corvane/ui/base/IdDialog.h"

#include <array>

class QCheckBox;
class QLineEdit;

namespace corvane {

class CCorvaneDoc;

class CDialogAverageControl : public IdDialog, public ToolWindowPort {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 247;
    // Per store 1-4.
    static constexpr std::array<int, 4> kResetButtons{1443, 1311, 1313, 1316};
    static constexpr std::array<int, 4> kAccumulateButtons{1444, 1312, 1315, 1317};
    static constexpr std::array<int, 4> kAutoAccumulate{1445, 1446, 1447, 1448};
    static constexpr std::array<int, 4> kCounts{1015, 1016, 1017, 1018};

    CDialogAverageControl(QWidget* parent, CCorvaneDoc& doc);

    // The processed scan copied into (or averaged into) store k, the settings applied, the counts shown.
    void ResetStore(int store);
    void Accumulate(int store);
    // Check box k sets or clears bit k of the stores every finished scan feeds.
    void OnAutoAccumulate(int store);

    // ToolWindowPort
    bool IsWindowVisible() const override { return isVisible(); }
    void DestroyWindow() override { deleteLater(); }
    void RefreshFromDocument() override { ShowCounts(); }

private:
    void ShowCounts();

    CCorvaneDoc& m_doc;
    std::array<QLineEdit*, 4> m_counts{};
    std::array<QCheckBox*, 4> m_autoBoxes{};
};

} // namespace corvane
