#include "platform/usb/SimUsbBackend.h"

#include "platform/base/Cfmt.h"
#include "platform/usb/UsbStatus.h"
#include "sim/fx2/Fx2Chip.h"

namespace corvane::usb {

namespace {

// Version the emulated driver reports: 0.1.0.
constexpr uint32_t kSimDriverVersion = 0x00010000;

// A chip's location names the chip and its enumeration, so an old listing cannot open a board that
// has since come back under a new identity.
std::string locationOf(const sim::Fx2Chip& chip)
{
    return cfmt("sim-%p-%u", static_cast<const void*>(&chip), unsigned(chip.generation()));
}

class SimConnection final : public UsbConnection {
public:
    SimConnection(std::shared_ptr<sim::Fx2Chip> chip, uint32_t generation)
        : m_chip(std::move(chip)), m_generation(generation)
    {
    }

    int control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                uint16_t length, unsigned timeoutMs) override
    {
        if (!present())
            return kUsbErrorNoDevice;
        return m_chip->control(requestType, request, value, index, data, length, timeoutMs);
    }

    int bulk(uint8_t endpoint, uint8_t* data, int length, unsigned timeoutMs) override
    {
        if (!present())
            return kUsbErrorNoDevice;
        const int n = (endpoint & 0x80) ? m_chip->bulkIn(endpoint, data, length, timeoutMs)
                                        : m_chip->bulkOut(endpoint, data, length, timeoutMs);
        return (n < 0 && !present()) ? kUsbErrorNoDevice : n;
    }

    // The emulated bus has no port reset; the chip keeps running, as an FX2 with firmware does
    // across a bus reset.
    int resetPort() override { return present() ? kUsbSuccess : kUsbErrorNoDevice; }

    uint32_t driverVersion() const override { return kSimDriverVersion; }

private:
    bool present() const { return m_chip->attached() && m_chip->generation() == m_generation; }

    std::shared_ptr<sim::Fx2Chip> m_chip;
    uint32_t m_generation;
};

} // namespace

std::vector<UsbDeviceInfo> SimUsbBackend::devices()
{
    std::vector<UsbDeviceInfo> boards;
    for (const std::shared_ptr<sim::Fx2Chip>& chip : m_chips()) {
        if (!chip->attached())
            continue;
        const sim::UsbIdentity identity = chip->identity();
        boards.push_back({locationOf(*chip), identity.vendor, identity.product, identity.release});
    }
    return boards;
}

std::unique_ptr<UsbConnection> SimUsbBackend::open(const UsbDeviceInfo& device, int* status)
{
    for (const std::shared_ptr<sim::Fx2Chip>& chip : m_chips()) {
        if (chip->attached() && locationOf(*chip) == device.location) {
            if (status)
                *status = kUsbSuccess;
            return std::make_unique<SimConnection>(chip, chip->generation());
        }
    }
    if (status)
        *status = kUsbErrorNoDevice;
    return nullptr;
}

} // namespace corvane::usb
