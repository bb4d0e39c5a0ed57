/*
 * Edits three printout texts and two date options in place, through pointers held from
 * BindToDocument. Each text change copies all three edits to the bound strings, and each click on
 * a date box stores both options, so there is no OK step. Before binding, the text pointers lead
 * to the window's own strings. After binding, the bound objects must stay alive until others are
 * bound, because the hidden window keeps the pointers.
 */
#include "corvane/ui/dialogs/CEditNotes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace corvane {

namespace {
constexpr int kTemplate = 192;
constexpr int kHeaderDate = 1125;
constexpr int kFooterDate = 1126;
constexpr int kFooterLabel = 1127;
constexpr int kHeaderEdit = 1015;
constexpr int kBodyEdit = 1016;
constexpr int kFooterEdit = 1017;
} // namespace

// The grid keeps the edits 10 pixels from either side, the footer rows and Close at their distances
// from the bottom, and gives the body whatever height is left.
CEditNotes::CEditNotes(QWidget* parent) : IdDialog(parent, kTemplate)
{
    setWindowTitle(QStringLiteral("Print notes"));
    setSizeGripEnabled(true);
    setMinimumHeight(kMinimumHeight);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->addWidget(new QLabel(QStringLiteral("Header Text")), 0, 0);
    grid->addWidget(addItem(kHeaderDate, new QCheckBox(QStringLiteral("Append Date/Time to Header"))), 0, 1);
    auto* header = addItem(kHeaderEdit, new QPlainTextEdit);
    header->setMaximumHeight(60);
    grid->addWidget(header, 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Body Text")), 2, 0);
    auto* body = addItem(kBodyEdit, new QPlainTextEdit);
    body->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    grid->addWidget(body, 3, 0, 1, 2);
    // Only the body row stretches; together with the 60 pixel caps on header and footer this gives
    // it the extra height.
    grid->setRowStretch(3, 1);
    grid->addWidget(addItem(kFooterLabel, new QLabel(QStringLiteral("Footer Text"))), 4, 0);
    grid->addWidget(addItem(kFooterDate, new QCheckBox(QStringLiteral("Append Date/Time to Footer"))), 4, 1);
    auto* footer = addItem(kFooterEdit, new QPlainTextEdit);
    footer->setMaximumHeight(60);
    grid->addWidget(footer, 5, 0, 1, 2);
    auto* close = addItem(1, new QPushButton(QStringLiteral("Close")));
    grid->addWidget(close, 6, 1, Qt::AlignRight);

    // textChanged also fires when the program sets the text, which is why fillControls raises
    // m_filling. The boxes use clicked, which setChecked does not emit, so they need no such
    // guard.
    for (auto* edit : {header, body, footer})
        connect(edit, &QPlainTextEdit::textChanged, this, &CEditNotes::OnTextChanged);
    for (int id : {kHeaderDate, kFooterDate})
        connect(itemAs<QCheckBox>(id), &QCheckBox::clicked, this, &CEditNotes::OnDateChanged);
    connect(close, &QPushButton::clicked, this, &CEditNotes::OnClose);
}

void CEditNotes::BindToDocument(std::string* header, std::string* body, std::string* footer, int32_t* dateInHeader,
                                int32_t* dateInFooter)
{
    m_header = header;
    m_body = body;
    m_footer = footer;
    m_docHeaderDate = dateInHeader;
    m_docFooterDate = dateInFooter;
    // Both date pointers are read here and the three strings in fillControls, so none of the five
    // may be null.
    m_headerDate = *dateInHeader;
    m_footerDate = *dateInFooter;
    fillControls();
}

void CEditNotes::fillControls()
{
    // Without the flag, filling the header would run OnTextChanged, which would copy the old
    // contents of the other two edits over the newly bound body and footer before they were
    // loaded.
    m_filling = true;
    itemAs<QPlainTextEdit>(kHeaderEdit)->setPlainText(qtext(*m_header));
    itemAs<QPlainTextEdit>(kBodyEdit)->setPlainText(qtext(*m_body));
    itemAs<QPlainTextEdit>(kFooterEdit)->setPlainText(qtext(*m_footer));
    itemAs<QCheckBox>(kHeaderDate)->setChecked(m_headerDate != 0);
    itemAs<QCheckBox>(kFooterDate)->setChecked(m_footerDate != 0);
    m_filling = false;
}

void CEditNotes::OnTextChanged()
{
    if (m_filling)
        return;
    *m_header = utf8(itemAs<QPlainTextEdit>(kHeaderEdit)->toPlainText());
    *m_body = utf8(itemAs<QPlainTextEdit>(kBodyEdit)->toPlainText());
    *m_footer = utf8(itemAs<QPlainTextEdit>(kFooterEdit)->toPlainText());
}

void CEditNotes::OnDateChanged()
{
    m_headerDate = itemAs<QCheckBox>(kHeaderDate)->isChecked() ? 1 : 0;
    m_footerDate = itemAs<QCheckBox>(kFooterDate)->isChecked() ? 1 : 0;
    // The date pointers are null until a document is bound; until then the choice stays in the
    // window's own members.
    if (m_docHeaderDate)
        *m_docHeaderDate = m_headerDate;
    if (m_docFooterDate)
        *m_docFooterDate = m_footerDate;
}

void CEditNotes::OnClose()
{
    // The texts are already stored at each change, so only the date options are written once more
    // before hiding.
    OnDateChanged();
    hide();
}

} // namespace corvane
