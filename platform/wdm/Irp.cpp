/*
 * Moves an IRP down a device stack and back up by means of one index, m_current. callDriver lowers
 * the index and dispatches to the driver of that location; completeRequest raises it again,
 * running completion routines on the way, and finally reports to the maker. The cancel state has
 * its own mutex, so cancel() may come from another thread than the one working on the IRP.
 */
#include "platform/wdm/Irp.h"

#include "platform/wdm/DeviceObject.h"
#include "platform/wdm/KernelEvent.h"

namespace corvane::wdm {

namespace {

constexpr uint32_t kIrpTag = poolTag('I', 'r', 'p', ' ');

} // namespace

// The index starts one past the last location, so nothing is current yet: for a stack size of 2 it
// is 2, and the first callDriver makes it 1.
Irp::Irp(uint8_t stackSize) : m_stack(stackSize), m_current(stackSize) {}

void Irp::copyCurrentToNext()
{
    IoStackLocation& next = nextLocation();
    next = currentLocation();
    // A copied routine would run twice on the way up, once for each location.
    next.completion = nullptr;
    next.completionContext = nullptr;
    next.completionDevice = nullptr;
    next.invokeOnSuccess = next.invokeOnError = next.invokeOnCancel = false;
}

void Irp::setCompletionRoutine(CompletionRoutine routine, void* context, bool onSuccess, bool onError, bool onCancel)
{
    IoStackLocation& next = nextLocation();
    next.completion = routine;
    next.completionContext = context;
    // Reads the current location, so the caller must be a driver that has received the IRP, not
    // its maker before the first call.
    next.completionDevice = currentLocation().device;
    next.invokeOnSuccess = onSuccess;
    next.invokeOnError = onError;
    next.invokeOnCancel = onCancel;
}

CancelRoutine Irp::setCancelRoutine(CancelRoutine routine, void* context)
{
    std::lock_guard lock(m_cancelMutex);
    CancelRoutine previous = m_cancelRoutine;
    m_cancelRoutine = routine;
    m_cancelContext = context;
    return previous;
}

void Irp::cancel()
{
    CancelRoutine routine;
    void* context;
    {
        std::lock_guard lock(m_cancelMutex);
        m_cancelled = true;
        routine = m_cancelRoutine;
        context = m_cancelContext;
        // Cleared so that a second cancel() cannot run the routine again.
        m_cancelRoutine = nullptr;
    }
    // Called with the mutex free, because a routine that completes the IRP reaches cancelled(),
    // which locks it again.
    if (routine)
        routine(*this, context);
}

bool Irp::cancelled() const
{
    std::lock_guard lock(m_cancelMutex);
    return m_cancelled;
}

void Irp::setMakerCompletion(KernelEvent* event, IoStatusBlock* ioStatusBlock)
{
    m_makerEvent = event;
    m_makerStatus = ioStatusBlock;
}

NtStatus callDriver(DeviceObject& device, Irp& irp)
{
    if (irp.m_current == 0) {
        // The stack is deeper than the IRP was built for: refuse instead of writing past its end.
        irp.ioStatus = {kStatusInvalidParameter, 0};
        return kStatusInvalidParameter;
    }
    --irp.m_current;
    IoStackLocation& location = irp.currentLocation();
    location.device = &device;
    const DispatchRoutine dispatch = device.driver().majorFunction[size_t(location.major)];
    if (!dispatch) {
        irp.ioStatus = {kStatusInvalidDeviceRequest, 0};
        completeRequest(irp);
        return kStatusInvalidDeviceRequest;
    }
    return dispatch(device, irp);
}

NtStatus callPowerDriver(DeviceObject& device, Irp& irp) { return callDriver(device, irp); }

// Power requests of one device are not serialised by this layer (the daemon sends none), so there
// is no queue to start: the call keeps the drivers' shape.
void startNextPowerIrp(Irp&) {}

void completeRequest(Irp& irp)
{
    const bool cancelled = irp.cancelled();
    while (irp.m_current < irp.m_stack.size()) {
        IoStackLocation& location = irp.m_stack[irp.m_current];
        // Advanced before the routine runs, so a driver that stopped the completion can call
        // completeRequest again and carry on above its own routine.
        ++irp.m_current;
        if (!location.completion)
            continue;
        const NtStatus status = irp.ioStatus.status;
        // kStatusCancelled without a cancel() call counts as an error here, and so does any other
        // failure after one.
        const bool invoke = (cancelled && status == kStatusCancelled) ? location.invokeOnCancel
                            : ntSuccess(status)                       ? location.invokeOnSuccess
                                                                      : location.invokeOnError;
        if (!invoke)
            continue;
        // The routine runs with its own driver's location current.
        if (location.completion(location.completionDevice, irp, location.completionContext) ==
            kStatusMoreProcessingRequired)
            return;
    }
    if (irp.m_makerStatus)
        *irp.m_makerStatus = irp.ioStatus;
    // Comes after the status copy and last of all: the woken maker may free the IRP, the event and
    // the status block at once.
    if (irp.m_makerEvent)
        irp.m_makerEvent->set();
}

PoolPtr<Irp> allocateIrp(PoolAllocator& pool, const DeviceObject& device)
{
    return poolNew<Irp>(pool, kIrpTag, device.stackSize);
}

PoolPtr<Irp> buildInternalDeviceControl(PoolAllocator& pool, uint32_t code, DeviceObject& target, void* argument1,
                                        KernelEvent* event, IoStatusBlock* ioStatus)
{
    PoolPtr<Irp> irp = allocateIrp(pool, target);
    if (!irp)
        return irp;
    IoStackLocation& first = irp->firstLocation();
    first.major = IrpMajor::InternalDeviceControl;
    first.ioControlCode = code;
    first.argument1 = argument1;
    irp->setMakerCompletion(event, ioStatus);
    return irp;
}

} // namespace corvane::wdm
