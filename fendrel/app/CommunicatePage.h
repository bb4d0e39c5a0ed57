#pragma once
// The "Communicate with Adapter" page: checks the current board, reads one reply packet and writes
// a typed or built command packet. Owned by the sheet; UI thread.

#include "fendrel/core/FendrelState.h"

#include <QWidget>

#include <functional>

class QPlainTextEdit;
class QPushButton;

namespace corvane::fendrel {

class CommunicatePage : public QWidget {
public:
    explicit CommunicatePage(FendrelState& state, QWidget* parent = nullptr);
    void onSetActive();
    void enableAdapterButtons(bool enable);
    // Runs a builder dialog modally; tests accept it without exec().
    std::function<bool(QDialog&)> runDialog;

private:
    void check();
    void read();
    void write();
    void buildRaw();
    void buildSet();

    FendrelState& m_state;
    QPlainTextEdit* m_messages;
    QPlainTextEdit* m_read;
    QPlainTextEdit* m_write;
    QPushButton* m_readButton;
    QPushButton* m_writeButton;
    QPushButton* m_buildRaw;
    QPushButton* m_buildSet;
};

} // namespace corvane::fendrel
