/*
 * Creates the kit device objects over one backend and picks the current one from the loaded
 * settings.
 */
#include "fendrel/core/FendrelState.h"

namespace corvane::fendrel {

FendrelState::FendrelState(usb::UsbBackend& backend) : m_backend(backend)
{
    // Must keep the order of KitObject, because object() uses the enum value as the array index.
    const usb::UsbInterfaceClass classes[kKitObjectCount] = {usb::UsbInterfaceClass::CyUsbDefault,
                                                             usb::UsbInterfaceClass::BrekVna,
                                                             usb::UsbInterfaceClass::Msa,
                                                             usb::UsbInterfaceClass::Generic};
    for (int i = 0; i < kKitObjectCount; ++i)
        m_objects[size_t(i)] = std::make_unique<usb::UsbDeviceObject>(classes[i], true, backend);
}

// On the driver route `current` stays as it is. The Brek flag wins if both flags are set. The
// generic object is never chosen here.
void FendrelState::selectObjectFromSettings()
{
    if (!settings.useCyUsb)
        return;
    current = settings.usingBrekGuid  ? KitObject::Brek
              : settings.usingMsaGuid ? KitObject::Msa
                                      : KitObject::CyUsbDefault;
}

} // namespace corvane::fendrel
