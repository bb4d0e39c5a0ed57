#pragma once
// The program's settings and their persistence in the profile's "Setup" section. Plain data; UI
// thread only.

#include "platform/profile/Profile.h"

#include <string>

namespace corvane::fendrel {

enum InterfaceType : int { kInterfaceBrekVna = 0, kInterfaceHpib = 1, kInterfaceMsa = 2, kInterfaceGeneric = 3 };

struct FendrelSettings {
    std::string vendAxFilename = "Vend_Ax.hex";
    std::string usbDriverFilename = "ezusb-0";
    std::string configString = "Brek VNA";
    std::string serialNumberText = "0000000000000001"; // read, never written
    bool flag9912 = false;
    int cyUsbIndex = 0;
    bool usingBrekGuid = false;
    bool usingMsaGuid = false;
    bool useCyUsb = false;
    bool support9912 = false;
    int interfaceType = kInterfaceBrekVna;
};

// The configuration string a board of `interfaceType` reports.
std::string DefaultConfigString(int interfaceType, bool flag9912);

// Missing values keep their defaults.
void LoadSettings(const Profile& profile, FendrelSettings& settings);
// Writes every value and saves the profile; false when any write or the save failed.
bool SaveSettings(Profile& profile, const FendrelSettings& settings);

} // namespace corvane::fendrel
