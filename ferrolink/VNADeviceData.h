#pragma once
// The private record of a VNADevice: what discovery found, the open route and the last transfer.
// Owned by its VNADevice.

#include "platform/usb/EzUsbDevice.h"
#include "platform/usb/UsbDeviceObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

inline constexpr int kAnyInstance = 255;

struct VNADeviceData {
    uint32_t readPipe = 1;  // EZ-USB pipe of bulk IN 0x86
    uint32_t writePipe = 0; // EZ-USB pipe of bulk OUT 0x02
    std::array<uint8_t, 18> deviceDescriptor{};
    std::array<uint8_t, 6> driverVersion{};
    uint32_t kitDriverVersion = 0;
    std::array<uint8_t, 9> configDescriptor{};
    int handle = -1; // kit: the kit device's handle; EZ-USB: 1 while the instance is open
    std::unique_ptr<corvane::usb::EzUsbDevice> ezusb;
    uint32_t bytesReturned = 0;
    int instance = kAnyInstance;
    std::unique_ptr<corvane::usb::UsbDeviceObject> vnaKit;
    std::unique_ptr<corvane::usb::UsbDeviceObject> genericKit;
    corvane::usb::UsbDeviceObject* activeKit = nullptr;
    bool kitMode = false;
    std::wstring serialNumber; // the copy GetSerialNumber hands out
};
