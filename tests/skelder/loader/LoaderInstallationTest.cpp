#include "platform/base/Cfmt.h"
#include "platform/base/TextLines.h"
#include "platform/base/AtomicFile.h"
#include "skelder/loader/LoaderInstallation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace corvane;

// The udev rule gives the loader's user the device and starts the daemon for exactly the identities
// the loader takes, so that a board the daemon would load always wakes it, and no other board does;
// a blank FX2 only when the daemon's configuration says so.
TEST(LoaderInstallation, UdevRuleWakesTheDaemonForEachInstalledIdentity)
{
    std::string text;
    std::string error;
    ASSERT_TRUE(readWholeFile(SKELDER_UDEV_RULES, text, &error)) << error;
    std::multiset<std::string> rules;
    for (std::string_view line : splitLines(text))
        if (!line.empty() && line[0] != '#')
            rules.emplace(line);
    const char* match = "ACTION==\"add\", SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"%04x\", "
                        "ATTR{idProduct}==\"%04x\", ";
    const std::string grant = "GROUP=\"skelder\", MODE=\"0660\", TAG+=\"systemd\", ENV{SYSTEMD_WANTS}+=\"skelder.service\"";
    std::multiset<std::string> expected;
    for (const usb::UsbIdentity& id : skelder::loaderIdentities())
        expected.insert(cfmt(match, id.vendorId, id.productId) + grant);
    const usb::UsbIdentity blank = skelder::kBlankFx2Identity;
    expected.insert(cfmt(match, blank.vendorId, blank.productId) + "PROGRAM=\"" SKELDER_BINDIR
                    "/skelder --blank-boards\", RESULT==\"yes\", " + grant);
    EXPECT_EQ(rules, expected);
    for (const usb::UsbIdentity& id : skelder::loaderIdentities()) {
        EXPECT_TRUE(usb::identityInClass(usb::UsbInterfaceClass::CyUsbDefault, id.vendorId, id.productId))
            << "a boot identity of the USB layer";
        EXPECT_FALSE(id.vendorId == blank.vendorId && id.productId == blank.productId);
    }
}
