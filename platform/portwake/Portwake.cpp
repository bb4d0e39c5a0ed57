/*
 * Counts USB interface boards by kind and packs the counts into one 32-bit word. A single device
 * list from the backend is scanned once for each kind in the mask, and a board counts as found
 * when it matches a boot identity or the running class, but as prepared only in the second case.
 */
#include "platform/portwake/Portwake.h"

#include "platform/usb/UsbBackend.h"
#include "platform/usb/UsbIdentities.h"

#include <algorithm>
#include <array>

namespace corvane {

namespace {

using usb::UsbInterfaceClass;

constexpr uint16_t kBrekVendor = 0x0547;

// Boot identities (EEPROM C0 presets) of each kind: a board of the kind that has no firmware yet.
struct KindIdentities {
    uint32_t bit;
    std::array<uint16_t, 6> bootProducts; // 0 ends the list
    UsbInterfaceClass runningClass;
    bool hasRunningClass;
};

// The order fixes the result layout, since an entry's index selects its 4-bit field; it must
// follow the mask-bit order. Kinds without a running class count boards as found only, so their
// prepared field stays 0.
constexpr KindIdentities kKinds[] = {
    {kPortwakeVna, {0x1004, 0x1008, 0x100A, 0x100C, 0x100E, 0x1016}, UsbInterfaceClass::BrekVna, true},
    {kPortwakeMsa, {0}, UsbInterfaceClass::Msa, true},
    {kPortwakeZephon, {0x1018, 0}, UsbInterfaceClass::Generic, false},
    {kPortwakeHpib, {0x1006, 0}, UsbInterfaceClass::Generic, false},
};

bool isBootIdentity(const KindIdentities& kind, const usb::UsbDeviceInfo& device)
{
    if (device.vendorId != kBrekVendor)
        return false;
    // The whole array is searched, so a full list needs no terminator. The zero test keeps the
    // padding from matching a device whose product id is 0.
    return std::any_of(kind.bootProducts.begin(), kind.bootProducts.end(),
                       [&](uint16_t p) { return p != 0 && p == device.productId; });
}

bool isRunning(const KindIdentities& kind, const usb::UsbDeviceInfo& device)
{
    return kind.hasRunningClass && usb::identityInClass(kind.runningClass, device.vendorId, device.productId);
}

} // namespace

uint32_t PortwakePrepareDevices(uint32_t mask) { return PortwakePrepareDevices(mask, usb::UsbBackend::system()); }

uint32_t PortwakePrepareDevices(uint32_t mask, usb::UsbBackend& backend)
{
    if ((mask & 0x0F) == 0)
        return 0;
    const std::vector<usb::UsbDeviceInfo> devices = backend.devices();
    uint32_t found = 0;
    uint32_t result = 0;
    for (size_t k = 0; k < std::size(kKinds); ++k) {
        const KindIdentities& kind = kKinds[k];
        if (!(mask & kind.bit))
            continue;
        uint32_t prepared = 0;
        for (const usb::UsbDeviceInfo& device : devices) {
            const bool running = isRunning(kind, device);
            if (running || isBootIdentity(kind, device))
                ++found;
            if (running)
                ++prepared;
        }
        // Capping at 15 keeps a count from spilling into the next kind's field. Two running VNA
        // boards and one in boot state give 2 << 8 plus 3 found, 0x203.
        result |= std::min<uint32_t>(prepared, 15) << (8 + 4 * k);
    }
    return result | std::min<uint32_t>(found, 255);
}

} // namespace corvane
