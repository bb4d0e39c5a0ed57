#pragma once
// The About box (template 100): the application's name, its version line and acknowledgements, OK.
// Modal, on the caller's stack; UI thread.

#include "corvane/ui/base/IdDialog.h"

namespace corvane {

class AboutDialog : public IdDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);
};

} // namespace corvane
