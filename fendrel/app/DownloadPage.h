#pragma once
// The "Download Program" page: a HEX program into the current board's RAM, and Portwake's
// preparation of the attached generic boards of chosen kinds. Owned by the sheet; UI thread.

#include "fendrel/core/FendrelState.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

namespace corvane::fendrel {

class DownloadPage : public QWidget {
public:
    explicit DownloadPage(FendrelState& state, QWidget* parent = nullptr);
    void onSetActive();
    // Portwake's entry point; tests give their own.
    std::function<uint32_t(uint32_t)> prepareDevices;

private:
    void startDownload();
    void genericDownload();

    FendrelState& m_state;
    std::string m_fileName;
    QLineEdit* m_file;
    QPlainTextEdit* m_output;
    QCheckBox* m_brek;
    QCheckBox* m_msa;
    QCheckBox* m_hpib;
    QCheckBox* m_zephon;
};

} // namespace corvane::fendrel
