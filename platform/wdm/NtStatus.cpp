/*
 * Maps a status to constant text by exact value, not by severity, so kStatusPending gets its own
 * word although ntSuccess accepts it.
 */
#include "platform/wdm/NtStatus.h"

namespace corvane::wdm {

const char* ntStatusName(NtStatus status)
{
    switch (status) {
    case kStatusSuccess:
        return "success";
    case kStatusPending:
        return "pending";
    case kStatusUnsuccessful:
        return "unsuccessful";
    case kStatusInvalidParameter:
        return "invalid parameter";
    case kStatusInvalidDeviceRequest:
        return "invalid device request";
    case kStatusMoreProcessingRequired:
        return "more processing required";
    case kStatusInsufficientResources:
        return "insufficient resources";
    case kStatusDeletePending:
        return "delete pending";
    case kStatusInvalidImageFormat:
        return "invalid image format";
    case kStatusDeviceDataError:
        return "device data error";
    case kStatusDeviceNotConnected:
        return "device not connected";
    case kStatusIoTimeout:
        return "io timeout";
    case kStatusNotSupported:
        return "not supported";
    case kStatusCancelled:
        return "cancelled";
    // Each status constant of NtStatus.h has a case above; one added there without a case prints
    // as this word, which hides its value from the log.
    default:
        return "status";
    }
}

} // namespace corvane::wdm
