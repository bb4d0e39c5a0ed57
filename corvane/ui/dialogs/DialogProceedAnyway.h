#pragma once
// "File Save Warning" (template 239): a warning with "Do it anyway", "Cancel" and "Ignore this next
// time". Modal, on the caller's stack; the caller reads ignoreNextTime() after either button.

#include "corvane/ui/base/IdDialog.h"

namespace corvane {

class DialogProceedAnyway : public IdDialog {
    Q_OBJECT
public:
    DialogProceedAnyway(QWidget* parent, int messageId);

    bool ignoreNextTime() const;
};

} // namespace corvane
