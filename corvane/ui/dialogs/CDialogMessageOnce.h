#pragma once
// Warning with "Do not show this warning again" (template 227). Modal, on the caller's stack; the
// caller skips it while the bit is set. OK writes the box into the caller's flag word.

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>

namespace corvane {

class CDialogMessageOnce : public IdDialog {
    Q_OBJECT
public:
    // `flagWord` may be null; the box starts checked when the word has all of `mask`'s bits set.
    CDialogMessageOnce(QWidget* parent, int messageId, int32_t* flagWord, uint32_t mask);

    bool OnOK() override;

private:
    int32_t* m_flagWord;
    uint32_t m_mask;
};

} // namespace corvane
