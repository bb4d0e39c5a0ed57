#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"
#include "platform/base/TextLines.h"
#include "platform/usb/UsbIdentities.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace corvane;
using namespace corvane::usb;

// The installed rule must grant exactly the identities the layer lists, so that a user without root
// can open every board the layer would find, and nothing else.
TEST(UdevRule, GrantsEveryBoardIdentityToTheSeatUser)
{
    std::string text;
    std::string error;
    ASSERT_TRUE(readWholeFile(CORVANE_USB_RULES, text, &error)) << error;
    std::multiset<std::string> rules;
    for (std::string_view line : splitLines(text))
        if (!line.empty() && line[0] != '#')
            rules.emplace(line);
    std::multiset<std::string> expected;
    for (const UsbIdentity& id : allBoardIdentities())
        expected.insert(cfmt("SUBSYSTEM==\"usb\", ENV{DEVTYPE}==\"usb_device\", ATTR{idVendor}==\"%04x\", "
                             "ATTR{idProduct}==\"%04x\", TAG+=\"uaccess\"",
                             id.vendorId, id.productId));
    EXPECT_EQ(rules, expected);
}
