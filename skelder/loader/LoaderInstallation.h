#pragma once
// The boot identities the loader is installed for: the boards it downloads the VNA firmware into.
// The udev rule and the daemon's bus scan use this one list. Read-only; any thread.

#include "platform/usb/UsbIdentities.h"

#include <span>

namespace corvane::skelder {

std::span<const usb::UsbIdentity> loaderIdentities();

} // namespace corvane::skelder
