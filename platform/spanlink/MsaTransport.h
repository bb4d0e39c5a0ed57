#pragma once
// The analyser transport: one opened spectrum-analyser interface board that takes command packets
// and gives reply packets. Chosen at each open: the simulated analyser when CORVANE_SIM is set or
// one was plugged in, else the board on libusb whose identity and endpoints the settings
// ($XDG_CONFIG_HOME/Kelsworth/spanlink.ini, section "USB") name. Owned by one MSADevice.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace corvane::spanlink {

class MsaTransport {
public:
    virtual ~MsaTransport() = default;
    // One packet out; false when it did not all go.
    virtual bool write(const uint8_t* data, int length) = 0;
    // One reply into `data` (at most `capacity` bytes); its length, or -1 when none came.
    virtual int read(uint8_t* data, int capacity) = 0;
    // The board's bcdDevice (byte 1 major version, byte 0 code version) and product id.
    virtual uint16_t bcdDevice() const = 0;
    virtual uint16_t productId() const = 0;
};

// The libusb board's identity: there is no default, so that no other board is taken for it.
struct MsaUsbSettings {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint8_t endpointOut = 0x02;
    uint8_t endpointIn = 0x86;
    unsigned timeoutMs = 1000;
    bool valid() const { return vendorId != 0 && productId != 0; }
};

// The settings file's path, and its values ("Vendor ID", "Product ID", "Endpoint Out",
// "Endpoint In", "Timeout ms"; decimal or 0x hexadecimal texts or integers).
std::string MsaSettingsPath();
MsaUsbSettings ReadMsaUsbSettings(const std::string& path);

// Opens the analyser by the choice above; null when none answers.
std::unique_ptr<MsaTransport> OpenMsaTransport();
// Replaces the choice (a scripted analyser in tests); an empty function returns to it.
void SetMsaTransportOpener(std::function<std::unique_ptr<MsaTransport>()> opener);

} // namespace corvane::spanlink
