/*
 * Presents the calibration model as step buttons, tick boxes and live readings, and leaves the
 * calibration state and its rules to the model. An action is passed to the model, and where it can
 * affect other controls Refresh then reads the whole display back from it. The first showing calls
 * OnShow and fills the controls; done detaches the reading display and takes the dialog's result
 * from the model's Close. The model is borrowed and has to outlive the dialog.
 */
#include "corvane/ui/calibration/CDialogUnguidedCalibration.h"

#include "corvane/res/StringTable.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace corvane {

namespace {
constexpr int kTemplate = 199;
constexpr int kStatus = 1177;
constexpr int kFrequency = 1172;
constexpr int kPromptSwitch = 1178;
constexpr int kIsolationDuringOpen = 1191;
constexpr int kSkipIsolation = 1196;
constexpr int kLogScale = 1032;
constexpr int kShowReverse = 1392;
constexpr int kClearAll = 1203;

// The six captions serve both columns: step k uses entry k % 6, so steps 2 and 8 are both "Load".
const char* const kButtonTexts[UnguidedCalibration::kStepCount / 2] = {"Open", "Short", "Load", "Thru", "Iso", "LLC"};

QStyle::StandardPixmap iconPixmap(UnguidedCalibration::Icon icon)
{
    switch (icon) {
    case UnguidedCalibration::Icon::ValidEnabled: return QStyle::SP_DialogApplyButton;
    case UnguidedCalibration::Icon::InvalidEnabled: return QStyle::SP_MessageBoxWarning;
    case UnguidedCalibration::Icon::ValidDisabled: return QStyle::SP_DialogYesButton;
    // Icon::None does not come here, because Refresh gives it an empty pixmap instead.
    default: return QStyle::SP_DialogNoButton;
    }
}
} // namespace

CDialogUnguidedCalibration::CDialogUnguidedCalibration(QWidget* parent, UnguidedCalibration& model)
    : IdDialog(parent, kTemplate), m_model(model)
{
    setWindowTitle(QStringLiteral("Unguided Calibration"));
    auto* layout = new QVBoxLayout(this);
    auto* status = addItem(kStatus, new QLabel);
    status->setWordWrap(true);
    layout->addWidget(status);

    auto* steps = new QGridLayout;
    for (int k = 0; k < UnguidedCalibration::kStepCount; ++k) {
        // Steps 0 to 5 go down the left side and the later ones down the right: step 8 gets row 2,
        // column 2, with its icon in column 3.
        const int row = k % 6;
        const int column = k < 6 ? 0 : 2;
        auto* button = addItem(UnguidedCalibration::kButtonIds[size_t(k)],
                               new QPushButton(QString::fromLatin1(kButtonTexts[row])));
        auto* icon = addItem(UnguidedCalibration::kIconIds[size_t(k)], new QLabel);
        // Holds the icon state as a number that can be read without comparing pictures; Refresh
        // keeps it in step with the pixmap.
        icon->setProperty(kIconProperty, int(UnguidedCalibration::Icon::None));
        steps->addWidget(button, row, column);
        steps->addWidget(icon, row, column + 1);
        // k is captured by value because the loop variable is gone by the time the button is
        // clicked.
        connect(button, &QPushButton::clicked, this, [this, k] {
            m_model.RunStep(UnguidedCalibration::Step(k));
            Refresh();
        });
    }
    layout->addLayout(steps);

    auto box = [&](int id, const char* caption) {
        auto* check = addItem(id, new QCheckBox(QString::fromLatin1(caption)));
        layout->addWidget(check);
        return check;
    };
    // Stays disabled here and in Refresh, so it only displays the model's setting.
    box(kPromptSwitch, "Prompt before Executing Step")->setEnabled(false);
    auto* isolation = box(kIsolationDuringOpen, "Perform Transmission Isolation step during Open");
    auto* skip = box(kSkipIsolation, "Skip Transmission Isolation step for HS / CDS");
    box(kLogScale, "Logarithmic Frequency scale")->setEnabled(false);
    auto* reverse = box(kShowReverse, "Show Current Reverse ADC readings");
    // clicked comes from the user and not from setChecked, so Refresh can set the tick without
    // calling back into the model.
    connect(isolation, &QCheckBox::clicked, this, [this](bool on) {
        m_model.SetIsolationDuringOpen(on);
        Refresh();
    });
    connect(skip, &QCheckBox::clicked, this, [this](bool on) {
        m_model.SetSkipIsolation(on);
        Refresh();
    });
    connect(reverse, &QCheckBox::clicked, this, [this](bool on) { m_model.SetShowReverse(on); });

    layout->addWidget(addItem(kFrequency, new QLabel));
    auto* grid = new QGridLayout;
    m_readings = AddReadingPanel(grid);
    layout->addLayout(grid);
    connect(m_readings.magnitudePhase, &QCheckBox::toggled, this, [this](bool on) {
        m_model.SetMagnitudePhase(on);
        Refresh();
    });
    connect(m_readings.peakToPeak, &QCheckBox::toggled, this, [this](bool on) { m_model.SetPeakToPeak(on); });
    // toggled fires for setChecked too, so a change here goes to the model and runs Refresh at
    // once. That is why every control Refresh looks up is created above this line.
    m_readings.magnitudePhase->setChecked(m_model.MagnitudePhase());
    m_readings.peakToPeak->setChecked(m_model.PeakToPeak());

    auto* buttons = new QHBoxLayout;
    auto* clear = addItem(kClearAll, new QPushButton(QStringLiteral("Clear All")));
    auto* finished = addItem(1, new QPushButton(QStringLiteral("Finished")));
    auto* cancel = addItem(2, new QPushButton(QStringLiteral("Cancel")));
    buttons->addWidget(clear);
    buttons->addWidget(finished);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(clear, &QPushButton::clicked, this, [this] {
        m_model.ClearAll();
        Refresh();
    });
    connect(finished, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // From here the model holds a pointer to this dialog, until done takes it back.
    m_model.SetReadingDisplay(this);
}

void CDialogUnguidedCalibration::Refresh()
{
    // Texts, icons, ticks and enabled states are all set afresh, since one step or option can
    // change what the model allows for the others.
    itemAs<QLabel>(kStatus)->setText(QString::fromUtf8(m_model.StatusText()));
    itemAs<QLabel>(kFrequency)->setText(QString::fromUtf8(m_model.FrequencyText()));
    for (int k = 0; k < UnguidedCalibration::kStepCount; ++k) {
        const auto step = UnguidedCalibration::Step(k);
        const bool enabled = m_model.StepEnabled(step);
        item(UnguidedCalibration::kButtonIds[size_t(k)])->setEnabled(enabled);
        auto* icon = itemAs<QLabel>(UnguidedCalibration::kIconIds[size_t(k)]);
        icon->setEnabled(enabled);
        const UnguidedCalibration::Icon state = m_model.StepIcon(step);
        icon->setProperty(kIconProperty, int(state));
        icon->setPixmap(state == UnguidedCalibration::Icon::None ? QPixmap()
                                                                  : style()->standardIcon(iconPixmap(state)).pixmap(16, 16));
    }
    auto check = [this](int id, bool on, bool enabled) {
        auto* box = itemAs<QCheckBox>(id);
        box->setChecked(on);
        box->setEnabled(enabled);
    };
    check(kPromptSwitch, m_model.PromptSwitch(), false);
    check(kIsolationDuringOpen, m_model.IsolationDuringOpen(), m_model.IsolationDuringOpenEnabled());
    check(kSkipIsolation, m_model.SkipIsolation(), m_model.SkipIsolationEnabled());
    check(kLogScale, m_model.LogScale(), false);
    check(kShowReverse, m_model.ShowReverse(), m_model.ReverseReadingsEnabled());
    for (int k = 0; k < 4; ++k) {
        // Relies on the four label ids being consecutive and in the same order as the panel's
        // labels.
        const int label = UnguidedCalibration::kIdcFirstMagnitudeLabel + k;
        m_readings.labels[k]->setText(QString::fromUtf8(LoadText(m_model.LabelText(label))));
    }
}

void CDialogUnguidedCalibration::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    // A show event can come again, for instance when a minimised window is restored, but OnShow
    // should run once for each dialog.
    if (m_shown)
        return;
    m_shown = true;
    m_model.OnShow();
    Refresh();
}

// Finished, Cancel and the window's close button all arrive here through accept or reject. The
// result they pass is dropped, and exec returns what the model's Close gives. The display is
// detached first, so the model no longer points at the dialog while it closes.
void CDialogUnguidedCalibration::done(int)
{
    m_model.SetReadingDisplay(nullptr);
    QDialog::done(m_model.Close());
}

} // namespace corvane
