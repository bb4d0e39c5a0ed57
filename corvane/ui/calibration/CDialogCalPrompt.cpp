/*
 * Builds one set of controls and refills their texts, picture and enabled state from the
 * procedure's state whenever the dialog is shown. The constructor creates the widgets and ties the
 * buttons to the dialog's result; showEvent then runs PrepareForStep. The state is held by
 * reference, so it has to outlive the dialog and be up to date before each run. Ticking the
 * magnitude and phase box changes only the four reading labels, through UpdateLabels.
 */
#include "corvane/ui/calibration/CDialogCalPrompt.h"

#include "corvane/document/UnguidedCalibration.h"
#include "corvane/res/StringTable.h"
#include "platform/base/Cfmt.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 164;
constexpr int kSkip = 3;
constexpr int kPicture = 1025;
constexpr int kInstruction = 1028;
constexpr int kFrequency = 1172;
constexpr int kKeepSuffix = 791;
constexpr int kFrequencyText = 792;

// The connection pictures are drawn at 320 x 200 pixels.
constexpr QSize kPictureSize(320, 200);

QString text(int id) { return QString::fromUtf8(LoadText(id)); }

// A step's picture: an SVG drawn at the picture size, any other image as it is; none when the
// file is missing or unreadable.
QPixmap stepPicture(const std::string& path)
{
    if (path.empty())
        return {};
    const QString file = QString::fromStdString(path);
    QSvgRenderer svg(file);
    // A file the SVG renderer cannot load is handed to QPixmap, which detects the image format
    // itself.
    if (!svg.isValid())
        return QPixmap(file);
    QPixmap pixmap(kPictureSize);
    // A new pixmap starts with undefined contents, and an SVG need not paint its whole area.
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    svg.render(&painter);
    return pixmap;
}
} // namespace

CDialogCalPrompt::CDialogCalPrompt(QWidget* parent, const CalibrationPromptState& state)
    : IdDialog(parent, kTemplate), m_state(state)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(addItem(kPicture, new QLabel));
    auto* instruction = addItem(kInstruction, new QLabel);
    instruction->setWordWrap(true);
    layout->addWidget(instruction);
    layout->addWidget(addItem(kFrequency, new QLabel));
    auto* grid = new QGridLayout;
    m_readings = AddReadingPanel(grid);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    auto* start = addItem(1, new QPushButton(QStringLiteral("Start")));
    start->setDefault(true);
    auto* skip = addItem(kSkip, new QPushButton(QStringLiteral("Skip")));
    auto* cancel = addItem(2, new QPushButton(QStringLiteral("Cancel")));
    buttons->addWidget(start);
    buttons->addWidget(skip);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(start, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Closing with 3 lets RunModal's caller tell Skip from Start, which gives Accepted (1), and
    // from Cancel, which gives Rejected (0).
    connect(skip, &QPushButton::clicked, this, [this] { done(kSkip); });
    connect(m_readings.magnitudePhase, &QCheckBox::toggled, this, [this] { UpdateLabels(); });
    // toggled fires only when the tick changes, so the first label texts have to be set here.
    UpdateLabels();
}

bool CDialogCalPrompt::MagnitudePhase() const { return m_readings.magnitudePhase->isChecked(); }
bool CDialogCalPrompt::PeakToPeak() const { return m_readings.peakToPeak->isChecked(); }

void CDialogCalPrompt::UpdateLabels()
{
    // Labels 0 and 2 share one text and labels 1 and 3 the other, so both pairs of readings switch
    // together.
    const bool polar = MagnitudePhase();
    m_readings.labels[0]->setText(text(polar ? 823 : 821));
    m_readings.labels[2]->setText(text(polar ? 823 : 821));
    m_readings.labels[1]->setText(text(polar ? 824 : 822));
    m_readings.labels[3]->setText(text(polar ? 824 : 822));
}

void CDialogCalPrompt::PrepareForStep()
{
    QString instruction = text(m_state.prompt);
    if (m_state.keepAllowed)
        instruction += text(kKeepSuffix);
    itemAs<QLabel>(kInstruction)->setText(instruction);
    setWindowTitle(text(m_state.title));
    itemAs<QLabel>(kPicture)->setPixmap(stepPicture(m_state.picture));
    // The direction pointer may be null, which counts as not red.
    const bool red = m_state.direction && *m_state.direction == 1;
    const bool dual = m_state.dualReadings != 0;
    for (int k = 0; k < 4; ++k) {
        m_readings.bars[k]->setRange(0, 256);
        // Bars 0 and 1 follow the red flag on their own; bars 2 and 3 follow it only with dual
        // readings.
        SetBarColour(m_readings.bars[k], red && (k < 2 || dual));
    }
    for (int id : {1057, 1018, int(UnguidedCalibration::kIdcSecondMagnitudeLabel),
                   int(UnguidedCalibration::kIdcSecondPhaseLabel)})
        if (QWidget* w = item(id))
            w->setEnabled(dual);
    item(kSkip)->setEnabled(m_state.keepAllowed != 0);
    // Clearing this byte releases the reading thread, so the bars and labels above are set up
    // first. A null pointer means there is nothing to release.
    if (m_state.hold)
        *m_state.hold = 0;
    // The value is divided by a million for display, so 2.4e9 is formatted as 2400. At zero or
    // below the label keeps the text it had.
    if (m_state.readingFrequency > 0.0)
        itemAs<QLabel>(kFrequency)->setText(
            QString::fromStdString(cfmt(LoadText(kFrequencyText), m_state.readingFrequency / 1e6)));
}

void CDialogCalPrompt::showEvent(QShowEvent* event)
{
    PrepareForStep();
    IdDialog::showEvent(event);
}

} // namespace corvane
