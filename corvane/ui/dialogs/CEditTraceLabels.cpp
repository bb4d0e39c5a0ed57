/*
 * Edits nine label records of the document in a grid with one row per record. labelOf maps a row
 * to its record, and the id tables map the same row to its controls, so building, resetting and
 * storing all run over row numbers. Annotation colours have no control that holds them and wait in
 * m_colours. Until OnOK copies controls and colours into the records, the document is only read,
 * so it must outlive the dialog.
 */
#include "corvane/ui/dialogs/CEditTraceLabels.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/files/DisplayQuantityNames.h"
#include "corvane/document/records/DisplayQuantities.h"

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

constexpr int kTemplate = 202;
// The text, shown and size tables are indexed by row: 0 is the scan, 1 to 4 the stores, 5 to 8 the
// annotations. kLinkIds covers rows 0 to 4 and kColourIds is indexed by row minus kLinked. A
// change of the row order must be made in all of them and in labelOf.
constexpr int kTextIds[CEditTraceLabels::kRows] = {1208, 1015, 1016, 1017, 1038, 1039, 1040, 1044, 1046};
constexpr int kShownIds[CEditTraceLabels::kRows] = {1211, 1212, 1032, 1036, 1041, 1042, 1043, 1045, 1047};
constexpr int kSizeIds[CEditTraceLabels::kRows] = {1215, 1216, 1217, 1218, 1219, 1220, 1221, 1222, 1223};
constexpr int kLinkIds[CEditTraceLabels::kLinked] = {1224, 1226, 1227, 1228, 1229};
constexpr int kColourIds[4] = {1225, 1230, 1231, 1232};
constexpr int kUseColours = 1213;
constexpr int kReset = 1234;
constexpr int kLinkFirstType = 3; // list index of display type 0

// Time-domain link titles differ from the report's column titles.
const char* const kTimeTitles[10] = {"t (S11)", "t (S11)", "t (S22)", "t (S22)", "t (S21)",
                                     "t (S21)", "t (S12)", "t (S12)", "t (Zs port1)", "t (Zs port 2)"};

// Returns a reference into the document, so writing to it changes the document at once. Row 2
// gives stores[1] and row 6 gives annotations[1].
TraceLabelRecord& labelOf(CCorvaneDoc& doc, int row)
{
    if (row == 0)
        return doc.correctedScan.label;
    if (row < CEditTraceLabels::kLinked)
        return doc.stores[size_t(row - 1)].label;
    return doc.annotations[size_t(row - CEditTraceLabels::kLinked)];
}

QString typeTitle(const CCorvaneDoc& doc, int type)
{
    // Types from kFirstTdrQuantity upwards index the ten titles directly, so a type added at that
    // end needs a title in the table too.
    if (type >= kFirstTdrQuantity)
        return QString::fromLatin1(kTimeTitles[type - kFirstTdrQuantity]);
    if (type >= kFirstEquationQuantity && type <= kLastEquationQuantity) {
        // Each equation owns two consecutive types, so halving the offset gives its index: offsets
        // 4 and 5 both belong to equation 2.
        const size_t e = size_t(type - kFirstEquationQuantity) / 2;
        const QString name = qtext(doc.equationLabels[e]);
        // True for offsets 0, 2, 4 and so on, the first type of each pair. That one is titled
        // |name| or Real, and the second <name or Imag, depending on the equation's flag.
        const bool odd = (type - kFirstEquationQuantity) % 2 == 0;
        if (doc.calcDisplayTypeFlags[e])
            return odd ? QStringLiteral("|") + name + QStringLiteral("|") : QStringLiteral("<") + name;
        return name + (odd ? QStringLiteral(" Real") : QStringLiteral(" Imag"));
    }
    return QString::fromUtf8(DisplayQuantityName(type));
}

// The two conversions mirror each other with red in the low byte, so 0x0000FF is pure red. The top
// byte is ignored on reading and zero on writing.
QColor toQColor(uint32_t c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
uint32_t fromQColor(const QColor& c) { return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16; }

} // namespace

CEditTraceLabels::CEditTraceLabels(QWidget* parent, CCorvaneDoc& doc) : IdDialog(parent, kTemplate), m_doc(doc)
{
    setWindowTitle(QStringLiteral("Edit Trace Labels and Annotations"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Display  Label")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Link Label to trace")), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Label Size")), 0, 4);
    const char* titles[kRows] = {"Current Scan", "Store 1",      "Store 2",      "Store 3",     "Store 4",
                                 "Annotation 1", "Annotation 2", "Annotation 3", "Annotation 4"};
    for (int row = 0; row < kRows; ++row)
        addRow(grid, row, titles[row]);
    auto* useColours = addItem(kUseColours, new QCheckBox(QStringLiteral("Use Colours for Labels")));
    useColours->setChecked(doc.colourLabels != 0);
    grid->addWidget(useColours, kRows + 1, 0, 1, 2);
    auto* reset = addItem(kReset, new QPushButton(QStringLiteral("Reset")));
    connect(reset, &QPushButton::clicked, this, &CEditTraceLabels::OnReset);
    grid->addWidget(reset, kRows + 1, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    grid->addWidget(buttons, kRows + 1, 3, 1, 2);
    // The chooser works on these copies, so that Cancel leaves the document's colours as they
    // were.
    for (size_t a = 0; a < m_colours.size(); ++a)
        m_colours[a] = doc.annotations[a].colour;
    item(kTextIds[0])->setFocus();
}

void CEditTraceLabels::addRow(QGridLayout* grid, int row, const char* title)
{
    const TraceLabelRecord& label = labelOf(m_doc, row);
    const int line = row + 1;
    grid->addWidget(new QLabel(QString::fromLatin1(title)), line, 0);
    auto* text = addItem(kTextIds[row], new QLineEdit(qtext(label.text)));
    // textEdited fires for the user's typing but not for text set by the program, so OnReset can
    // clear the edit without running OnTextEdited.
    connect(text, &QLineEdit::textEdited, this, [this, row] { OnTextEdited(row); });
    grid->addWidget(text, line, 1);
    auto* shown = addItem(kShownIds[row], new QCheckBox);
    shown->setChecked(label.shown != 0);
    grid->addWidget(shown, line, 2);
    if (row < kLinked) {
        auto* link = addItem(kLinkIds[row], new QComboBox);
        link->addItems({QStringLiteral("None"), QStringLiteral("Left"), QStringLiteral("Right")});
        // Types are appended in order after the three fixed entries, which makes a type's list
        // index the type plus kLinkFirstType. Storing and showing both rely on it.
        for (int type = 0; type < kDisplayQuantityCount; ++type)
            link->addItem(typeTitle(m_doc, type));
        // Link mode below 3 is the list index itself; 3 links to a display type.
        const int mode = label.layoutA;
        // Mode 2 selects Right; mode 3 with layoutB 4 selects index 7.
        link->setCurrentIndex(mode < 3 ? mode : label.layoutB + kLinkFirstType);
        grid->addWidget(link, line, 3);
    } else {
        const int a = row - kLinked;
        auto* colour = addItem(kColourIds[a], new QPushButton(QStringLiteral("Colour")));
        connect(colour, &QPushButton::clicked, this, [this, a] { OnColour(a); });
        grid->addWidget(colour, line, 3);
    }
    auto* size = addItem(kSizeIds[row], new QComboBox);
    size->addItems({QStringLiteral("Small"), QStringLiteral("Normal"), QStringLiteral("Large")});
    // A stored size outside 0 to 2 is shown as Normal, and OK then stores it as 1.
    size->setCurrentIndex(label.size >= 0 && label.size <= 2 ? label.size : 1);
    grid->addWidget(size, line, 4);
}

void CEditTraceLabels::OnTextEdited(int row)
{
    // Typing ticks the box and emptying the text clears it; the user can still change the box by
    // hand until the next edit.
    itemAs<QCheckBox>(kShownIds[row])->setChecked(!itemAs<QLineEdit>(kTextIds[row])->text().isEmpty());
}

void CEditTraceLabels::OnColour(int annotation)
{
    const QColor chosen = QColorDialog::getColor(toQColor(m_colours[size_t(annotation)]), this);
    // A cancelled chooser returns an invalid colour, and the earlier one is kept.
    if (chosen.isValid())
        m_colours[size_t(annotation)] = fromQColor(chosen);
}

void CEditTraceLabels::OnReset()
{
    // Only the controls are reset, so Cancel still undoes it. Annotation colours and the colour
    // option keep their values.
    for (int row = 0; row < kRows; ++row) {
        itemAs<QLineEdit>(kTextIds[row])->clear();
        itemAs<QCheckBox>(kShownIds[row])->setChecked(false);
        itemAs<QComboBox>(kSizeIds[row])->setCurrentIndex(1);
    }
    for (int id : kLinkIds)
        itemAs<QComboBox>(id)->setCurrentIndex(0);
}

bool CEditTraceLabels::OnOK()
{
    for (int row = 0; row < kRows; ++row) {
        TraceLabelRecord& label = labelOf(m_doc, row);
        // The text is stored first because the shown test below reads it back from the record.
        label.text = utf8(itemAs<QLineEdit>(kTextIds[row])->text());
        const bool checked = itemAs<QCheckBox>(kShownIds[row])->isChecked();
        // The scan label keeps the box as checked; the others show only with a text.
        label.shown = (row == 0 ? checked : checked && !label.text.empty()) ? 1 : 0;
        label.size = itemAs<QComboBox>(kSizeIds[row])->currentIndex();
        if (row >= kLinked) {
            // Annotation rows have no link box, so they must leave the loop body here, before
            // kLinkIds is indexed past its end.
            label.layoutFlag = label.shown;
            label.colour = m_colours[size_t(row - kLinked)];
            continue;
        }
        const int link = itemAs<QComboBox>(kLinkIds[row])->currentIndex();
        // The inverse of the mapping in addRow: index 7 becomes mode 3 with layoutB 4, while index
        // 1 becomes mode 1 and leaves layoutB as it was.
        label.layoutA = link < kLinkFirstType ? link : 3;
        if (link >= kLinkFirstType)
            label.layoutB = link - kLinkFirstType;
        // For scan and stores the flag is set only when the label is shown and linked to nothing.
        label.layoutFlag = label.layoutA == 0 ? label.shown : 0;
    }
    m_doc.colourLabels = itemAs<QCheckBox>(kUseColours)->isChecked() ? 1 : 0;
    return true;
}

} // namespace corvane
