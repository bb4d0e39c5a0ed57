/*
 * Edits top, bottom, lock and decimal places of the left and right vertical axes, or of a single
 * radial axis in polar mode. The caller passes pointers to its own variables; the constructor
 * shows their values and OnOK writes the entries back through the same pointers, so they must stay
 * valid until the dialog is done. Both columns are always built, but a side that is not shown is
 * disabled, and its pointers are neither read nor written.
 */
#include "corvane/ui/dialogs/CSetAxesDialog.h"

#include "corvane/ui/dialogs/DialogFields.h"
#include "platform/base/Cfmt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace corvane {

namespace {

constexpr int kTemplate = 169;
constexpr int kLeftTop = 1058, kLeftBottom = 1059, kRightTop = 1060, kRightBottom = 1018;
constexpr int kLeftLock = 1061, kRightLock = 1024;
constexpr int kLeftDecimals = 1064, kRightDecimals = 1065;
constexpr int kAutoText = 810, kRadialAxis = 811, kPolarCaption = 812;

} // namespace

// Polar mode turns the right side off whatever showRight says, and uses the left pointers for the
// radial axis.
CSetAxesDialog::CSetAxesDialog(QWidget* parent, double* leftTop, double* leftBottom, double* rightTop,
                               double* rightBottom, int32_t* leftLock, int32_t* rightLock, int32_t* leftDecimals,
                               int32_t* rightDecimals, bool showLeft, bool showRight, bool polar)
    : IdDialog(parent, kTemplate), m_leftTop(leftTop), m_leftBottom(leftBottom), m_rightTop(rightTop),
      m_rightBottom(rightBottom), m_leftLock(leftLock), m_rightLock(rightLock), m_leftDecimals(leftDecimals),
      m_rightDecimals(rightDecimals), m_showLeft(showLeft), m_showRight(showRight && !polar)
{
    setWindowTitle(polar ? tableText(kPolarCaption) : QStringLiteral("Set Vertical Axes"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(polar ? tableText(kRadialAxis) : QStringLiteral("Left Axis")), 0, 1);
    grid->addWidget(new QLabel(polar ? QString() : QStringLiteral("Right Axis")), 0, 2);
    const char* rows[] = {"Top", "Bottom", "Lock", "Decimal Places"};
    for (int r = 0; r < 4; ++r)
        grid->addWidget(new QLabel(QString::fromLatin1(rows[r])), r + 1, 0);
    // The inner order is top, bottom, lock, decimals. It must match the row labels and the widget
    // types created by position in the loop below.
    const int ids[2][4] = {{kLeftTop, kLeftBottom, kLeftLock, kLeftDecimals},
                           {kRightTop, kRightBottom, kRightLock, kRightDecimals}};
    for (int side = 0; side < 2; ++side) {
        grid->addWidget(addItem(ids[side][0], new QLineEdit), 1, side + 1);
        grid->addWidget(addItem(ids[side][1], new QLineEdit), 2, side + 1);
        grid->addWidget(addItem(ids[side][2], new QCheckBox), 3, side + 1);
        grid->addWidget(addItem(ids[side][3], makeDigitList(0, 6, true)), 4, side + 1);
        const bool shown = side ? m_showRight : m_showLeft;
        for (int id : ids[side])
            item(id)->setEnabled(shown);
    }
    // The pointers are dereferenced only under these tests, after the controls of both sides
    // exist.
    if (m_showLeft)
        fillSide(kLeftTop, kLeftBottom, kLeftLock, kLeftDecimals, *leftTop, *leftBottom, *leftLock, *leftDecimals);
    if (m_showRight)
        fillSide(kRightTop, kRightBottom, kRightLock, kRightDecimals, *rightTop, *rightBottom, *rightLock,
                 *rightDecimals);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CSetAxesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CSetAxesDialog::reject);
    grid->addWidget(buttons, 5, 0, 1, 3);
}

// Takes the control ids and values of one side. The limits are shown in fixed notation with six
// decimals, and OnOK reads them back from that text.
void CSetAxesDialog::fillSide(int top, int bottom, int lock, int decimals, double t, double b, int32_t l, int32_t d)
{
    itemAs<QLineEdit>(top)->setText(QString::fromStdString(cfmt("%f", t)));
    itemAs<QLineEdit>(bottom)->setText(QString::fromStdString(cfmt("%f", b)));
    itemAs<QCheckBox>(lock)->setChecked(l != 0);
    auto* list = itemAs<QComboBox>(decimals);
    // A negative count selects entry 0, the automatic choice. Other counts are searched by text,
    // because that extra entry means index and digit count differ; a count that is not in the list
    // gives -1 and no selection.
    list->setCurrentIndex(d >= 0 ? list->findText(QString::fromStdString(cfmt("%d", d))) : 0);
}

bool CSetAxesDialog::OnOK()
{
    // Reads one side back, the reverse of fillSide. The limits are stored as entered, with no
    // check that top lies above bottom.
    auto take = [this](int top, int bottom, int lock, int decimals, double* t, double* b, int32_t* l, int32_t* d) {
        *t = textToDouble(itemAs<QLineEdit>(top)->text());
        *b = textToDouble(itemAs<QLineEdit>(bottom)->text());
        *l = itemAs<QCheckBox>(lock)->isChecked() ? 1 : 0;
        // The choice is recognised by its text: the automatic entry is stored as -1, and "3" as 3.
        const QString shown = itemAs<QComboBox>(decimals)->currentText();
        *d = shown == tableText(kAutoText) ? -1 : shown.toInt();
    };
    // Applies the same conditions as the constructor, so variables of a side that was not shown
    // keep their values.
    if (m_showLeft)
        take(kLeftTop, kLeftBottom, kLeftLock, kLeftDecimals, m_leftTop, m_leftBottom, m_leftLock, m_leftDecimals);
    if (m_showRight)
        take(kRightTop, kRightBottom, kRightLock, kRightDecimals, m_rightTop, m_rightBottom, m_rightLock,
             m_rightDecimals);
    return true;
}

} // namespace corvane
