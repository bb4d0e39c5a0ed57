// The INI engine and the value forms of configuration files.
#include "platform/profile/IniFile.h"
#include "platform/profile/IniText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace corvane;

// Each pair is checked in both directions. TAB (0x09) and NUL (0x00) are stored as a backslash and
// the byte plus 0x20, giving 0x29 and 0x20, while CR, LF and the backslash have forms of their
// own. The explicit length 5 keeps the NUL inside the string instead of ending it there.
TEST(IniText, EscapesAsConfigurationFilesHoldThem)
{
    struct Case {
        std::string text;
        std::string stored;
    } cases[] = {
        {"a\tb", "a\\)b"},              // TAB is a backslash and ')'
        {"back\\slash", "back\\\\slash"},
        {"two\r\nlines", "two\\r\\nlines"},
        {std::string("nul\0x", 5), "nul\\ x"},
        {"caf\xE9", "caf\xE9"},         // 8-bit bytes pass unchanged
        {"plain text 123", "plain text 123"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EscapeText(c.text), c.stored);
        EXPECT_EQ(UnescapeText(c.stored), c.text);
    }
}

TEST(IniText, UnescapeTakesAnyEscapedCharacter)
{
    EXPECT_EQ(UnescapeText("\\q"), "Q");          // 'q' - 0x20
    EXPECT_EQ(UnescapeText("ends\\"), "ends\\");  // a last backslash is copied
    EXPECT_EQ(UnescapeText("\\\x10"), "\xF0");    // 0x10 - 0x20 modulo 256
    // Running all 256 byte values through in one string also catches an escape that would swallow
    // or alter its neighbour.
    std::string all;
    for (int c = 0; c < 256; ++c)
        all += static_cast<char>(c);
    EXPECT_EQ(UnescapeText(EscapeText(all)), all);
}

TEST(IniText, RealsKeepTwoDecimalsOrFifteenDigits)
{
    // Whole numbers get two decimals, so 1e6 becomes 1000000.00. Others get up to fifteen
    // significant digits without padding, which is why -2.5 does not turn into -2.50.
    EXPECT_EQ(FormatIniDouble(148343724.0), "148343724.00");
    EXPECT_EQ(FormatIniDouble(1e6), "1000000.00");
    EXPECT_EQ(FormatIniDouble(0.66), "0.66");
    EXPECT_EQ(FormatIniDouble(-2.5), "-2.5");
    EXPECT_EQ(FormatIniDouble(1.0 / 3.0), "0.333333333333333");
    EXPECT_EQ(FormatIniDouble(3.14159265358979323), "3.14159265358979");
    // Only the letters are looked for, since a C library may put a sign before them.
    EXPECT_NE(FormatIniDouble(std::numeric_limits<double>::quiet_NaN()).find("nan"), std::string::npos);
}

TEST(IniText, LenientNumbersAsTheCLibraryReadsThem)
{
    // Reading stops at the first character that doesn't fit the number, and text without a leading
    // number gives 0. Values beyond 32 bits stop at the nearest limit instead of wrapping.
    EXPECT_EQ(LenientInt32("12abc"), 12);
    EXPECT_EQ(LenientInt32("abc"), 0);
    EXPECT_EQ(LenientInt32("  -7"), -7);
    EXPECT_EQ(LenientInt32("99999999999"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(LenientInt32("-99999999999"), std::numeric_limits<int32_t>::min());
    EXPECT_DOUBLE_EQ(LenientDouble("1e6"), 1e6);
    EXPECT_DOUBLE_EQ(LenientDouble("0.66xyz"), 0.66);
    EXPECT_DOUBLE_EQ(LenientDouble("nothing"), 0.0);
}

TEST(IniText, HexBlocks)
{
    const uint8_t bytes[] = {0x00, 0x0a, 0xff};
    EXPECT_EQ(FormatHexBlock(bytes, 3), "\"00,0a,ff\"");
    // A length of zero still writes the pair of quotes, so an empty block remains a visible value.
    EXPECT_EQ(FormatHexBlock(bytes, 0), "\"\"");
    // Empty items are skipped, each item keeps its low byte, text that is no number gives 0.
    EXPECT_EQ(ParseHexBlock("0a,,FF,zz,1ff,-1,"), (std::vector<uint8_t>{0x0a, 0xff, 0x00, 0xff, 0xff}));
    EXPECT_TRUE(ParseHexBlock("").empty());
}

TEST(IniFile, ReadsLikeThePrivateProfileFunctions)
{
    // The text mixes CRLF, LF and a lone CR as line ends, and its last line has none. It also
    // holds a repeated key and a repeated section that differ from the first ones in case or
    // blanks.
    const IniFile ini = IniFile::Parse("; comment\r\n"
                                       "[Setup]\r\n"
                                       "Trace Steps = 300 \n"
                                       "Isolation Average =5\r"
                                       "Quoted=\"  kept blanks  \"\n"
                                       "Single='x'\n"
                                       "Mismatched=\"x'\n"
                                       "trace steps=999\n"
                                       "[ setup ]\n"
                                       "Later=1\n"
                                       "[Limits]\n"
                                       "Last=no newline");
    EXPECT_EQ(ini.Get("Setup", "Trace Steps"), "300");
    EXPECT_EQ(ini.Get("SETUP", "trace STEPS"), "300"); // the first of two keys wins, any case
    // Blanks around the name are ignored both in the file and in the question.
    EXPECT_EQ(ini.Get("Setup", "Isolation Average "), "5");
    // One matching pair of quotes is taken off and the blanks inside it survive. GetRaw leaves the
    // quotes on, and in Mismatched the two ends differ, so nothing is removed.
    EXPECT_EQ(ini.Get("Setup", "Quoted"), "  kept blanks  ");
    EXPECT_EQ(ini.GetRaw("Setup", "Quoted"), "\"  kept blanks  \"");
    EXPECT_EQ(ini.Get("Setup", "Single"), "x");
    EXPECT_EQ(ini.Get("Setup", "Mismatched"), "\"x'");
    EXPECT_FALSE(ini.Get("Setup", "Later").has_value()); // a second equal section is not read
    EXPECT_EQ(ini.Get("Limits", "Last"), "no newline");
    EXPECT_FALSE(ini.Get("Missing", "Last").has_value());
    // The size counts a terminating NUL, as with a C buffer: 5 leaves room for the four characters
    // "fall". The fallback is cut just as a stored value would be.
    EXPECT_EQ(ini.GetString("Setup", "Missing", "fallback", 5), "fall");
    EXPECT_EQ(ini.GetString("Setup", "Trace Steps", "", 128), "300");
    // The section written as "[ setup ]" equals the first one and is not listed again.
    EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Setup", "Limits"}));
}

TEST(IniFile, WritesReplaceOrAppend)
{
    IniFile ini = IniFile::Parse("[A]\nx=1\n\n[B]\ny=2\n");
    EXPECT_TRUE(ini.WriteString("a", "X", "10"));
    EXPECT_TRUE(ini.WriteString("A", "z", "3"));
    EXPECT_TRUE(ini.WriteString("C", "w", "4"));
    // Replacing x takes over the new spelling X. The new key z goes after the last entry of its
    // section and before the blank line, section C is added at the end, and each LF comes out as
    // CRLF.
    EXPECT_EQ(ini.Serialize(), "[A]\r\nX=10\r\nz=3\r\n\r\n[B]\r\ny=2\r\n[C]\r\nw=4\r\n");
    // Names and values that would change the file's lines are refused.
    EXPECT_FALSE(ini.WriteString("A", "k", "two\nlines"));
    EXPECT_FALSE(ini.WriteString("A", "k=v", "1"));
    EXPECT_FALSE(ini.WriteString("A]", "k", "1"));
    EXPECT_FALSE(ini.WriteString("A", " ", "1"));
    // A refused write must leave no trace, not even a key with an empty value.
    EXPECT_FALSE(ini.Get("A", "k").has_value());
    EXPECT_TRUE(ini.DeleteKey("A", "z"));
    EXPECT_TRUE(ini.DeleteSection("b"));
    // Parsing the output and writing it again must change nothing, otherwise a file would drift
    // with each save.
    EXPECT_EQ(IniFile::Parse(ini.Serialize()).Serialize(), ini.Serialize());
    EXPECT_EQ(ini.Keys("A"), (std::vector<std::string>{"X"}));
}
