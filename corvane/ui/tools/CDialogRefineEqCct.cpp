#include "corvane/ui/tools/CDialogRefineEqCct.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace corvane {

namespace {

constexpr const char* kCaption = "Searching for Optimised Solution...";
constexpr const char* kExplanation =
    "The program is now repeating the scan process at critical points, looking for a better solution. "
    "Please wait, this dialog box will clear itself automatically on completion.";
constexpr const char* kBoxTitles[] = {"Frequency 1", "Frequency 2", "Frequency 3", "Frequency 4"};

// Dialog units in pixels of the dialog's font: a quarter of its average character width across, an
// eighth of its height down.
QRect dialogRect(const QFontMetrics& m, int x, int y, int w, int h)
{
    const double dx = m.averageCharWidth() / 4.0;
    const double dy = m.height() / 8.0;
    return QRect(int(x * dx), int(y * dy), int(w * dx), int(h * dy));
}

} // namespace

CDialogRefineEqCct::CDialogRefineEqCct(QWidget* parent, CCorvaneDoc& doc, std::span<EqCctRefineRecord> records,
                                       int dataSource, int leftType, int rightType)
    : IdDialog(parent, kTemplate), m_run(doc, records, dataSource, leftType, rightType, *this),
      m_recordCount(int(records.size()))
{
    setWindowTitle(kCaption);
    QFont small = font(); // the template's 8-point font, which the dialog units are measured in
    small.setPointSize(8);
    setFont(small);
    const QFontMetrics metrics(small);
    auto dialogRect = [&metrics](int x, int y, int w, int h) { return corvane::dialogRect(metrics, x, y, w, h); };
    setFixedSize(dialogRect(0, 0, 247, 145).size());
    auto* text = addItem(kText, new QLabel(kExplanation, this));
    text->setWordWrap(true);
    // Our fonts run wider than the template's: the text takes the room above the bar, the boxes the
    // room between their columns.
    text->setGeometry(dialogRect(23, 10, 193, 45));
    addItem(kProgress, new QProgressBar(this))->setGeometry(dialogRect(17, 57, 202, 15));
    auto* group = new QGroupBox("Status Check", this);
    group->setGeometry(dialogRect(17, 78, 139, 51));
    const int positions[4][2] = {{27, 95}, {27, 111}, {91, 95}, {91, 111}};
    for (int k = 0; k < 4; ++k) {
        auto* box = addItem(kFrequency1 + k, new QCheckBox(kBoxTitles[k], this));
        box->setGeometry(dialogRect(positions[k][0], positions[k][1], 62, 10));
        box->setEnabled(k < m_recordCount);
        // The boxes show the run's state; the user does not tick them.
        box->setAttribute(Qt::WA_TransparentForMouseEvents);
        box->setFocusPolicy(Qt::NoFocus);
    }
    auto* cancel = addItem(kCancel, new QPushButton("Cancel", this));
    cancel->setGeometry(dialogRect(183, 116, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &CDialogRefineEqCct::OnCancelRefine);
}

// The run starts once the dialog's loop runs, so that a run ending at once can close it.
void CDialogRefineEqCct::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    if (!m_run.Started())
        QTimer::singleShot(0, this, [this] { m_run.Start(); });
}

void CDialogRefineEqCct::OnCancelRefine() { m_run.Cancel(); }

// Escape and the close button cancel like the Cancel button.
void CDialogRefineEqCct::reject()
{
    if (!m_run.Ended())
        m_run.Cancel();
    else
        IdDialog::reject();
}

void CDialogRefineEqCct::SetProgressRange(int steps) { itemAs<QProgressBar>(kProgress)->setRange(0, steps); }

void CDialogRefineEqCct::SetProgress(int position) { itemAs<QProgressBar>(kProgress)->setValue(position); }

void CDialogRefineEqCct::TickRecord(int box)
{
    if (auto* check = itemAs<QCheckBox>(kFrequency1 + box))
        check->setChecked(true);
}

void CDialogRefineEqCct::EndRun(bool ok)
{
    if (ok)
        done(QDialog::Accepted);
    else
        done(QDialog::Rejected);
}

} // namespace corvane
