#include "platform/usb/UsbBackend.h"

#include "platform/usb/LibusbBackend.h"

namespace corvane::usb {

UsbBackend& UsbBackend::system() { return LibusbBackend::instance(); }

} // namespace corvane::usb
