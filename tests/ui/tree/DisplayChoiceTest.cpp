// The display-type choice rules: the offered lists, pair and single toggles, the equation store check.

#include "corvane/ui/tree/DisplayChoice.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

// Builds a selection from display type numbers, one bit for each type; an empty list gives an
// empty set.
FlagSet128 set(std::initializer_list<int> bits)
{
    FlagSet128 s;
    for (int b : bits)
        s.SetBit(b);
    return s;
}

TEST(DisplayChoice, ReflectionModeLists)
{
    // The fields are the mode, the "all" switch, polar chart and time domain, in that order.
    const DisplayListContext rect{0, false, false, false};
    const std::vector<int> sets = DisplaySetsRecords(rect);
    EXPECT_EQ(sets, (std::vector<int>{162, 163, 164, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 202, 203, 204,
                                      205}));
    EXPECT_EQ(DisplayAxisRecords(rect).size(), 19u);
    EXPECT_EQ(DisplayTimeRecords(rect, true), (std::vector<int>{194, 195, 196, 197, 198, 199, 200, 201}));

    const DisplayListContext polarTdr{0, false, true, true};
    // The polar chart swaps the rectangular records for 122 and 290, and time domain appends the
    // pair 257, 283 that the first list lacks.
    EXPECT_EQ(DisplaySetsRecords(polarTdr), (std::vector<int>{122, 290, 202, 203, 204, 205, 257, 283}));
    EXPECT_EQ(DisplayAxisRecords(polarTdr), (std::vector<int>{122, 290}));
    // On a polar chart the left calculation group offers no equations, the right one does.
    EXPECT_EQ(DisplayTimeRecords(polarTdr, true).front(), 246);
    EXPECT_EQ(DisplayTimeRecords(polarTdr, false).front(), 194);
}

TEST(DisplayChoice, TimeDomainPairsByMode)
{
    // Only the end of each list is compared, since that is where the time domain records go. Mode
    // 4 gets none and ends with the usual 202-205. The "all" switch overrides the mode: mode 0
    // then ends with 255, 256 instead of 257, 283.
    const struct {
        int mode;
        bool all;
        std::vector<int> tail;
    } cases[] = {{0, false, {257, 283}}, {1, false, {258}}, {2, false, {255, 256}}, {3, false, {255, 256}},
                 {4, false, {202, 203, 204, 205}}, {0, true, {255, 256}}};
    for (const auto& c : cases) {
        const std::vector<int> r = DisplaySetsRecords({c.mode, c.all, false, true});
        // Keeps the iterator arithmetic below from stepping back past the start of a short list.
        ASSERT_GE(r.size(), c.tail.size());
        EXPECT_EQ(std::vector<int>(r.end() - long(c.tail.size()), r.end()), c.tail) << c.mode;
    }
}

TEST(DisplayChoice, PairClicks)
{
    // A pair is packed as left * 256 + right. A right part of 255 means that there is no right
    // type, so Q is 10 * 256 + 255 = 2815.
    const uint32_t rsXs = 0 * 256 + 1, rpXp = 2 * 256 + 3, q = 10 * 256 + 255;
    const struct {
        const char* name;
        FlagSet128 left, right;
        uint32_t pair;
        bool ctrl;
        FlagSet128 wantLeft, wantRight;
        int leftType, rightType;
    } cases[] = {
        {"plain over VSWR", set({6}), {}, rsXs, false, set({0}), set({1}), 0, 1},
        {"plain on the only pair", set({0}), set({1}), rsXs, false, {}, {}, -1, -1},
        {"plain on a pair ticked with others", set({0, 2}), set({1, 3}), rsXs, false, {}, {}, -1, -1},
        {"ctrl removes one of two", set({0, 2, 6}), set({1, 3}), rsXs, true, set({2, 6}), set({3}), -1, -1},
        {"ctrl adds", set({2}), set({3}), rsXs, true, set({0, 2}), set({1, 3}), 0, 1},
        {"ctrl on a ticked Q keeps it", set({10}), {}, q, true, set({10}), {}, 10, 255},
        {"plain on a ticked Q keeps it", set({10}), {}, q, false, set({10}), {}, 10, 255},
        {"ctrl adds Rp+Xp", set({0}), set({1}), rpXp, true, set({0, 2}), set({1, 3}), 2, 3},
    };
    for (const auto& c : cases) {
        DisplaySelectionRecord mode;
        mode.leftSelection = c.left;
        mode.rightSelection = c.right;
        // Both start with an unrelated type, 40, so a toggle that adds to the shown sets instead
        // of replacing them is caught.
        FlagSet128 shownLeft = set({40}), shownRight = set({40});
        ToggleDisplayPair(mode, {shownLeft, shownRight}, c.pair, c.ctrl);
        EXPECT_EQ(mode.leftSelection, c.wantLeft) << c.name;
        EXPECT_EQ(mode.rightSelection, c.wantRight) << c.name;
        // Removing a pair sets both quantities to -1 even when other types stay ticked: left {0,
        // 2, 6} and right {1, 3} without pair 0/1 become {2, 6} and {3}, with nothing shown. A Q
        // that is already ticked stays, with or without ctrl.
        EXPECT_EQ(mode.leftQuantity, c.leftType) << c.name;
        EXPECT_EQ(mode.rightQuantity, c.rightType) << c.name;
        if (c.leftType >= 0) {
            EXPECT_EQ(shownLeft, set({c.leftType})) << c.name;
            EXPECT_EQ(shownRight, c.rightType == 255 ? FlagSet128{} : set({c.rightType})) << c.name;
        } else {
            EXPECT_TRUE(shownLeft.IsEmpty() && shownRight.IsEmpty()) << c.name;
        }
    }
}

TEST(DisplayChoice, PairTicks)
{
    EXPECT_TRUE(PairTicked(10 * 256 + 255, set({10}), {}));
    // A pair needs both halves ticked, and other ticked types do not matter. With a right part of
    // 255 the left one is enough.
    EXPECT_FALSE(PairTicked(0 * 256 + 1, set({0}), {}));
    EXPECT_TRUE(PairTicked(0 * 256 + 1, set({0, 4}), set({1})));
}

TEST(DisplayChoice, CtrlClickOnASingleKeepsTheOthersTicked)
{
    DisplaySelectionRecord mode;
    mode.leftSelection = set({0});
    FlagSet128 shown;
    ToggleDisplaySingle(mode, shown, false, 11, true);
    EXPECT_EQ(mode.leftSelection, set({0, 11}));
    EXPECT_EQ(shown, set({11}));
    EXPECT_EQ(mode.leftQuantity, 11);
    // The second ctrl click unticks type 11 alone. Type 0 stays ticked but does not become the
    // current quantity, which goes to -1.
    ToggleDisplaySingle(mode, shown, false, 11, true);
    EXPECT_EQ(mode.leftSelection, set({0}));
    EXPECT_TRUE(shown.IsEmpty());
    EXPECT_EQ(mode.leftQuantity, -1);

    // A plain click makes the type the only one, or unticks it.
    ToggleDisplaySingle(mode, shown, false, 4, false);
    EXPECT_EQ(mode.leftSelection, set({4}));
    ToggleDisplaySingle(mode, shown, false, 4, false);
    EXPECT_TRUE(mode.leftSelection.IsEmpty());
    // The third argument picks the right side. Type 67 is not ticked there, whereas type 4 was on
    // the left.
    ToggleDisplaySingle(mode, shown, true, 67, false);
    EXPECT_TRUE(mode.rightSelection.IsEmpty());
}

TEST(DisplayChoice, EquationStoreCheck)
{
    // Points held by stores 0-3. A scan of 200 steps has 201 points, so stores 0 and 3 fit and
    // stores 1 and 2 are empty.
    const std::array<int, 4> counts{201, 0, 0, 201};
    DisplaySelectionRecord mode;
    mode.leftSelection = set({49, 0});
    mode.rightSelection = set({50});
    // The mask names the stores the equation uses, bit 0 being store 0; those that do not fit are
    // returned. Here store 1 fails, so type 49 is unticked on the left and 50 on the right, while
    // the unrelated type 0 stays.
    EXPECT_EQ(CheckEquationStores(49, 0b0010, counts, 200, mode), std::vector<int>{1});
    EXPECT_EQ(mode.leftSelection, set({0}));
    EXPECT_TRUE(mode.rightSelection.IsEmpty());
    EXPECT_EQ(CheckEquationStores(47, 0b0110, counts, 200, mode), (std::vector<int>{1, 2}));
    EXPECT_TRUE(CheckEquationStores(47, 0b1001, counts, 200, mode).empty());
    // Type 4 is not checked against the stores, so even a mask that includes the empty ones
    // returns nothing.
    EXPECT_TRUE(CheckEquationStores(4, 0b1111, counts, 200, mode).empty());
}

} // namespace
} // namespace corvane
