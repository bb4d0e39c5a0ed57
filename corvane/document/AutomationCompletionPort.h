#pragma once
// Where the document posts the completion an automation client named when it started a scan or a
// refinement (the client's window message and its arguments). Implemented by the automation export
// (UI thread), which registers with the document and unregisters before it goes; never owned by the core.

#include <cstdint>

namespace corvane {

class AutomationCompletionPort {
public:
    virtual ~AutomationCompletionPort() = default;
    virtual void PostCompletion(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) = 0;
};

} // namespace corvane
