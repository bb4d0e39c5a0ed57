/*
 * Shows the document's transverter records as rows of editable fields and turns them back into
 * records on OK. Frequencies are held in hertz and edited in megahertz; megahertzText and
 * readFrequency convert between the two. OnOK works on a copy of the table, has readRow check each
 * enabled row through readFrequency, and stores the copy only at the end, so a refused row leaves
 * the document as it was.
 */
#include "corvane/ui/transverter/CTransverterManagementDialog.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UiServices.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Cp1252.h"
#include "platform/base/Log.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include <cmath>
#include <optional>

namespace corvane {

namespace {

constexpr int kTemplate = 173;
constexpr double kHzPerMHz = 1e6;
// The name field holds 20 bytes of Windows-1252 text with its NUL.
constexpr size_t kNameField = 20;

// Six decimals of a megahertz resolve one hertz. An enabled row is read back from this text, so OK
// rounds its frequencies to whole hertz even when nobody edited them: 1234567.8 Hz shows as
// 1.234568 and returns as 1234568 Hz.
QString megahertzText(double hz)
{
    return QString::fromStdString(cfmt("%.6f", hz / kHzPerMHz));
}

} // namespace

// One line per row, in the order of the RowIds fields. The ids follow no regular step, so they are
// looked up here and not computed from the row number.
const std::array<CTransverterManagementDialog::RowIds, CTransverterManagementDialog::kRows>
    CTransverterManagementDialog::kRowIds = {{{1023, 1015, 1027, 1040, 1052},
                                              {1024, 1016, 1029, 1041, 1054},
                                              {1028, 1017, 1030, 1042, 1055},
                                              {1033, 1018, 1031, 1044, 1056},
                                              {1038, 1019, 1032, 1045, 1057},
                                              {1043, 1020, 1034, 1046, 1059},
                                              {1048, 1021, 1035, 1047, 1062},
                                              {1053, 1022, 1036, 1049, 1064},
                                              {1058, 1025, 1037, 1050, 1065},
                                              {1063, 1026, 1039, 1051, 1066}}};

// The limits are copied from the document here, so readRow judges the rows by the values in force
// when the dialog was built.
CTransverterManagementDialog::CTransverterManagementDialog(QWidget* parent, CCorvaneDoc& doc)
    : IdDialog(parent, kTemplate), m_doc(doc), m_minimumFrequency(doc.minimumFrequency),
      m_maximumFrequency(doc.maximumFrequency), m_loLimitHigh(doc.transverterFreqLimitHigh),
      m_loLimitLow(doc.transverterFreqLimitLow)
{
    setWindowTitle(QStringLiteral("Transverter Management"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Display      ?")), 0, 0, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Local Oscillator (MHz)")), 0, 1, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("Band Edges (MHz)")), 0, 2, 1, 2, Qt::AlignHCenter);
    grid->addWidget(new QLabel(QStringLiteral("Low")), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("High")), 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Display Name")), 0, 4, 2, 1);
    for (int row = 0; row < kRows; ++row) {
        // Row 0 shows record 1; record 0 has no row and passes through OnOK unchanged.
        const TransverterRecord& r = doc.transverters[size_t(row + 1)];
        const RowIds& ids = kRowIds[size_t(row)];
        auto* enabled = addItem(ids.enabled, new QCheckBox);
        enabled->setChecked(r.enabled != 0);
        const int line = row + 2;
        grid->addWidget(enabled, line, 0, Qt::AlignHCenter);
        grid->addWidget(addItem(ids.localOscillator, new QLineEdit(megahertzText(r.localOscillator))), line, 1);
        grid->addWidget(addItem(ids.bandLow, new QLineEdit(megahertzText(r.bandLow))), line, 2);
        grid->addWidget(addItem(ids.bandHigh, new QLineEdit(megahertzText(r.bandHigh))), line, 3);
        grid->addWidget(addItem(ids.name, new QLineEdit(QString::fromStdString(r.name))), line, 4);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    setControlId(buttons->button(QDialogButtonBox::Ok), 1);
    setControlId(buttons->button(QDialogButtonBox::Cancel), 2);
    connect(buttons, &QDialogButtonBox::accepted, this, &CTransverterManagementDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CTransverterManagementDialog::reject);
    grid->addWidget(buttons, kRows + 2, 0, 1, 5);
}

// On failure hz is left untouched and the field gets the focus with its text selected, ready for
// retyping.
bool CTransverterManagementDialog::readFrequency(QLineEdit* edit, double& hz)
{
    // A whole-field number; NaN and infinities would slip past every comparison below.
    const std::optional<double> mhz = parseDouble(edit->text().trimmed().toStdString());
    if (mhz && std::isfinite(*mhz)) {
        hz = *mhz * kHzPerMHz;
        return true;
    }
    // The box is modal and would wait for an answer, so it appears only while the dialog itself is
    // on screen.
    if (isVisible())
        QMessageBox::warning(this, windowTitle(), QStringLiteral("Please enter a number."));
    edit->setFocus();
    edit->selectAll();
    return false;
}

// The checks build on each other: the distance tests below hold only for edges in ascending order
// with the LO outside the band. The record is written after the last check, so a refused row
// leaves it unchanged.
int CTransverterManagementDialog::readRow(int row, TransverterRecord& record)
{
    const RowIds& ids = kRowIds[size_t(row)];
    double lo = 0.0, low = 0.0, high = 0.0;
    // Reading stops at the first bad field, so the user gets one warning at a time.
    if (!readFrequency(itemAs<QLineEdit>(ids.localOscillator), lo) ||
        !readFrequency(itemAs<QLineEdit>(ids.bandLow), low) ||
        !readFrequency(itemAs<QLineEdit>(ids.bandHigh), high))
        return -1;
    if (lo < m_loLimitLow)
        return kMsgLoTooLow;
    if (lo > m_loLimitHigh)
        return kMsgLoTooHigh;
    // Equal edges are refused too, as the band would have no width.
    if (low >= high)
        return kMsgBandInverted;
    // An LO equal to the low edge is refused here. One equal to the high edge goes on as a band
    // below the LO, with a high edge distance of 0.
    if (lo >= low && lo < high)
        return kMsgBandStraddlesLo;
    // The analyser sees each band edge at its distance from the LO, and every distance must lie in
    // its baseband. Above the LO the low edge is the nearer one and must reach the minimum while the
    // high edge stays within the maximum; below the LO the two edges swap those roles.
    const bool above = low > lo;
    // With the LO at 116 MHz and a band of 144 to 146 MHz the distances are 28 and 30 MHz, so 28
    // is held against the minimum and 30 against the maximum. With the LO at 200 MHz they are 56
    // and 54, and the high edge is the one held against the minimum.
    const double lowDistance = std::fabs(low - lo);
    const double highDistance = std::fabs(high - lo);
    const bool lowEdgeFits = above ? lowDistance >= m_minimumFrequency : lowDistance <= m_maximumFrequency;
    const bool highEdgeFits = above ? highDistance <= m_maximumFrequency : highDistance >= m_minimumFrequency;
    if (!lowEdgeFits)
        return kMsgLowEdgeOutOfRange;
    if (!highEdgeFits)
        return kMsgHighEdgeOutOfRange;
    const std::string name = itemAs<QLineEdit>(ids.name)->text().toStdString();
    // The length is counted in Windows-1252 bytes, not UTF-8: an accented letter such as é takes
    // one byte here but two in the string. At most 19 bytes fit beside the NUL.
    const size_t length = utf8ToCp1252(name).size();
    if (length == 0 || length >= kNameField)
        return kMsgBadName;
    record.localOscillator = lo;
    record.bandLow = low;
    record.bandHigh = high;
    record.name = name;
    return 0;
}

bool CTransverterManagementDialog::OnOK()
{
    TransverterArray records = m_doc.transverters;
    for (int row = 0; row < kRows; ++row) {
        TransverterRecord& record = records[size_t(row + 1)];
        const bool enabled = itemAs<QCheckBox>(kRowIds[size_t(row)].enabled)->isChecked();
        if (enabled) {
            const int refusal = readRow(row, record);
            // Only positive results are message ids; -1 means readFrequency has already dealt with
            // the bad field. Either way OK is refused at the first failing row.
            if (refusal > 0) {
                if (UiServices* ui = m_doc.Context().ui)
                    ui->ShowMessage(refusal, kMbOk);
                else
                    logMessage("transverter", "message %d", refusal);
            }
            if (refusal != 0)
                return false;
        }
        // A disabled row keeps its numbers and name for when it is enabled again.
        record.enabled = enabled ? 1 : 0;
    }
    m_doc.transverters = records;
    // The selection must be saved before the next line clears it, or previousTransverter() would
    // report 0.
    m_previousTransverter = m_doc.selectedTransverter;
    m_doc.selectedTransverter = 0;
    return true;
}

} // namespace corvane
