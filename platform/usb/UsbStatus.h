#pragma once
// Results of the USB layer: a transfer returns the bytes moved (>= 0) or one of these statuses.
// The values are libusb's, so the libusb back end passes them through and the emulator agrees.

namespace corvane::usb {

enum UsbStatus : int {
    kUsbSuccess = 0,
    kUsbErrorIo = -1,
    kUsbErrorInvalidParam = -2,
    kUsbErrorAccess = -3,
    kUsbErrorNoDevice = -4,
    kUsbErrorNotFound = -5,
    kUsbErrorBusy = -6,
    kUsbErrorTimeout = -7,
    kUsbErrorOverflow = -8,
    kUsbErrorPipe = -9, // the endpoint stalled
    kUsbErrorNotSupported = -12,
    kUsbErrorOther = -99,
};

// Time-outs in milliseconds. A point with many slow LTC2440 readings holds its reply for several
// seconds (30 readings at the slowest rate, 6.9 Hz: about 4.4 s), so bulk transfers wait 10 s.
inline constexpr unsigned kUsbBulkTimeoutMs = 10000;
inline constexpr unsigned kUsbControlTimeoutMs = 2000;

// Short fixed name of a status for log lines ("no device", "timeout", ...).
const char* usbStatusName(int status);

} // namespace corvane::usb
