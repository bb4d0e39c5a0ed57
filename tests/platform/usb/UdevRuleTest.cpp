#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"
#include "platform/base/TextLines.h"
#include "platform/usb/UsbIdentities.h"

#include <gtest/gtest.h>

#include <regex>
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
    const std::regex rule(R"re(^SUBSYSTEM=="usb", ENV\{DEVTYPE\}=="usb_device", ATTR\{idVendor\}=="([0-9a-f]{4})", )re"
                          R"re(ATTR\{idProduct\}=="([0-9a-f]{4})", TAG\+="uaccess"$)re");
    std::set<std::string> granted;
    for (std::string_view view : splitLines(text)) {
        const std::string line(view);
        if (line.empty() || line[0] == '#')
            continue;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, rule)) << line;
        EXPECT_TRUE(granted.insert(m[1].str() + ":" + m[2].str()).second) << "repeated: " << line;
    }
    std::set<std::string> listed;
    for (const UsbIdentity& id : allBoardIdentities())
        listed.insert(cfmt("%04x:%04x", id.vendorId, id.productId));
    EXPECT_EQ(granted, listed);
}
