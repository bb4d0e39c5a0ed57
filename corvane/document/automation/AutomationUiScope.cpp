/*
 * The constructor captures the document's current UI services, both to restore them later and as
 * the target for notices, then installs m_ui in their place. Both message calls end in
 * ShowMessageText, which logs, forwards and answers at once. Nested scopes must end in reverse
 * order, because each destructor reinstalls what its constructor found.
 */
#include "corvane/document/automation/AutomationUiScope.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Log.h"

namespace corvane {

namespace {

// The answer that refuses: Cancel where it is offered, else No, else OK.
int refusal(unsigned style)
{
    // Only the low four bits select the button set; other style bits do not affect the answer.
    switch (style & 0x0F) {
    case kMbOkCancel:
    case kMbYesNoCancel: return kIdCancel;
    case kMbYesNo: return kIdNo;
    default: return kIdOk;
    }
}

} // namespace

int NonBlockingUiServices::ShowMessage(int stringId, unsigned style) { return ShowMessageText(LoadText(stringId), style); }

int NonBlockingUiServices::ShowMessageText(const std::string& text, unsigned style)
{
    logMessage("automation", "%s", text.c_str());
    if (m_shown)
        m_shown->ShowNotice(text, style);
    return refusal(style);
}

AutomationUiScope::AutomationUiScope(CCorvaneDoc& doc)
    : m_doc(doc), m_saved(doc.Context().ui), m_ui(doc.Context().ui)
{
    m_doc.ReplaceUiServices(&m_ui);
}

AutomationUiScope::~AutomationUiScope() { m_doc.ReplaceUiServices(m_saved); }

} // namespace corvane
