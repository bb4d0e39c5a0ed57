/*
 * Turns a USB result into constant text that the caller need not free; unlisted codes share one
 * fallback text.
 */
#include "platform/usb/UsbStatus.h"

namespace corvane::usb {

const char* usbStatusName(int status)
{
    // Transfers return byte counts, so 512 names a success just as 0 does; negative values go on
    // to the switch.
    if (status >= 0)
        return "success";
    switch (status) {
    case kUsbErrorIo:
        return "i/o error";
    case kUsbErrorInvalidParam:
        return "invalid parameter";
    case kUsbErrorAccess:
        return "access denied";
    case kUsbErrorNoDevice:
        return "no device";
    case kUsbErrorNotFound:
        return "not found";
    case kUsbErrorBusy:
        return "busy";
    case kUsbErrorTimeout:
        return "timeout";
    case kUsbErrorOverflow:
        return "overflow";
    case kUsbErrorPipe:
        return "stall";
    case kUsbErrorNotSupported:
        return "not supported";
    default:
        return "other error";
    }
}

} // namespace corvane::usb
