#include "platform/usb/UsbBackend.h"

#include "platform/usb/LibusbBackend.h"

#ifdef CORVANE_USB_SIM_BUS
#include "platform/usb/SimUsbBackend.h"
#include "sim/board/SimBus.h"
#endif

namespace corvane::usb {

UsbBackend& UsbBackend::system()
{
#ifdef CORVANE_USB_SIM_BUS
    static SimUsbBackend simulated([] { return sim::SimBus::instance().chips(); });
    if (sim::SimBus::instance().active())
        return simulated;
#endif
    return LibusbBackend::instance();
}

} // namespace corvane::usb
