/*
 * Chooses the back end afresh on each call, so a reference kept from earlier does not follow a
 * later change.
 */
#include "platform/usb/UsbBackend.h"

#include "platform/usb/LibusbBackend.h"
#include "platform/usb/SimUsbBackend.h"
#include "sim/board/SimBus.h"

namespace corvane::usb {

UsbBackend& UsbBackend::system()
{
    static SimUsbBackend simulated([] { return sim::SimBus::instance().chips(); });
    if (sim::SimBus::instance().active())
        return simulated;
    return LibusbBackend::instance();
}

} // namespace corvane::usb
