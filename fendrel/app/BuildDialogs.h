#pragma once
// The message builders: "Set Port Lines" edits the raw port message, "Create SET message" the
// point packets, both in the program-wide state and at once (Cancel keeps what was changed).
// Modal, created on the stack by the Communicate page; UI thread.

#include "fendrel/core/FendrelState.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace corvane::fendrel {

class BuildRawDialog : public QDialog {
public:
    explicit BuildRawDialog(FendrelState& state, QWidget* parent = nullptr);

private:
    FendrelState& m_state;
};

class BuildSetDialog : public QDialog {
public:
    explicit BuildSetDialog(FendrelState& state, QWidget* parent = nullptr);

private:
    void ddsEdited(QLineEdit* edit, bool rf);

    FendrelState& m_state;
};

} // namespace corvane::fendrel
