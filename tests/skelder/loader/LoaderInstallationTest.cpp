#include "platform/base/Cfmt.h"
#include "platform/base/TextLines.h"
#include "platform/base/AtomicFile.h"
#include "skelder/loader/LoaderInstallation.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace corvane;

// The udev rule starts the daemon for exactly the identities the loader takes, so that a board the
// daemon would load always wakes it, and no other board does.
TEST(LoaderInstallation, UdevRuleWakesTheDaemonForEachInstalledIdentity)
{
    std::string text;
    std::string error;
    ASSERT_TRUE(readWholeFile(SKELDER_UDEV_RULES, text, &error)) << error;
    std::multiset<std::string> rules;
    for (std::string_view line : splitLines(text))
        if (!line.empty() && line[0] != '#')
            rules.emplace(line);
    std::multiset<std::string> expected;
    for (const usb::UsbIdentity& id : skelder::loaderIdentities())
        expected.insert(cfmt("ACTION==\"add\", SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"%04x\", "
                             "ATTR{idProduct}==\"%04x\", TAG+=\"systemd\", ENV{SYSTEMD_WANTS}+=\"skelder.service\"",
                             id.vendorId, id.productId));
    EXPECT_EQ(rules, expected);
    for (const usb::UsbIdentity& id : skelder::loaderIdentities())
        EXPECT_TRUE(usb::identityInClass(usb::UsbInterfaceClass::CyUsbDefault, id.vendorId, id.productId))
            << "a boot identity of the USB layer";
}
