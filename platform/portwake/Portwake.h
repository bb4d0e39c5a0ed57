#pragma once
// Device preparation before a board is opened: counts the interface boards of the asked kinds on
// the USB bus and those of them that are ready for use. Any thread; holds no state.

#include <cstdint>

namespace corvane::usb {
class UsbBackend;
}

namespace corvane {

// Kinds of device in the mask.
enum PortwakeKind : uint32_t {
    kPortwakeVna = 1u << 0,
    kPortwakeMsa = 1u << 1,
    kPortwakeZephon = 1u << 2,
    kPortwakeHpib = 1u << 3,
};

// Result: bits 0-7 the boards found of the masked kinds (at most 255); bits 8-11, 12-15, 16-19 and
// 20-23 the boards prepared of each kind in mask-bit order (VNA, MSA, Zephon, HP-IB; at most 15
// each). A board counts as prepared when it already runs its firmware: our layer loads none itself
// (the loader daemon does, on hot-plug).
uint32_t PortwakePrepareDevices(uint32_t mask);
uint32_t PortwakePrepareDevices(uint32_t mask, usb::UsbBackend& backend);

} // namespace corvane
