/*
 * Moves the settings between the plain struct and the profile, with the section and key names
 * taken from the string table. Loading uses the values already in the struct as defaults, so the
 * struct must be initialised first. Saving writes the values one by one and then commits the
 * profile.
 */
#include "fendrel/core/FendrelSettings.h"

#include "fendrel/core/FendrelText.h"

namespace corvane::fendrel {

// The flag matters only for the Brek VNA type. The default case can be reached, since LoadSettings
// accepts any integer as the type.
std::string DefaultConfigString(int interfaceType, bool flag9912)
{
    switch (interfaceType) {
    case kInterfaceBrekVna:
        return flag9912 ? "9912 VNA" : "Brek VNA";
    case kInterfaceHpib:
        return "Kelsworth HPIB";
    case kInterfaceMsa:
        return "MSA FW";
    case kInterfaceGeneric:
        return "Kelsworth FW";
    default:
        return "Unknown";
    }
}

void LoadSettings(const Profile& profile, FendrelSettings& s)
{
    const char* section = FendrelText(kIdSection);
    auto text = [&](int key, std::string& value) { value = profile.GetString(section, FendrelText(key), value); };
    // Any nonzero number loads as true, so a stored 2 is written back as 1 at the next save.
    auto flag = [&](int key, bool& value) { value = profile.GetInt(section, FendrelText(key), value ? 1 : 0) != 0; };
    auto integer = [&](int key, int& value) { value = profile.GetInt(section, FendrelText(key), value); };
    text(kIdKeyVendAx, s.vendAxFilename);
    text(kIdKeyDriver, s.usbDriverFilename);
    text(kIdKeyConfigString, s.configString);
    text(kIdKeySerial, s.serialNumberText);
    flag(kIdKey9912, s.flag9912);
    integer(kIdKeyCyUsbIndex, s.cyUsbIndex);
    flag(kIdKeyBrekGuid, s.usingBrekGuid);
    flag(kIdKeyMsaGuid, s.usingMsaGuid);
    flag(kIdKeyUseCyUsb, s.useCyUsb);
    flag(kIdKeySupport9912, s.support9912);
    integer(kIdKeyInterfaceType, s.interfaceType);
}

bool SaveSettings(Profile& profile, const FendrelSettings& s)
{
    const char* section = FendrelText(kIdSection);
    bool ok = true;
    // `&=` does not short-circuit, so one failed write is remembered while the later ones still
    // run.
    auto text = [&](int key, const std::string& value) { ok &= profile.WriteString(section, FendrelText(key), value); };
    auto integer = [&](int key, int value) { ok &= profile.WriteInt(section, FendrelText(key), value); };
    text(kIdKeyDriver, s.usbDriverFilename);
    text(kIdKeyVendAx, s.vendAxFilename);
    text(kIdKeyConfigString, s.configString);
    integer(kIdKey9912, s.flag9912 ? 1 : 0);
    integer(kIdKeyCyUsbIndex, s.cyUsbIndex);
    integer(kIdKeyBrekGuid, s.usingBrekGuid ? 1 : 0);
    integer(kIdKeyMsaGuid, s.usingMsaGuid ? 1 : 0);
    integer(kIdKeyUseCyUsb, s.useCyUsb ? 1 : 0);
    integer(kIdKeySupport9912, s.support9912 ? 1 : 0);
    integer(kIdKeyInterfaceType, s.interfaceType);
    // Save comes first in the expression so that it runs even after a failed write.
    return profile.Save() && ok;
}

} // namespace corvane::fendrel
