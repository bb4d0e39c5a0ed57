#pragma once
// The questions and notices the processing kernels raise (string-table ids); the document implements
// it over its message-box port. Non-owning; UI thread only. A null prompt answers No and shows nothing.

namespace corvane {

class ProcessingPrompts {
public:
    virtual ~ProcessingPrompts() = default;
    // True for Yes.
    virtual bool askYesNo(int messageId) = 0;
    virtual void showMessage(int messageId) = 0;
};

} // namespace corvane
