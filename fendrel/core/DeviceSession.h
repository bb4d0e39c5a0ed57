#pragma once
// One device operation on the current board by either route: the kit route (the current kit object
// with the chosen index) or the EZ-USB driver instance named by the driver-name setting, opened for
// the operation and closed when the session ends. Created on the stack by a page; UI thread.

#include "fendrel/core/FendrelState.h"
#include "platform/usb/EzUsbDevice.h"

#include <memory>
#include <span>
#include <string>

namespace corvane::fendrel {

inline constexpr size_t kMaxDriverNameLength = 59; // "\\.\" and the name fit 64 characters
inline constexpr uint16_t kLanguageId = 0x001B;
inline constexpr int kBulkReadLength = 255;

class DeviceSession {
public:
    explicit DeviceSession(FendrelState& state) : m_state(state) {}

    // Opens the current device; false when it does not open.
    bool open();
    bool kitRoute() const { return m_state.settings.useCyUsb; }

    // Vendor requests on endpoint 0 (device recipient): bytes moved or a negative status.
    int vendorOut(uint8_t request, uint16_t value, uint16_t index, uint8_t* data, uint16_t length);
    int vendorIn(uint8_t request, uint16_t value, uint16_t index, uint8_t* data, uint16_t length);
    // The chip's RAM-write request 0xA0 at `address` (FX2 TRM 3.8).
    bool ramWrite(uint16_t address, uint8_t* data, uint16_t length);
    // Writes 1 (hold) or 0 (run) to CPUCS through request 0xA0.
    bool setCpuReset(bool hold);
    // Reads a string descriptor (its head, then bLength bytes): bytes read or a negative status.
    int stringDescriptor(uint8_t index, uint16_t languageId, std::span<uint8_t> out);
    int bulkRead(uint8_t* data, int length);
    int bulkWrite(const uint8_t* data, int length);
    // Appends one line per endpoint (kit) or pipe (EZ-USB); false when the list cannot be read.
    bool appendEndpoints(std::string& text);

private:
    FendrelState& m_state;
    std::unique_ptr<usb::EzUsbDevice> m_driver;
    bool m_open = false;
};

// Appends the descriptor's text line ("Usb Interface String Identifier : index=N :<chars>\r\n"), or
// the failure text; returns success.
bool ReadStringDescriptor(DeviceSession& session, uint8_t index, uint16_t languageId, std::string& text);

} // namespace corvane::fendrel
