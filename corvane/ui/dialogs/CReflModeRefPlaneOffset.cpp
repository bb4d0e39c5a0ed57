/*
 * Shows the cable settings of the reference plane offset as number fields and writes them back on
 * OK. The constructor loads the members from the document, if there is one, and builds one grid
 * row per value from a small table. OnOK reads every field into its member first and copies the
 * members to the document only when all have been read, so a refused entry leaves the document as
 * it was.
 */
#include "corvane/ui/dialogs/CReflModeRefPlaneOffset.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/dialogs/DialogFields.h"
#include "corvane/ui/dialogs/NumberText.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

namespace corvane {

namespace {

constexpr int kTemplate = 248;
constexpr int kLoss = 1453, kVelocity = 1454, kLength = 1456, kImpedance = 1455, kCableTypes = 1452;

} // namespace

CReflModeRefPlaneOffset::CReflModeRefPlaneOffset(QWidget* parent, CCorvaneDoc* doc)
    : IdDialog(parent, kTemplate), m_doc(doc)
{
    setWindowTitle(QStringLiteral("Reflection Mode Reference Plane Offset"));
    // Must come before the rows table below, which copies the member values when it is built.
    if (doc) {
        m_loss = doc->refPlaneCableLoss;
        m_velocityFactor = doc->refPlaneCableVelocityFactor;
        m_length = doc->refPlaneCableLength;
        m_impedance = doc->refPlaneCableImpedance;
    }
    auto* grid = new QGridLayout(this);
    const struct {
        int id;
        const char* label;
        const char* unit;
        double value;
    } rows[] = {{kLoss, "Cable Loss", "dB / m", m_loss},
                {kVelocity, "Velocity Factor", "", m_velocityFactor},
                {kLength, "Cable Length", "metres", m_length},
                {kImpedance, "Characteristic Impedance", "ohms", m_impedance}};
    int line = 0;
    for (const auto& r : rows) {
        auto* label = new QLabel(QString::fromUtf8(r.label));
        auto* edit = addItem(r.id, new QLineEdit(numberText(r.value)));
        auto* unit = new QLabel(QString::fromUtf8(r.unit));
        grid->addWidget(label, line, 0);
        grid->addWidget(edit, line, 1);
        grid->addWidget(unit, line, 2);
        ++line;
        // The impedance is part of the dialog but never offered.
        if (r.id == kImpedance)
            for (QWidget* w : std::initializer_list<QWidget*>{label, edit, unit}) {
                // Explicitly hidden widgets stay hidden when the dialog is shown. The edit still
                // exists under its id with its text, because OnOK reads the impedance back from it
                // like the visible fields.
                w->setEnabled(false);
                w->hide();
            }
    }
    auto* cableTypes = addItem(kCableTypes, new QComboBox);
    cableTypes->setEnabled(false);
    cableTypes->hide();
    // The hidden list takes up grid row 4, which moves the buttons to row 5.
    grid->addWidget(cableTypes, line++, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CReflModeRefPlaneOffset::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CReflModeRefPlaneOffset::reject);
    grid->addWidget(buttons, line, 0, 1, 3);
}

bool CReflModeRefPlaneOffset::OnOK()
{
    // Stops at the first field that cannot be read and keeps the dialog open. Members read before
    // it already hold their new values, but these go no further than this object until a later OK
    // succeeds.
    if (!readNumberField(this, itemAs<QLineEdit>(kLoss), m_loss) ||
        !readNumberField(this, itemAs<QLineEdit>(kVelocity), m_velocityFactor) ||
        !readNumberField(this, itemAs<QLineEdit>(kLength), m_length) ||
        !readNumberField(this, itemAs<QLineEdit>(kImpedance), m_impedance))
        return false;
    if (m_doc) {
        m_doc->refPlaneCableLoss = m_loss;
        m_doc->refPlaneCableVelocityFactor = m_velocityFactor;
        m_doc->refPlaneCableLength = m_length;
        m_doc->refPlaneCableImpedance = m_impedance;
    }
    return true;
}

} // namespace corvane
