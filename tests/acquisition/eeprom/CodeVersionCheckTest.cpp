// The firmware code-version check: the verdict table, and the emulated board's own release read
// through the facade (CORVANE_SIM=load, real firmware).
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/eeprom/CodeVersionCheck.h"

#include <gtest/gtest.h>

using namespace corvane;

namespace {

// Failed reads win over a good version: row six holds an acceptable 0x22 yet gives 721. Hardware
// type 2 gives the same id although its version was read. For the types 0 and 1 the least release
// differs: 0x23 is refused for type 1, while type 0 already passes at 0x22.
TEST(CodeVersionCheck, VerdictTable)
{
    struct Case {
        int hardwareType;
        bool readOk;
        uint32_t version;
        int messageId;
        // A null message means that only the id is compared. The hex digits of a version are its
        // decimal digits in the text, so 0x21 prints as 0.21.
        const char* message;
    };
    const Case cases[] = {
        {0, true, 0x22, 0, ""},
        {0, true, 0x40, 0, ""},
        {0, true, 0x21, 722, "The USB drivers are of an old version ( Version 0.21), please upgrade them to at least V0.22"},
        {1, true, 0x23, 722, "The USB drivers are of an old version ( Version 0.23), please upgrade them to at least V0.24"},
        {1, true, 0x24, 0, ""},
        {0, false, 0x22, 721, "An error has occurred reading the USB code versions, please check that the latest version of Ferrolink.dll is being used"},
        {2, true, 0x40, 721, nullptr},
    };
    for (const Case& c : cases) {
        const CodeVersionVerdict v = JudgeCodeVersion(c.hardwareType, c.readOk, c.version);
        EXPECT_EQ(v.ok, c.messageId == 0) << c.hardwareType << " " << c.version;
        EXPECT_EQ(v.messageId, c.messageId);
        if (c.message) {
            EXPECT_EQ(v.message, c.message);
        }
    }
}

TEST(CodeVersionCheck, TheEmulatedBoardsReleasePassesForTheVna)
{
    CDevice device("", 0);
    ASSERT_EQ(device.SetMode(kDeviceUsb), 1);
    // The check reads through the mode set just before, so SetMode must have succeeded first;
    // hence the ASSERT.
    const CodeVersionVerdict verdict = CheckVnaCodeVersion(device);
    EXPECT_TRUE(verdict.ok) << verdict.message;
    ASSERT_EQ(device.SetMode(kDeviceNone), 1); // no route: the versions cannot be read
    EXPECT_EQ(CheckVnaCodeVersion(device).messageId, 721);
}

} // namespace
