/*
 * Connects the line radios, the rate check box and the input lamps to a worker thread through one
 * shared DebugIoBlock. Showing the window fills a fresh block from the document's interface type
 * and starts the thread; clicks then update the block, and the thread's notifications come back
 * through post to the UI thread, where the lamps are redrawn. The thread holds pointers to the
 * block and the window, so it has to be stopped before either goes away.
 */
#include "corvane/ui/debugio/CDialogDebugIO.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UiServices.h"
#include "corvane/res/StringTable.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace corvane {

namespace {
// Index into kDebugIoLines of the one line whose radios depend on the interface type.
constexpr int kSwitch1Line = 12;
// Lamp levels: a high input fills the bar, a low one shows a sliver.
constexpr int kLampHigh = 100;
constexpr int kLampLow = 10;
// Indexed by the choice value, so the order has to match kLineLow to kLineToggle.
constexpr const char* kChoiceNames[] = {"Low", "High", "Toggle"};
} // namespace

// The block exists from construction, so radio and rate clicks have somewhere to write even when
// no thread could be started.
CDialogDebugIO::CDialogDebugIO(QWidget* parent, CCorvaneDoc& document, ParallelPortSource parallelPort)
    : IdDialog(parent, kTemplate), m_document(document), m_parallelPortSource(std::move(parallelPort)),
      m_block(std::make_unique<DebugIoBlock>())
{
    setWindowTitle(QStringLiteral("Debug I/O Lines"));
    setModal(false);
    auto* lines = new QGridLayout;
    for (int line = 0; line < kDebugIoLineCount; ++line) {
        const DebugIoLine& entry = kDebugIoLines[line];
        auto* label = new QLabel(QString::fromUtf8(entry.name));
        if (line == kSwitch1Line)
            addItem(kSwitch1Label, label);
        lines->addWidget(label, line, 0);
        m_lines[line] = new QButtonGroup(this);
        // The choice value serves as id offset, button group id, name index and grid column
        // offset.
        for (int choice = kLineLow; choice <= kLineToggle; ++choice) {
            auto* radio = addItem(entry.firstRadio + choice, new QRadioButton(QString::fromUtf8(kChoiceNames[choice])));
            radio->setChecked(choice == kLineLow);
            m_lines[line]->addButton(radio, choice);
            lines->addWidget(radio, line, 1 + choice);
        }
        // idClicked reports user clicks only, so presetting Low above does not reach OnLineChoice.
        connect(m_lines[line], &QButtonGroup::idClicked, this, [this] { OnLineChoice(); });
    }

    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("ADC1")), 0, 0);
    inputs->addWidget(addItem(kAdc1Lamp, new QProgressBar), 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("ADC2")), 1, 0);
    inputs->addWidget(addItem(kAdc2Lamp, new QProgressBar), 1, 1);
    inputs->addWidget(addItem(kPowerLabel, new QLabel(QStringLiteral("USB VNA Power Detect"))), 2, 0);
    inputs->addWidget(addItem(kPowerText, new QLabel), 2, 1);

    auto* fast = addItem(kFastCheck, new QCheckBox(QStringLiteral("Toggle Rate = Fast")));
    connect(fast, &QCheckBox::toggled, this, [this] { OnFastToggle(); });
    auto* close = addItem(kCloseButton, new QPushButton(QStringLiteral("Close")));
    connect(close, &QPushButton::clicked, this, [this] { OnClose(); });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lines);
    layout->addLayout(inputs);
    layout->addWidget(fast);
    layout->addWidget(close);
}

CDialogDebugIO::~CDialogDebugIO()
{
    // Joined first, since the worker still uses the block and this window.
    m_thread.Stop();
    if (m_registered)
        m_document.UnregisterToolWindow(this);
}

// The document is going: the window leaves it alone from now on.
void CDialogDebugIO::DestroyWindow()
{
    // Cleared before the deferred delete, so that the destructor does not call back into the
    // document.
    m_registered = false;
    OnClose();
    deleteLater();
}

void CDialogDebugIO::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    // Showing the window again while the thread runs keeps the current block and route.
    if (!m_thread.Active())
        OnOpen();
}

std::array<int, kDebugIoLineCount> CDialogDebugIO::choices() const
{
    std::array<int, kDebugIoLineCount> result{};
    // A group with nothing checked reports -1, which is taken as Low.
    for (int line = 0; line < kDebugIoLineCount; ++line)
        result[line] = m_lines[line]->checkedId() < 0 ? kLineLow : m_lines[line]->checkedId();
    return result;
}

void CDialogDebugIO::OnOpen()
{
    for (int lamp : {kAdc1Lamp, kAdc2Lamp})
        itemAs<QProgressBar>(lamp)->setRange(0, 100);
    // A fresh block: the previous thread, if any, has been joined.
    m_block = std::make_unique<DebugIoBlock>();
    DebugIoBlock& b = *m_block;
    const int type = m_document.interfaceTypeId;
    b.usb = type == kDeviceUsb;
    b.parallel = type == kDeviceParallel;
    b.tcp = type == kDeviceTcpClient;
    b.plugin = type == kDevicePlugin;
    // The switch line and the power label are enabled on USB and TCP only; with other interfaces
    // they are greyed out.
    const bool switch1 = b.usb || b.tcp;
    for (int choice = kLineLow; choice <= kLineToggle; ++choice)
        item(kDebugIoLines[kSwitch1Line].firstRadio + choice)->setEnabled(switch1);
    item(kSwitch1Label)->setEnabled(switch1);
    item(kPowerLabel)->setEnabled(switch1);

    UiServices* ui = m_document.Context().ui;
    if (b.parallel) {
        // Only the printer-port road needs the link; the board's routes go through the facade.
        b.parallelPort = m_parallelPortSource ? m_parallelPortSource() : nullptr;
        if (!b.parallelPort) {
            if (ui)
                ui->ShowMessage(kTextNoParallelPort, kMbOk);
            return;
        }
        startThread();
        return;
    }
    CDevice* device = m_document.GetDevice();
    // The route is used only if the device reports the mode as available. Otherwise no thread
    // starts, and the user is told except on TCP.
    if (device && (b.usb || b.tcp || b.plugin) && device->IsModeAvailable(type)) {
        b.device = device;
        startThread();
    } else if (!b.tcp && ui) {
        ui->ShowMessage(kTextNoUsb, kMbOk);
    }
}

// Expects OnOpen to have filled in the route. Everything the worker reads is set before Start,
// because it may run at once.
void CDialogDebugIO::startThread()
{
    DebugIoBlock& b = *m_block;
    b.fast = itemAs<QCheckBox>(kFastCheck)->isChecked();
    b.window = this;
    m_errorShown = false;
    BuildDebugIoMasks(b, choices());
    if (!m_thread.Start(&b))
        if (UiServices* ui = m_document.Context().ui)
            ui->ShowMessage(kTextNoThread, kMbOk);
}

// Recomputes the masks of all lines, not just the clicked one.
void CDialogDebugIO::OnLineChoice() { BuildDebugIoMasks(*m_block, choices()); }

void CDialogDebugIO::OnFastToggle() { m_block->fast = itemAs<QCheckBox>(kFastCheck)->isChecked(); }

void CDialogDebugIO::post(int id)
{
    // The queued call runs on the window's own thread, so the worker never touches a widget. Qt
    // drops calls still pending when the window is destroyed.
    QMetaObject::invokeMethod(
        this, [this, id] {
            if (id == kDebugIoNotification)
                OnNotification();
        },
        Qt::QueuedConnection);
}

void CDialogDebugIO::OnNotification()
{
    // May run after the thread has stopped, as calls can still be queued; the block stays until
    // the next OnOpen.
    const DebugIoBlock& b = *m_block;
    itemAs<QProgressBar>(kAdc1Lamp)->setValue(b.input1 ? kLampHigh : kLampLow);
    itemAs<QProgressBar>(kAdc2Lamp)->setValue(b.input2 ? kLampHigh : kLampLow);
    if (!b.usb)
        return;
    if (b.error != 0 && !m_errorShown) {
        // Set before the message, so notifications delivered while the box is open do not raise a
        // second one.
        m_errorShown = true;
        if (UiServices* ui = m_document.Context().ui)
            ui->ShowMessage(kTextNoUsb, kMbOk);
    }
    itemAs<QLabel>(kPowerText)->setText(QString::fromUtf8(LoadText(b.power ? kTextPowerOn : kTextNoPower)));
}

void CDialogDebugIO::OnClose()
{
    m_thread.Stop();
    // Calls the base version by name: reject is overridden here to call OnClose and would recurse.
    IdDialog::reject();
}

} // namespace corvane
