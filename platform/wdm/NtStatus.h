#pragma once
// Status codes of the WDM-shaped layer: 32-bit values whose top bits give the severity, as the
// driver model defines them (negative: error; 0 and above: success or information). Any thread.

#include <cstdint>

namespace corvane::wdm {

using NtStatus = int32_t;

inline constexpr NtStatus ntStatus(uint32_t value) { return static_cast<NtStatus>(value); }

inline constexpr NtStatus kStatusSuccess = 0;
inline constexpr NtStatus kStatusPending = 0x103;
inline constexpr NtStatus kStatusUnsuccessful = ntStatus(0xC0000001);       // a stalled request
inline constexpr NtStatus kStatusInvalidParameter = ntStatus(0xC000000D);
inline constexpr NtStatus kStatusInvalidDeviceRequest = ntStatus(0xC0000010); // no dispatch routine
inline constexpr NtStatus kStatusMoreProcessingRequired = ntStatus(0xC0000016);
inline constexpr NtStatus kStatusInsufficientResources = ntStatus(0xC0000017); // no pool
inline constexpr NtStatus kStatusDeletePending = ntStatus(0xC0000056);
inline constexpr NtStatus kStatusInvalidImageFormat = ntStatus(0xC000007B);
inline constexpr NtStatus kStatusDeviceDataError = ntStatus(0xC000009C);    // short transfer, overflow
inline constexpr NtStatus kStatusDeviceNotConnected = ntStatus(0xC000009D); // the board left the bus
inline constexpr NtStatus kStatusIoTimeout = ntStatus(0xC00000B5);
inline constexpr NtStatus kStatusNotSupported = ntStatus(0xC00000BB);
inline constexpr NtStatus kStatusCancelled = ntStatus(0xC0000120);

inline constexpr bool ntSuccess(NtStatus status) { return status >= 0; }

// Short fixed name of a status for log lines ("success", "io timeout", ...); "status" when unknown.
const char* ntStatusName(NtStatus status);

} // namespace corvane::wdm
