#pragma once
// The program's one window: the property sheet with the pages "Communicate with Adapter",
// "Download Program", "Program FX2 Chip EEPROM" and "Setup", in that order, over the program-wide
// state. Created by main(); UI thread.

#include "fendrel/app/CommunicatePage.h"
#include "fendrel/app/DownloadPage.h"
#include "fendrel/app/ProgramPage.h"
#include "fendrel/app/SetupPage.h"

#include <QTabWidget>
#include <QWidget>

namespace corvane::fendrel {

class FendrelSheet : public QWidget {
public:
    // Sets the message defaults, reads the settings from `profile` and picks the current kit object.
    FendrelSheet(FendrelState& state, Profile& profile, QWidget* parent = nullptr);

    QTabWidget* tabs() { return m_tabs; }
    CommunicatePage* communicate() { return m_communicate; }
    DownloadPage* download() { return m_download; }
    ProgramPage* program() { return m_program; }
    SetupPage* setup() { return m_setup; }

private:
    void activate(int index);

    QTabWidget* m_tabs;
    CommunicatePage* m_communicate;
    DownloadPage* m_download;
    ProgramPage* m_program;
    SetupPage* m_setup;
};

} // namespace corvane::fendrel
