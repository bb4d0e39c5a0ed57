#pragma once
// "Choose Store Number" (template 221): memory store 1 to 4, optionally the current scan first.
// Modal, on the caller's stack; the caller reads selectedIndex() after OK.

#include "corvane/ui/base/IdDialog.h"

namespace corvane {

class CDialogSelectStoreNumber : public IdDialog {
    Q_OBJECT
public:
    CDialogSelectStoreNumber(QWidget* parent, bool offerScan);

    bool OnOK() override;
    // Without the scan entry 0-3 stand for stores 1-4; with it 0 is the scan and 1-4 the stores.
    int selectedIndex() const { return m_selected; }

private:
    int m_selected = 0;
};

} // namespace corvane
