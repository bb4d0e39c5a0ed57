/*
 * Two modal dialogs that edit command messages held in the shared state. Their controls are filled
 * from that state when constructed, and their signal handlers write changes straight back, so the
 * OK and Cancel buttons affect only the dialog's result. Byte fields share one helper that parses,
 * stores and redisplays; the longer DDS values go through ddsEdited, which also reports bad input.
 */
#include "fendrel/app/BuildDialogs.h"

#include "fendrel/app/FendrelUi.h"
#include "fendrel/core/FendrelText.h"
#include "platform/base/Cfmt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace corvane::fendrel {

namespace {

// The combo box offers 0 to 30, so an entry's index is the count itself.
constexpr int kMaxAdcCount = 30;
constexpr int kMaxDdsText = 127;

QString byteText(uint8_t value) { return qtext(cfmt("0x%02X", value)); }

// Accepting or rejecting only closes the dialog with a result; there is no pending data to commit
// or roll back here.
void addButtons(QDialog* dialog, QLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
}

// An edit that stores its number's low 8 bits through `store` when it loses focus.
QLineEdit* byteEdit(QWidget* owner, int id, uint8_t value, std::function<void(uint8_t)> store)
{
    auto* edit = withId(new QLineEdit(byteText(value)), id);
    // The handler keeps its own copy of store, since it runs long after this function has
    // returned. Using owner as the context drops the connection when the dialog is destroyed.
    QObject::connect(edit, &QLineEdit::editingFinished, owner, [edit, store] {
        const uint8_t v = ParseCByte(edit->text().toStdString());
        store(v);
        // Redisplays the byte that was stored, so the field shows the result of the parse and not
        // the typed text.
        edit->setText(byteText(v));
    });
    return edit;
}

} // namespace

BuildRawDialog::BuildRawDialog(FendrelState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("133"));
    setWindowTitle(QStringLiteral("Set Port Lines"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    struct Row {
        int check;
        const char* caption;
        uint8_t bit;
        int edit;
        size_t at;
    };
    const bool msa = state.settings.interfaceType == kInterfaceMsa;
    // Each row ties a check box and its mask bit to an edit and its byte position. The last row
    // has no fixed caption because its label depends on the interface type.
    const Row rows[] = {{1025, "Set Port A", VNA_LM_PORTA, 1029, VNA_LINES_PORTA},
                        {1026, "Set Port B", VNA_LM_PORTB, 1030, VNA_LINES_PORTB},
                        {1033, "Set Port C", VNA_LM_PORTC, 1034, VNA_LINES_PORTC},
                        {1027, "Set Port D", VNA_LM_PORTD, 1031, VNA_LINES_PORTD},
                        {1028, nullptr, VNA_LM_ATTEN, 1032, VNA_LINES_ATTEN}};
    int line = 0;
    for (const Row& row : rows) {
        const QString caption = row.caption ? QString::fromUtf8(row.caption) : qtext(msa ? kIdSetPortE : kIdSetAttenuator);
        auto* check = withId(new QCheckBox(caption), row.check);
        // The handlers outlive the loop and the local table, so they capture copies of the
        // position and the bit, not the row.
        const size_t at = row.at;
        auto* edit = byteEdit(this, row.edit, m_state.rawPort.port(at), [this, at](uint8_t v) { m_state.rawPort.port(at) = v; });
        const bool on = (m_state.rawPort.mask() & row.bit) != 0;
        check->setChecked(on);
        edit->setEnabled(on);
        const uint8_t bit = row.bit;
        // Clicking changes just the mask bit; the byte itself stays stored and shows again when
        // the line is switched back on. The signal comes from user action, so the setChecked call
        // above would not trigger it.
        connect(check, &QCheckBox::clicked, this, [this, check, edit, bit] {
            if (check->isChecked())
                m_state.rawPort.mask() |= bit;
            else
                m_state.rawPort.mask() &= uint8_t(~bit);
            edit->setEnabled(check->isChecked());
        });
        grid->addWidget(check, line, 0);
        grid->addWidget(edit, line, 1);
        ++line;
    }
    addButtons(this, layout);
}

BuildSetDialog::BuildSetDialog(FendrelState& state, QWidget* parent) : QDialog(parent), m_state(state)
{
    setObjectName(QStringLiteral("134"));
    setWindowTitle(QStringLiteral("Create SET message"));
    SetMessages& m = m_state.setMessages;
    auto* layout = new QVBoxLayout(this);
    struct Flag {
        int id;
        const char* caption;
        uint8_t bit;
    };
    const Flag flags[] = {{1030, "Reset DDS chips", VNA_PF_RESET},
                          {1031, "Set DDS chips", VNA_PF_LOAD},
                          {1032, "DDS to ADC delay is usec", VNA_PF_SETTLE_US},
                          {1033, "Pause Data In", VNA_PF_HOLD_REPLY},
                          {1034, "Pause Data Out", VNA_PF_HOLD_CMD}};
    // The five boxes share one flags byte. A click rereads that byte and changes a single bit, so
    // the other flags survive: clearing 0x04 in 0x05 leaves 0x01.
    for (const Flag& f : flags) {
        auto* check = withId(new QCheckBox(QString::fromUtf8(f.caption)), f.id);
        check->setChecked((m.header(VNA_POINT_FLAGS) & f.bit) != 0);
        const uint8_t bit = f.bit;
        connect(check, &QCheckBox::clicked, this, [this, check, bit] {
            SetMessages& messages = m_state.setMessages;
            const uint8_t old = messages.header(VNA_POINT_FLAGS);
            messages.setHeader(VNA_POINT_FLAGS, check->isChecked() ? uint8_t(old | bit) : uint8_t(old & ~bit));
        });
        layout->addWidget(check);
    }
    auto* form = new QFormLayout;
    layout->addLayout(form);
    form->addRow(QStringLiteral("ADC Delay"), byteEdit(this, 1035, m.header(VNA_POINT_SETTLE), [this](uint8_t v) {
                     m_state.setMessages.setHeader(VNA_POINT_SETTLE, v);
                 }));
    auto* count = withId(new QComboBox, 1036);
    for (int i = 0; i <= kMaxAdcCount; ++i)
        count->addItem(QString::number(i));
    // The stored count may exceed the list, and an index past its end would select nothing. The
    // clamp writes to the state, so merely opening the dialog turns 40 into 30.
    if (m.header(VNA_POINT_COUNT) > kMaxAdcCount)
        m.setHeader(VNA_POINT_COUNT, kMaxAdcCount);
    // Selected before the connection is made, so the initial choice does not run the handler.
    count->setCurrentIndex(m.header(VNA_POINT_COUNT));
    connect(count, &QComboBox::currentIndexChanged, this, [this](int index) {
        // Qt reports -1 when no entry is current; cast to a byte that would become 255.
        if (index >= 0)
            m_state.setMessages.setHeader(VNA_POINT_COUNT, uint8_t(index));
    });
    form->addRow(QStringLiteral("ADC Count"), count);
    form->addRow(QStringLiteral("ADC Mode"), byteEdit(this, 1037, m.header(VNA_POINT_MODE), [this](uint8_t v) {
                     m_state.setMessages.setHeader(VNA_POINT_MODE, v);
                 }));
    // The flag picks both the value's length and which stored value is used, so the two must come
    // from the same setting. ddsEdited repeats this choice when it writes.
    const bool is9912 = m_state.settings.flag9912;
    const size_t n = is9912 ? kDdsValueLen9912 : kDdsValueLen;
    auto* lo = withId(new QLineEdit(qtext(HexBytesText(ByteView(m.ddsValue(is9912, false), n)))), 1039);
    auto* rf = withId(new QLineEdit(qtext(HexBytesText(ByteView(m.ddsValue(is9912, true), n)))), 1038);
    connect(lo, &QLineEdit::editingFinished, this, [this, lo] { ddsEdited(lo, false); });
    connect(rf, &QLineEdit::editingFinished, this, [this, rf] { ddsEdited(rf, true); });
    form->addRow(QStringLiteral("LO DDS    0x"), lo);
    form->addRow(QStringLiteral("RF DDS    0x"), rf);
    addButtons(this, layout);
}

// Parses up to n bytes into the stored value. With n of 4, two good bytes fill the first two
// places and the last two become zero. On a parse error the remaining bytes keep their old
// contents, the typed text stays for correction and the edit regains the focus.
void BuildSetDialog::ddsEdited(QLineEdit* edit, bool rf)
{
    const bool is9912 = m_state.settings.flag9912;
    const size_t n = is9912 ? kDdsValueLen9912 : kDdsValueLen;
    uint8_t* value = m_state.setMessages.ddsValue(is9912, rf);
    Bytes bytes;
    const bool ok = ParseHexPairs(edit->text().left(kMaxDdsText).toStdString(), n, bytes);
    // Runs before the result is checked, so bytes returned by a failed parse are stored as well.
    // It relies on the parser returning no more than n bytes, the room in the destination.
    std::copy(bytes.begin(), bytes.end(), value);
    if (!ok) {
        fendrelUi().message(this, kIdInvalidHex);
        edit->setFocus();
        return;
    }
    std::fill(value + bytes.size(), value + n, 0);
    edit->setText(qtext(HexBytesText(ByteView(value, n))));
}

} // namespace corvane::fendrel
