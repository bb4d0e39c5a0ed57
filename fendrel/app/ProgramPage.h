#pragma once
// The "Program FX2 Chip EEPROM" page: loads Vend_Ax, then reads, writes and verifies the boot
// EEPROM with a preset or typed identity, or with an EEPROM hex file's C2 image. Owned by the
// sheet; UI thread.

#include "fendrel/core/EepromProgrammer.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace corvane::fendrel {

class ProgramPage : public QWidget {
public:
    explicit ProgramPage(FendrelState& state, QWidget* parent = nullptr);
    void onSetActive();
    EepromProgrammer& programmer() { return m_programmer; }

private:
    void fillPresetList();
    void presetChosen();
    void downloadVendAx();
    void dataEdited();
    void readEeprom();
    void writeOrVerify(bool compare);
    void loadFile();
    void takeDialogData();

    FendrelState& m_state;
    EepromProgrammer m_programmer;
    std::vector<EepromPreset> m_presets;
    QCheckBox* m_useA9;
    QPushButton* m_read;
    QPushButton* m_verify;
    QLineEdit* m_readout;
    QComboBox* m_presetList;
    QLineEdit* m_data;
    QPushButton* m_format;
    QPushButton* m_write;
    QCheckBox* m_fileWrite;
    QLabel* m_serialLabel;
    QLineEdit* m_serial;
    QPlainTextEdit* m_messages;
};

} // namespace corvane::fendrel
