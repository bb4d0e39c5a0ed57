#include "platform/usb/UsbIdentities.h"

#include <algorithm>
#include <array>

namespace corvane::usb {

namespace {

constexpr uint16_t kBrekVendor = 0x0547;
constexpr uint16_t kCypressVendor = 0x04B4;

// An FX2 without EEPROM enumerates as 0x04B4:0x8613 (FX2 Technical Reference Manual, 3.4);
// the others are the boot identities that the EEPROM presets load (C0 header): VNA boards
// 0x1004/0x1008/0x100A/0x100C, 9912 boards 0x100E/0x1016, the HP-IB card 0x1006.
constexpr UsbIdentity kCyUsbDefault[] = {
    {kCypressVendor, 0x8613}, {kBrekVendor, 0x1004}, {kBrekVendor, 0x1006}, {kBrekVendor, 0x1008},
    {kBrekVendor, 0x100A},    {kBrekVendor, 0x100C}, {kBrekVendor, 0x100E}, {kBrekVendor, 0x1016},
};
// Boards running VNA firmware: 0x1005 is the identity of our firmware, the others that of newer
// board firmware that the board identity test also accepts.
constexpr UsbIdentity kBrekVna[] = {
    {kBrekVendor, 0x1005}, {kBrekVendor, 0x1009}, {kBrekVendor, 0x100B}, {kBrekVendor, 0x100D},
};
constexpr UsbIdentity kMsa[] = {{kBrekVendor, 0x1012}, {kBrekVendor, 0x1014}};
constexpr UsbIdentity kGeneric[] = {{kBrekVendor, 0x1018}};

constexpr auto kAll = [] {
    std::array<UsbIdentity, std::size(kCyUsbDefault) + std::size(kBrekVna) + std::size(kMsa) + std::size(kGeneric)> all{};
    size_t n = 0;
    for (auto id : kCyUsbDefault)
        all[n++] = id;
    for (auto id : kBrekVna)
        all[n++] = id;
    for (auto id : kMsa)
        all[n++] = id;
    for (auto id : kGeneric)
        all[n++] = id;
    return all;
}();

bool contains(std::span<const UsbIdentity> list, uint16_t vendorId, uint16_t productId)
{
    return std::any_of(list.begin(), list.end(),
                       [&](const UsbIdentity& id) { return id.vendorId == vendorId && id.productId == productId; });
}

} // namespace

std::span<const UsbIdentity> identitiesOf(UsbInterfaceClass interfaceClass)
{
    switch (interfaceClass) {
    case UsbInterfaceClass::CyUsbDefault:
        return kCyUsbDefault;
    case UsbInterfaceClass::BrekVna:
        return kBrekVna;
    case UsbInterfaceClass::Msa:
        return kMsa;
    case UsbInterfaceClass::Generic:
        return kGeneric;
    }
    return {};
}

std::span<const UsbIdentity> allBoardIdentities() { return kAll; }

bool identityInClass(UsbInterfaceClass interfaceClass, uint16_t vendorId, uint16_t productId)
{
    return contains(identitiesOf(interfaceClass), vendorId, productId);
}

bool isBoardIdentity(uint16_t vendorId, uint16_t productId) { return contains(kAll, vendorId, productId); }

} // namespace corvane::usb
