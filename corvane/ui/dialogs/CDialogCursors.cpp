/*
 * Shows the six cursor records as a grid, one line of controls per cursor. The constructor copies
 * the records out of the document and fills the controls from that copy. Edits then live in the
 * controls, except colour, which no control holds and which OnColour puts straight into the copy.
 * OnOK lays the control values over the copy and touches the document only once each row has been
 * read without error. kIds ties the building and the reading together, since both find a row's
 * controls through it.
 */
#include "corvane/ui/dialogs/CDialogCursors.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/dialogs/DialogFields.h"
#include "platform/base/Cfmt.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace corvane {

namespace {

constexpr int kTemplate = 205;
// Per row: axis (0 none), style, weight, value, colour button, display.
constexpr int kIds[CDialogCursors::kRows][6] = {
    {1237, 1238, 1239, 1240, 1236, 1241}, {1242, 1243, 1247, 1244, 1246, 1245}, {1248, 1249, 1253, 1250, 1252, 1251},
    {0, 1255, 1259, 1256, 1258, 1257},    {0, 1261, 1265, 1262, 1264, 1263},    {0, 1267, 1271, 1268, 1270, 1269},
};
// The combo index itself is what the record stores, so weight "1" is stored as 0. Reordering or
// inserting entries changes the meaning of records already stored. The closing null marks the end
// of each list.
const char* const kAxes[] = {"Left", "Right", nullptr};
const char* const kStyles[] = {"Solid", "Dash", "Dot", "DashDot", nullptr};
const char* const kWeights[] = {"1", "2", "3", "4", "5", nullptr};

// Rows 0-2 are horizontal and 3-5 vertical, so row 4 is verticalCursors[1]. The result is a
// reference, which lets OnOK assign through it.
CursorRecord& docRecord(CCorvaneDoc& doc, int row)
{
    return row < 3 ? doc.horizontalCursors[size_t(row)] : doc.verticalCursors[size_t(row - 3)];
}

// Red sits in the lowest byte and blue in the third: 0xFF8000 gives red 0, green 128, blue 255.
// The top byte is ignored here and comes back as 0.
QColor toQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
uint32_t fromQColor(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

} // namespace

CDialogCursors::CDialogCursors(QWidget* parent, CCorvaneDoc& doc) : IdDialog(parent, kTemplate), m_doc(doc)
{
    setWindowTitle(QStringLiteral("Cursors"));
    auto* grid = new QGridLayout(this);
    const char* headings[] = {"Axis", "Style", "Weight", "Value", "Colour", "Display"};
    for (int c = 0; c < 6; ++c)
        grid->addWidget(new QLabel(QString::fromLatin1(headings[c])), 0, c + 1);
    grid->addWidget(new QLabel(QStringLiteral("Horizontal Cursors")), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Vertical Cursors")), 4, 0);
    for (int r = 0; r < kRows; ++r) {
        m_records[size_t(r)] = docRecord(doc, r);
        const CursorRecord& c = m_records[size_t(r)];
        const int* ids = kIds[r];
        const int line = r + 1;
        // Vertical cursors have axis id 0 and get no axis combo. OnOK repeats this test so that it
        // never looks up a control that was not made.
        if (ids[0]) {
            auto* axis = addItem(ids[0], makeList(kAxes));
            axis->setCurrentIndex(c.field0);
            grid->addWidget(axis, line, 1);
        }
        auto* style = addItem(ids[1], makeList(kStyles));
        style->setCurrentIndex(c.field4);
        grid->addWidget(style, line, 2);
        auto* weight = addItem(ids[2], makeList(kWeights));
        weight->setCurrentIndex(c.field8);
        grid->addWidget(weight, line, 3);
        grid->addWidget(addItem(ids[3], new QLineEdit(QString::fromStdString(cfmt("%g", c.value16)))), line, 4);
        auto* colour = addItem(ids[4], new QPushButton(QStringLiteral("Colour")));
        // The row is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(colour, &QPushButton::clicked, this, [this, r] { OnColour(r); });
        grid->addWidget(colour, line, 5);
        auto* shown = addItem(ids[5], new QCheckBox);
        shown->setChecked(c.field24 != 0);
        grid->addWidget(shown, line, 6);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDialogCursors::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDialogCursors::reject);
    grid->addWidget(buttons, kRows + 1, 0, 1, 7);
}

void CDialogCursors::OnColour(int row)
{
    const QColor chosen = QColorDialog::getColor(toQColor(uint32_t(m_records[size_t(row)].field28)), this);
    // Cancelling the chooser returns an invalid colour, and the row then keeps the one it had.
    if (chosen.isValid())
        SetColour(row, fromQColor(chosen));
}

bool CDialogCursors::OnOK()
{
    // Starting from m_records carries along what the controls cannot supply: the chosen colours
    // and the axis field of the vertical rows.
    std::array<CursorRecord, kRows> read = m_records;
    for (int r = 0; r < kRows; ++r) {
        CursorRecord& c = read[size_t(r)];
        const int* ids = kIds[r];
        if (ids[0])
            c.field0 = itemAs<QComboBox>(ids[0])->currentIndex();
        c.field4 = itemAs<QComboBox>(ids[1])->currentIndex();
        c.field8 = itemAs<QComboBox>(ids[2])->currentIndex();
        if (!readNumberField(this, itemAs<QLineEdit>(ids[3]), c.value16))
            return false;
        c.field24 = itemAs<QCheckBox>(ids[5])->isChecked() ? 1 : 0;
    }
    // Kept apart from the reading loop so that a bad number in row 5 cannot leave rows 0-4 already
    // changed in the document.
    for (int r = 0; r < kRows; ++r)
        docRecord(m_doc, r) = read[size_t(r)];
    return true;
}

} // namespace corvane
