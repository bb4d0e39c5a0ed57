#pragma once
// Message boxes of the prompt dialogs go through the UI services, so a scripted responder answers
// them in tests; without services the message is logged and answered with OK.

#include "corvane/document/UiServices.h"
#include "platform/base/Log.h"

namespace corvane {

inline int ShowDialogMessage(UiServices* ui, int stringId, unsigned style)
{
    if (ui)
        return ui->ShowMessage(stringId, style);
    logMessage("dialogs", "message %d", stringId);
    return kIdOk;
}

} // namespace corvane
