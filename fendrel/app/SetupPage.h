#pragma once
// The "Setup" page: driver name, Vend_Ax file, configuration string, interface type and the 9912
// option, Find Devices and Save Settings. Owned by the sheet; UI thread.

#include "fendrel/core/FendrelState.h"
#include "platform/profile/Profile.h"

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace corvane::fendrel {

class SetupPage : public QWidget {
public:
    SetupPage(FendrelState& state, Profile& profile, QWidget* parent = nullptr);
    void onSetActive();
    // Save Settings; false after the message box.
    bool saveSettings();

private:
    void chooseInterfaceType(int type);
    void findDevices();

    FendrelState& m_state;
    Profile& m_profile;
    QLineEdit* m_driver;
    QLineEdit* m_vendAx;
    QLineEdit* m_config;
    QCheckBox* m_9912;
    QRadioButton* m_types[4];
};

} // namespace corvane::fendrel
