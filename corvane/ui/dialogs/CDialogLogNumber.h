#pragma once
// "Label Log Entry" (template 188): a label for a results-log entry, or automatic numbering.
// Modal, on the caller's stack; OK writes the label, the flag and the advanced log number back.

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>
#include <string>

namespace corvane {

class CDialogLogNumber : public IdDialog {
    Q_OBJECT
public:
    // `label` may be null; with autonumber on the label starts as the next number.
    CDialogLogNumber(QWidget* parent, int32_t* autonumber, std::string* label, int32_t* lastNumber);

    void OnAutonumber();
    void OnResetLogNumber();
    bool OnOK() override;

private:
    void transfer();
    void refill();

    int32_t* m_autonumberTarget;
    std::string* m_labelTarget;
    int32_t* m_lastNumberTarget;
    std::string m_label;
    bool m_autonumber;
    int32_t m_lastNumber;
};

} // namespace corvane
