/*
 * Corrects the DDS clock from a frequency counter reading. The outputs are set to an expected
 * frequency, the user types what was measured, and accepting scales the document's clock by
 * measured / expected and sets the outputs again. A flag records whether the outputs match the
 * expected field, and Set Clock is enabled only while it holds and the reading is plausible.
 */
#include "corvane/ui/hardware/CDialogCalibrateMasterOsc.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/device/UsbPackets.h"
#include "corvane/acquisition/parallel/CParallelPort.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/dialogs/DialogFields.h"
#include "corvane/ui/hardware/HardwareDialogLayout.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace corvane {

namespace {
// "Set Clock" is offered only for a counter reading within 10 % of the expected frequency.
constexpr double kLowestRatio = 0.9;
constexpr double kHighestRatio = 1.1;
} // namespace

CDialogCalibrateMasterOsc::CDialogCalibrateMasterOsc(QWidget* parent, CCorvaneDoc* doc)
    : IdDialog(parent, kTemplate), m_doc(doc)
{
    setWindowTitle(QStringLiteral("Calibrate VNA Master Oscillator"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral(
        "Both DDS outputs are set to the expected frequency. Measure the output with a frequency counter, "
        "enter the reading and press Set Clock to correct the DDS clock frequency."));
    intro->setWordWrap(true);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    // This text must agree with the initial value of m_expected, because the outputs are set from
    // the member before the field is ever parsed.
    auto* expected = addItem(kExpected, new QLineEdit(QStringLiteral("5000000")));
    auto* measured = addItem(kMeasured, new QLineEdit(QStringLiteral("0")));
    form->addRow(QStringLiteral("Expected frequency (Hz)"), expected);
    form->addRow(QStringLiteral("Measured frequency (Hz)"), measured);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox;
    auto* setDds = addItem(kSetDds, buttons->addButton(QStringLiteral("Set DDS"), QDialogButtonBox::ActionRole));
    auto* setClock = addItem(kSetClock, buttons->addButton(QStringLiteral("Set Clock"), QDialogButtonBox::AcceptRole));
    auto* cancel = addItem(2, buttons->addButton(QDialogButtonBox::Cancel));
    // Set DDS has nothing to do until the expected frequency is edited, as the constructor ends by
    // setting the outputs itself.
    setDds->setEnabled(false);
    setClock->setEnabled(false);
    layout->addWidget(buttons);
    connect(expected, &QLineEdit::textEdited, this, [this] { OnExpectedChanged(); });
    connect(measured, &QLineEdit::textEdited, this, [this] { OnMeasuredChanged(); });
    connect(setDds, &QPushButton::clicked, this, [this] { OnSetDds(); });
    connect(setClock, &QPushButton::clicked, this, [this] { accept(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    setOutputs();
}

// Both DDS at the expected frequency: a point command on the board's routes, the tuning words on the
// printer port (the selected transverter's LO taken off), nothing on others.
void CDialogCalibrateMasterOsc::setOutputs()
{
    // Without a document the flag stays false, so Set Clock cannot become enabled.
    if (!m_doc)
        return;
    const int type = m_doc->interfaceTypeId;
    if (type == kDeviceUsb || type == kDeviceTcpClient || type == kDevicePlugin) {
        if (CDevice* device = m_doc->GetDevice()) {
            device->Reset();
            PointCommand point;
            point.clockHz = m_doc->ddsClockFrequency;
            point.rfHz = m_expected;
            point.loHz = m_expected;
            device->Command(point);
        }
    } else if (type == kDeviceParallel && m_doc->CreateParallelPort()) {
        CParallelPort* port = m_doc->GetParallelPort();
        // A negative selection turns into a huge unsigned value, so this one comparison sends both
        // negative and too large indices to path 0.
        const size_t path = size_t(m_doc->selectedTransverter) < kTransverterCount ? size_t(m_doc->selectedTransverter) : 0;
        const double lo = m_doc->transverters[path].localOscillator;
        const double scale = std::ldexp(1.0, m_doc->dds9912 ? 48 : 32);
        const uint32_t word = uint32_t(uint64_t(std::trunc((m_expected - lo) * scale / m_doc->ddsClockFrequency)));
        port->ResetDds();
        port->LoadDdsWords(word, 0, false, word, 0, false, nullptr);
    }
    m_outputsCurrent = true;
}

void CDialogCalibrateMasterOsc::updateSetClock()
{
    const QString expected = itemAs<QLineEdit>(kExpected)->text();
    const QString measured = itemAs<QLineEdit>(kMeasured)->text();
    double ratio = 0.0;
    if (!expected.isEmpty() && !measured.isEmpty()) {
        // OnOK uses the value converted here, so this has to run after each edit of the reading.
        m_measured = textToDouble(measured);
        // A reading of zero, like an empty field, leaves the ratio at 0 and the button disabled.
        ratio = m_measured != 0.0 ? textToDouble(expected) / m_measured : 0.0;
    }
    // With 5,000,000 Hz expected, readings from about 4,545,455 to 5,555,555 Hz are accepted.
    item(kSetClock)->setEnabled(m_outputsCurrent && ratio >= kLowestRatio && ratio <= kHighestRatio);
}

void CDialogCalibrateMasterOsc::OnExpectedChanged()
{
    // The outputs still carry the old frequency, so a reading cannot be compared with the new text
    // until Set DDS is pressed. The flag must be cleared before the button state is worked out.
    m_outputsCurrent = false;
    item(kSetDds)->setEnabled(true);
    updateSetClock();
}

void CDialogCalibrateMasterOsc::OnMeasuredChanged() { updateSetClock(); }

void CDialogCalibrateMasterOsc::OnSetDds()
{
    const QString expected = itemAs<QLineEdit>(kExpected)->text();
    // An empty field keeps the last expected frequency.
    if (!expected.isEmpty())
        m_expected = textToDouble(expected);
    // A zero or negative entry sends nothing; Set DDS stays enabled for another try and Set Clock
    // stays disabled.
    if (m_expected > 0.0) {
        setOutputs();
        item(kSetDds)->setEnabled(false);
        updateSetClock();
    }
}

bool CDialogCalibrateMasterOsc::OnOK()
{
    if (m_doc && m_measured > 0.0) {
        // A high reading means the real clock runs faster than assumed by the same proportion. A
        // clock of 156,250,000 Hz with 5,000,000 expected and 5,000,100 measured becomes
        // 156,253,125 Hz.
        m_doc->ddsClockFrequency = m_doc->ddsClockFrequency / m_expected * m_measured;
        // Runs after the clock has changed, so that the outputs are computed from the corrected
        // value.
        setOutputs();
    }
    return true;
}

} // namespace corvane
