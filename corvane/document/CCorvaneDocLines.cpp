// The test set's switch and attenuator lines around a measurement, sent through the back end of
// the interface type at each call. UI thread, before a sweep thread starts or after it has ended.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/acquisition/device/CDevice.h"

namespace corvane {

namespace {

bool routedThroughFacade(int interfaceType)
{
    return interfaceType == kDeviceUsb || interfaceType == kDeviceTcpClient || interfaceType == kDevicePlugin;
}

} // namespace

void CCorvaneDoc::UpdateSwitchLines()
{
    if (!switchS0 && !switchS1)
        return;
    switchLineValue = 0;
    for (size_t k = 0; k < kSwitchCount; ++k) {
        uint32_t state = switches[k].state & 1;
        if ((k == 0 && switchS0) || (k == 1 && switchS1))
            state = scanDirection ? 1 : 0;
        if (((switches[k].invert & 1) ^ state) != 0)
            switchLineValue |= 1u << k;
    }
    // The parallel-port link, not made yet in this build, would take the lines for type 2.
    if (routedThroughFacade(interfaceTypeId) && m_device)
        m_device->SetSwitchLines(int(switchLineValue));
}

void CCorvaneDoc::RestoreSwitchLines()
{
    switchLineValue = 0;
    for (size_t k = 0; k < kSwitchCount; ++k)
        if (((switches[k].invert ^ switches[k].state) & 1) != 0)
            switchLineValue |= 1u << k;
    if (routedThroughFacade(interfaceTypeId) && m_device)
        m_device->SetSwitchLines(int(switchLineValue));
}

void CCorvaneDoc::SetAttenuator(int setting)
{
    // Values 0-7 only (the unset forward and reverse settings are -1); only with the automatic option.
    if (setting < 0 || setting > 7 || !autoAttenuator)
        return;
    const int lines = invertAttenuatorLines ? setting ^ 7 : setting;
    if (routedThroughFacade(interfaceTypeId) && m_device)
        m_device->SetAttenuatorLines(lines);
}

} // namespace corvane
