#pragma once
// The modeless "Print notes" window (template 192): header, body and footer texts of printouts,
// written straight into the document as they are typed, and the two date options. Created once,
// kept by its opener for the program's life (Qt parent), hidden rather than destroyed on Close.

#include "corvane/ui/base/IdDialog.h"

#include <cstdint>
#include <string>

namespace corvane {

class CEditNotes : public IdDialog {
    Q_OBJECT
public:
    static constexpr int kMinimumHeight = 300; // pixels, while the border is dragged

    explicit CEditNotes(QWidget* parent = nullptr);

    // The texts and the "Put Date In Header" / "Put Date In Footer" settings the window edits.
    void BindToDocument(std::string* header, std::string* body, std::string* footer, int32_t* dateInHeader,
                        int32_t* dateInFooter);

    void OnTextChanged();
    void OnDateChanged();
    void OnClose();

private:
    void fillControls();

    std::string m_ownHeader, m_ownBody, m_ownFooter;
    std::string* m_header = &m_ownHeader;
    std::string* m_body = &m_ownBody;
    std::string* m_footer = &m_ownFooter;
    int32_t m_headerDate = 0;
    int32_t m_footerDate = 0;
    int32_t* m_docHeaderDate = nullptr;
    int32_t* m_docFooterDate = nullptr;
    bool m_filling = false;
};

} // namespace corvane
