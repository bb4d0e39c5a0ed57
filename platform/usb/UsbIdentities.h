#pragma once
// Which boards belong to which device-interface class. On Windows an installed driver bound each
// vendor/product identity to an interface class; here the class is that list of identities.
// The EZ-USB driver instances "ezusb-0" .. "ezusb-9" enumerate every identity of every class.

#include <cstdint>
#include <span>

namespace corvane::usb {

enum class UsbInterfaceClass {
    CyUsbDefault, // boards in a boot identity, without firmware
    BrekVna,      // the VNA interface: boards running VNA firmware
    Msa,          // the spectrum-analyser interface
    Generic,      // boards in the generic boot identity
};

struct UsbIdentity {
    uint16_t vendorId;
    uint16_t productId;
};

std::span<const UsbIdentity> identitiesOf(UsbInterfaceClass interfaceClass);
// Every identity of every class, the set the udev rule grants to the logged-in user.
std::span<const UsbIdentity> allBoardIdentities();
bool identityInClass(UsbInterfaceClass interfaceClass, uint16_t vendorId, uint16_t productId);
bool isBoardIdentity(uint16_t vendorId, uint16_t productId);

} // namespace corvane::usb
