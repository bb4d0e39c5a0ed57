#pragma once
// The boot identities the loader is installed for: the boards it downloads the VNA firmware into.
// The udev rule and the daemon's bus scan use this one list; blank boards only when the daemon's
// configuration says so. Read-only; any thread.

#include "platform/usb/UsbIdentities.h"

#include <span>

namespace corvane::skelder {

// The boot identities of this system's boards (their EEPROM presets).
std::span<const usb::UsbIdentity> loaderIdentities();
// An FX2 without boot EEPROM (FX2 TRM 3.4): any such device, not only a VNA board.
inline constexpr usb::UsbIdentity kBlankFx2Identity{0x04B4, 0x8613};

} // namespace corvane::skelder
