#include "corvane/acquisition/debugio/DebugIoThread.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/parallel/CParallelPort.h"
#include "platform/base/Log.h"
#include "platform/notify/NotificationSink.h"
#include "platform/parport/PortIo.h"

#include <system_error>

namespace corvane {

namespace {
// Printer-port status register: BUSY (bit 7) and PAPER OUT (bit 5) carry the ADC serial outputs;
// the port inverts BUSY, and CParallelPort's status value already flips bit 5 back.
constexpr int kAdc1Status = 0x80;
constexpr int kAdc2Status = 0x20;
// Board port bits: PA7 ADC1 output, PB7 ADC2 output, PB6 VNA power detect.
constexpr uint32_t kBoardAdcOut = 0x80;
constexpr uint32_t kBoardPower = 0x40;
// Reads after a port write: the board answers with the levels of the previous read first.
constexpr int kRawReads = 3;
} // namespace

bool DebugIoThread::Start(DebugIoBlock* block)
{
    if (m_thread.joinable())
        return false;
    m_block = block;
    block->running = 1;
    try {
        m_thread = std::thread(&DebugIoThread::run, this);
    } catch (const std::system_error&) {
        block->running = 0;
        return false;
    }
    return true;
}

bool DebugIoThread::Stop()
{
    if (!m_thread.joinable())
        return true;
    int expected = 0;
    m_block->stopWord.compare_exchange_strong(expected, 1);
    bool ended;
    {
        std::unique_lock lock(m_mutex);
        m_wake.notify_all();
        ended = m_wake.wait_for(lock, kStopTimeout, [this] { return m_block->running.load() == 0; });
    }
    if (!ended)
        logMessage("debugio", "the toggle thread did not end within %lld ms; joining it",
                   static_cast<long long>(kStopTimeout.count()));
    m_thread.join();
    return ended;
}

void DebugIoThread::run()
{
    DebugIoBlock& b = *m_block;
    while (b.stopWord.load() == 0 && b.error.load() == 0) {
        {
            std::unique_lock lock(m_mutex);
            if (m_wake.wait_for(lock, b.fast ? kFastPeriod : m_slowPeriod, [&b] { return b.stopWord.load() != 0; }))
                break;
        }
        for (int target = 0; target < kDebugIoTargetCount; ++target)
            b.valueMask[target] ^= b.toggleMask[target].load();
        if (b.parallel && b.parallelPort)
            driveParallelPort();
        if ((b.usb || b.tcp || b.plugin) && b.device)
            driveDevice();
        if (b.window)
            b.window->post(b.notificationId);
    }
    std::lock_guard lock(m_mutex);
    b.running = 0;
    m_wake.notify_all();
}

void DebugIoThread::driveParallelPort()
{
    DebugIoBlock& b = *m_block;
    CParallelPort& port = *b.parallelPort;
    if (port.BaseAddress() != 0) {
        // CParallelPort keeps no operation that sets the whole data register; both of its driver
        // roads end in the port layer, which takes the register at the base address.
        parport::PortWrite(port.BaseAddress(), uint8_t(b.valueMask[kTargetParallelData].load()));
        // Control bit 0 is the switch line, bits 1-3 the attenuator lines; the link applies the
        // port's inversions (register = value XOR 0x0B).
        const uint32_t control = b.valueMask[kTargetParallelControl].load();
        port.SetControlLines(int((control >> 1) & 7));
        port.SetSwitchLine(int(control & 1));
    }
    int status = 0;
    if (port.ReadStatus(&status) == CParallelPort::kOk) {
        b.input1 = (status & kAdc1Status) ? 0 : 1;
        b.input2 = (status & kAdc2Status) ? 0 : 1;
    } else {
        // No base address: no status value, so both lamps show low.
        b.input1 = 0;
        b.input2 = 0;
    }
}

void DebugIoThread::driveDevice()
{
    DebugIoBlock& b = *m_block;
    CDevice& device = *b.device;
    const int mode = device.Mode();
    if (mode != kDeviceUsb && mode != kDeviceTcpClient && mode != kDevicePlugin)
        return;
    uint32_t a = 0, portB = 0; // the last successful read; 0 when nothing was read
    int error = device.SetPortABLines(int(b.valueMask[kTargetUsbPortA].load()), int(b.valueMask[kTargetUsbPortB].load()));
    for (int i = 0; error == 0 && i < kRawReads; ++i) {
        uint32_t readA = 0, readB = 0;
        error = device.RawRead(&readA, &readB);
        if (error == 0) {
            a = readA;
            portB = readB;
        }
    }
    // A round that failed knows nothing of the board (it may be gone): its inputs and power are 0.
    if (error != 0)
        a = portB = 0;
    b.input1 = (a & kBoardAdcOut) ? 1 : 0;
    b.input2 = (portB & kBoardAdcOut) ? 1 : 0;
    b.power = (portB & kBoardPower) ? 1 : 0;
    b.error = error; // last: a window that sees the error sees the inputs and power of this round
}

} // namespace corvane
