#pragma once
// The "Find Devices" dialog: the boards that open, by kit object and driver instance; OK makes the
// selected one current. Modal, created on the stack by the Setup page; UI thread.

#include "fendrel/core/FindDevices.h"

#include <QDialog>

class QComboBox;

namespace corvane::fendrel {

class FindDevicesDialog : public QDialog {
public:
    explicit FindDevicesDialog(FendrelState& state, QWidget* parent = nullptr);
    // OK: makes the selected entry current (nothing when the list is empty) and closes.
    void acceptChoice();

private:
    FendrelState& m_state;
    std::vector<FoundDevice> m_found;
    QComboBox* m_list;
};

} // namespace corvane::fendrel
