#include "skelder/loader/LoaderInstallation.h"

namespace corvane::skelder {

namespace {

// The VNA boards' EEPROM presets give 0x0547:0x1004, 0x1008, 0x100A and 0x100C. The 9912 boards
// (48-bit DDS words) and the HP-IB card have boot identities of their own and need other firmware:
// they are not listed.
constexpr usb::UsbIdentity kIdentities[] = {
    {0x0547, 0x1004}, {0x0547, 0x1008}, {0x0547, 0x100A}, {0x0547, 0x100C},
};

} // namespace

std::span<const usb::UsbIdentity> loaderIdentities() { return kIdentities; }

} // namespace corvane::skelder
