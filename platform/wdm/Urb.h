#pragma once
// USB request blocks: what a driver hands the USB lower driver with kIoctlInternalSubmitUrb. Only
// the functions and members the drivers here use; fields not named by a request stay 0. A URB is
// its submitter's (often a pool block); the lower driver borrows it until it completes the IRP.

#include <cstdint>

namespace corvane::wdm {

// Header function codes.
inline constexpr uint16_t kUrbFunctionSelectConfiguration = 0x0000;
inline constexpr uint16_t kUrbFunctionGetDescriptorFromDevice = 0x000B;
inline constexpr uint16_t kUrbFunctionVendorDevice = 0x0017;

// Transfer flags: direction device to host, and whether fewer bytes than asked are acceptable.
inline constexpr uint32_t kUrbTransferDirectionIn = 0x01;
inline constexpr uint32_t kUrbTransferShortOk = 0x02;

struct UrbHeader {
    uint16_t length = 0;   // size of the whole URB of this function
    uint16_t function = 0;
    int32_t usbStatus = 0; // the USB layer's result of the transfer, set by the lower driver
};

// A vendor request to the device on endpoint 0 (bmRequestType 0x40 or 0xC0).
struct ControlVendorRequestUrb {
    UrbHeader header;
    uint32_t transferFlags = 0;
    uint32_t transferBufferLength = 0; // in: bytes asked; out: bytes moved
    void* transferBuffer = nullptr;
    uint8_t request = 0;
    uint16_t value = 0;
    uint16_t index = 0;
};

// GET_DESCRIPTOR from the device (USB 2.0 9.4.3); always device to host.
struct DescriptorRequestUrb {
    UrbHeader header;
    uint32_t transferBufferLength = 0; // in: bytes asked; out: bytes moved
    void* transferBuffer = nullptr;
    uint8_t descriptorType = 0;
    uint8_t index = 0;
    uint16_t languageId = 0;
};

// SET_CONFIGURATION (USB 2.0 9.4.7); value 0 leaves the configured state.
struct SelectConfigurationUrb {
    UrbHeader header;
    uint8_t configurationValue = 0;
};

} // namespace corvane::wdm
