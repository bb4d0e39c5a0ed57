#pragma once
// The back end over emulated FX2 chips (the simulated bus of sim/board, or a test's own chips):
// lists and opens the chips that are attached, in plug order. A connection is bound to one
// enumeration of its chip: after the chip leaves the bus or re-enumerates, its transfers fail with
// kUsbErrorNoDevice, as a real handle does.

#include "platform/usb/UsbBackend.h"

#include <functional>
#include <memory>

namespace corvane::sim {
class Fx2Chip;
}

namespace corvane::usb {

class SimUsbBackend final : public UsbBackend {
public:
    using ChipSource = std::function<std::vector<std::shared_ptr<sim::Fx2Chip>>()>;
    // `chips` gives the chips on the bus, attached or not, in plug order.
    explicit SimUsbBackend(ChipSource chips) : m_chips(std::move(chips)) {}

    std::vector<UsbDeviceInfo> devices() override;
    std::unique_ptr<UsbConnection> open(const UsbDeviceInfo& device, int* status) override;

private:
    ChipSource m_chips;
};

} // namespace corvane::usb
