/*
 * Lets the user talk to the current adapter board through three text boxes and a row of buttons. A
 * successful check unlocks reading, writing and the message builders; activating the page locks
 * them again. The builders only place a packet's hex text in the write box, and nothing is sent
 * until the write button passes that text to WriteInterface.
 */
#include "fendrel/app/CommunicatePage.h"

#include "fendrel/app/BuildDialogs.h"
#include "fendrel/app/FendrelUi.h"
#include "fendrel/core/AdapterChecks.h"
#include "fendrel/core/FendrelText.h"

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane::fendrel {

namespace {

QPlainTextEdit* box(int id, bool readOnly)
{
    auto* edit = withId(new QPlainTextEdit, id);
    edit->setReadOnly(readOnly);
    return edit;
}

// Stacks the content and up to two extra widgets under a title; null extras are skipped, so one
// helper serves all three boxes.
QGroupBox* group(const char* title, QWidget* content, QWidget* a = nullptr, QWidget* b = nullptr)
{
    auto* g = new QGroupBox(QString::fromUtf8(title));
    auto* layout = new QVBoxLayout(g);
    layout->addWidget(content);
    for (QWidget* w : {a, b})
        if (w)
            layout->addWidget(w);
    return g;
}

} // namespace

// The default runDialog blocks in exec and reports whether OK was chosen. It is a public member so
// that a caller can replace it after construction.
CommunicatePage::CommunicatePage(FendrelState& state, QWidget* parent)
    : QWidget(parent), runDialog([](QDialog& d) { return d.exec() == QDialog::Accepted; }), m_state(state)
{
    setObjectName(QStringLiteral("131"));
    m_messages = box(1022, true);
    m_read = box(1019, true);
    m_write = box(1020, false);
    m_buildRaw = withId(new QPushButton(QStringLiteral("Build Raw Message")), 1014);
    m_buildSet = withId(new QPushButton(QStringLiteral("Build Set Message")), 1016);
    auto* checkButton = withId(new QPushButton(QStringLiteral("Check VNA interface")), 1015);
    m_readButton = withId(new QPushButton(QStringLiteral("Read VNA interface")), 1005);
    m_writeButton = withId(new QPushButton(QStringLiteral("Write VNA Interface")), 1013);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group("Messages", m_messages));
    layout->addWidget(group("Read", m_read));
    layout->addWidget(group("Write", m_write, m_buildRaw, m_buildSet));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {checkButton, m_readButton, m_writeButton})
        buttons->addWidget(b);
    layout->addLayout(buttons);

    connect(checkButton, &QPushButton::clicked, this, &CommunicatePage::check);
    connect(m_readButton, &QPushButton::clicked, this, &CommunicatePage::read);
    connect(m_writeButton, &QPushButton::clicked, this, &CommunicatePage::write);
    connect(m_buildRaw, &QPushButton::clicked, this, &CommunicatePage::buildRaw);
    connect(m_buildSet, &QPushButton::clicked, this, &CommunicatePage::buildSet);
}

void CommunicatePage::onSetActive()
{
    // An earlier check may no longer hold when the user comes back to the tab, so the board has to
    // be checked again.
    enableAdapterButtons(false);
    m_messages->clear();
}

// The check button is left out, as it is the way to unlock the others. The read box is emptied in
// both directions, so a reply from before the change does not linger.
void CommunicatePage::enableAdapterButtons(bool enable)
{
    m_readButton->setEnabled(enable);
    m_writeButton->setEnabled(enable);
    m_buildRaw->setEnabled(enable);
    // Building a SET message needs a found board and this one interface type; the raw builder
    // needs only the board.
    m_buildSet->setEnabled(enable && m_state.settings.interfaceType == kInterfaceBrekVna);
    m_read->clear();
}

void CommunicatePage::check()
{
    std::string messages;
    const bool found = CheckInterface(m_state, messages);
    enableAdapterButtons(found);
    setBoxText(m_messages, messages);
}

void CommunicatePage::read()
{
    // Just one box is updated: a good read leaves the earlier messages standing, and a failed one
    // leaves the last reply.
    std::string text, messages;
    if (ReadInterface(m_state, text, messages))
        setBoxText(m_read, text);
    else
        setBoxText(m_messages, messages);
}

void CommunicatePage::write()
{
    std::string text = m_write->toPlainText().toStdString();
    std::string messages;
    bool invalid = false;
    WriteInterface(m_state, text, messages, &invalid);
    // Returning here keeps the typed text in place for correction and leaves the message box as it
    // was.
    if (invalid) {
        fendrelUi().message(this, kIdInvalidHex);
        m_write->setFocus();
        return;
    }
    // WriteInterface receives the text as a variable and the box is refilled from it, so the box
    // shows the text as it stands after the call.
    m_write->setPlainText(qtext(text));
    setBoxText(m_messages, messages);
}

void CommunicatePage::buildRaw()
{
    BuildRawDialog dialog(m_state, this);
    // The dialog has already changed the state by now. Cancel therefore just leaves the write box
    // alone, and those edits still appear in the next packet built.
    if (runDialog(dialog))
        m_write->setPlainText(
            qtext(HexBytesText(RawPortPacket(m_state.rawPort, m_state.settings.interfaceType == kInterfaceMsa))));
}

void CommunicatePage::buildSet()
{
    BuildSetDialog dialog(m_state, this);
    // The packet is built from the state after the dialog closes, using the same flag that chose
    // the DDS value length inside it.
    if (runDialog(dialog))
        m_write->setPlainText(qtext(HexBytesText(SetPacket(m_state.setMessages, m_state.settings.flag9912))));
}

} // namespace corvane::fendrel
