#pragma once
// "Debug I/O Lines" (dialog 193): each VNA output line held Low, High or toggled by a worker thread,
// the two ADC output lines and the board's power detect read back. Modeless, UI thread; created once
// by the document and kept in its DebugIoWindow; owns the toggle thread and its block.

#include "corvane/acquisition/debugio/DebugIoThread.h"
#include "corvane/document/ToolWindowPort.h"
#include "corvane/ui/base/IdDialog.h"
#include "platform/notify/NotificationSink.h"

#include <array>
#include <functional>
#include <memory>

class QButtonGroup;

namespace corvane {

class CCorvaneDoc;
class CParallelPort;

class CDialogDebugIO : public IdDialog, public NotificationSink, public ToolWindowPort {
    Q_OBJECT
public:
    static constexpr int kTemplate = 193;
    static constexpr int kFastCheck = 1023;
    static constexpr int kSwitch1Label = 1121;
    static constexpr int kAdc1Lamp = 1128;
    static constexpr int kAdc2Lamp = 1129;
    static constexpr int kPowerText = 1131;
    static constexpr int kPowerLabel = 1132;
    static constexpr int kCloseButton = 2;
    static constexpr int kTextNoParallelPort = 332;
    static constexpr int kTextNoUsb = 333;
    static constexpr int kTextPowerOn = 639;
    static constexpr int kTextNoPower = 640;
    static constexpr int kTextNoThread = 793;

    // The document's printer-port link, made on first need with its port name and address set;
    // null when it cannot be made.
    using ParallelPortSource = std::function<CParallelPort*()>;

    CDialogDebugIO(QWidget* parent, CCorvaneDoc& document, ParallelPortSource parallelPort = {});
    ~CDialogDebugIO() override;

    // Run when the window is shown without a thread: reads the interface type, opens its route and
    // starts the thread (messages 332, 333 or 793 when it cannot; none on TCP without a remote side).
    void OnOpen();
    // A radio click: the masks from the line choices.
    void OnLineChoice();
    // "Toggle Rate = Fast".
    void OnFastToggle();
    // Notification 32779: the input lamps, and on USB the power text (message 333 after an error).
    void OnNotification();
    // "Close": stops and joins the thread, then hides the window.
    void OnClose();
    // The thread's notification: queued to the window as a posted command would be.
    void post(int id) override;

    bool ThreadActive() const { return m_thread.Active(); }
    const DebugIoBlock& Block() const { return *m_block; }

    void reject() override { OnClose(); }

    // ToolWindowPort: the document's DebugIoWindow.
    bool IsWindowVisible() const override { return isVisible(); }
    void DestroyWindow() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<int, kDebugIoLineCount> choices() const;
    void startThread();

    CCorvaneDoc& m_document;
    ParallelPortSource m_parallelPortSource;
    std::array<QButtonGroup*, kDebugIoLineCount> m_lines{};
    std::unique_ptr<DebugIoBlock> m_block;
    DebugIoThread m_thread;
    bool m_registered = true; // until the document lets go of its windows
    bool m_errorShown = false; // the thread's failure is told once, not at each queued notification
};

} // namespace corvane
