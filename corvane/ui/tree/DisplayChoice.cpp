/*
 * Decides which display records a tree group offers and how clicks change the selected quantities.
 * The list functions build record numbers from the mode, the polar and show-all flags and the TDR
 * state, and their order is the display order. The toggle functions work on quantity codes
 * instead: they update the selection sets in the mode's record first and then derive the current
 * quantity and the sets drawn on the axes from the result. CheckEquationStores can afterwards take
 * an equation's codes out of the selection when its stores do not fit the scan.
 */
#include "corvane/ui/tree/DisplayChoice.h"

#include "corvane/document/records/DisplayQuantities.h"
#include "corvane/document/records/InstrumentMode.h"
#include "corvane/ui/tree/SettingsTreeEntry.h"

namespace corvane {

namespace {

void append(std::vector<int>& out, std::initializer_list<int> records) { out.insert(out.end(), records); }

// Both ends are included, so 146 to 159 adds fourteen records.
void appendRange(std::vector<int>& out, int first, int last)
{
    for (int r = first; r <= last; ++r)
        out.push_back(r);
}

// Show-all makes every test pass, which is how the lists of several modes end up joined in one
// group. Callers interested in one mode leave b at -1.
bool inMode(const DisplayListContext& c, int a, int b = -1) { return c.all || c.mode == a || c.mode == b; }

// The pair rows shared by Display Sets and the polar form of Display Left and Right.
void appendPolarPairs(std::vector<int>& out, const DisplayListContext& c)
{
    if (inMode(c, kModeTransmission, kModeDualDetector))
        append(out, {161, 160});
    if (inMode(c, kModeReflection, kModeDualDetector))
        append(out, {122, 290});
    if (inMode(c, kModeSParameters))
        append(out, {152, 154, 178, 179, 153, 155});
}

// A missing code has no bit of its own, so it must become the empty set and not reach
// FlagSet128::bit.
FlagSet128 only(int code) { return code == kNoPairType ? FlagSet128{} : FlagSet128::bit(code); }

} // namespace

std::vector<int> DisplaySetsRecords(const DisplayListContext& c)
{
    std::vector<int> out;
    // The polar form replaces the rectangular pairs only; the amplitude, equation and TDR pairs
    // below are added in either form.
    if (c.polar) {
        appendPolarPairs(out, c);
    } else {
        if (inMode(c, kModeTransmission, kModeDualDetector))
            append(out, {160, 161, 182, 226});
        if (inMode(c, kModeReflection, kModeDualDetector))
            append(out, {162, 163, 164, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175});
        if (inMode(c, kModeSParameters))
            appendRange(out, 146, 159);
    }
    if (inMode(c, kModeSpectrumAnalyser))
        append(out, {236, 237});
    // The four equation pairs are offered in every mode; the caller removes those whose equation
    // is invalid.
    append(out, {202, 203, 204, 205});
    if (c.tdrOn) {
        // These two tests look at the mode itself and not at inMode, so show-all does not bring in
        // 257, 283 or 258. With show-all on, 255 and 256 are the TDR pairs offered.
        if (!c.all && c.mode == kModeReflection)
            append(out, {257, 283});
        if (!c.all && c.mode == kModeTransmission)
            append(out, {258});
        if (inMode(c, kModeDualDetector, kModeSParameters))
            append(out, {255, 256});
    }
    return out;
}

std::vector<int> DisplayAxisRecords(const DisplayListContext& c)
{
    std::vector<int> out;
    if (c.polar) {
        appendPolarPairs(out, c);
        // A polar chart takes pair records even on a single axis, so none of the single quantities
        // below may be added.
        return out;
    }
    if (inMode(c, kModeTransmission, kModeDualDetector))
        append(out, {123, 124, 125, 180, 181, 225});
    if (inMode(c, kModeReflection, kModeDualDetector)) {
        // The range is split because records 107 and 108 in the entry table are a trace data
        // option and the configuration import, not display quantities.
        appendRange(out, 101, 106);
        appendRange(out, 109, 121);
    }
    if (inMode(c, kModeSParameters))
        appendRange(out, 126, 145);
    return out;
}

std::vector<int> DisplayTimeRecords(const DisplayListContext& c, bool leftAxis)
{
    std::vector<int> out;
    if (inMode(c, kModeSpectrumAnalyser))
        append(out, {238, 239});
    // The single equation records are dropped only for the left axis of a polar chart; the right
    // axis keeps them in both forms.
    if (!leftAxis || !c.polar)
        appendRange(out, 194, 201);
    if (c.tdrOn) {
        // The TDR quantities are not contiguous in the table: 246 to 253 are the S parameter ones,
        // and the two port impedances sit at 281 and 282.
        appendRange(out, 246, 253);
        append(out, {281, 282});
    }
    return out;
}

bool IsPairRecord(int record)
{
    // Must cover each record DisplaySetsRecords and appendPolarPairs can return, so a new pair
    // needs an entry here too. Record 165 is cut out of the range because it is the configuration
    // export command, and 180 and 181 are left out as single quantities.
    return record == 122 || (record >= 146 && record <= 175 && record != 165) || record == 178 || record == 179 ||
           record == 182 || (record >= 202 && record <= 205) || record == 226 || record == 236 || record == 237 ||
           (record >= 255 && record <= 258) || record == 283 || record == 290;
}

int EquationOfRecord(int record)
{
    // Each equation owns two consecutive single records, so halving the offset gives its number:
    // 197 gives 3 / 2 = 1. The pair records have one per equation, so 204 gives 2.
    if (record >= 194 && record <= 201)
        return (record - 194) / 2;
    if (record >= 202 && record <= 205)
        return record - 202;
    return -1;
}

bool PairTicked(uint32_t pairValue, const FlagSet128& left, const FlagSet128& right)
{
    const int l = PairLeft(pairValue);
    const int r = PairRight(pairValue);
    if (!left.TestBit(l))
        return false;
    // A right code at or above the quantity count stands for no right quantity, so the left bit
    // alone decides. The test also keeps such a code away from TestBit.
    return r >= kDisplayQuantityCount || right.TestBit(r);
}

void ToggleDisplayPair(DisplaySelectionRecord& mode, AxisDisplaySets shown, uint32_t pairValue, bool ctrl)
{
    const int l = PairLeft(pairValue);
    const int r = PairRight(pairValue);
    // A plain click keeps at most this pair's own bits, so a pair that was ticked with others is
    // then taken out like the only pair.
    if (!ctrl) {
        mode.leftSelection = mode.leftSelection.And(only(l));
        mode.rightSelection = mode.rightSelection.And(only(r));
    }
    // The pair is taken out only when both of its bits are set; a half-selected pair is completed
    // instead. With Ctrl, left {25} and right {27, 28}, clicking 25/27 leaves left empty and right
    // {28}. Clicking it again sets 25 and 27 and keeps 28.
    if (l != kNoPairType && mode.leftSelection.TestBit(l) && r != kNoPairType && mode.rightSelection.TestBit(r)) {
        mode.leftSelection.ClearBit(l);
        mode.rightSelection.ClearBit(r);
    } else {
        if (l != kNoPairType)
            mode.leftSelection.SetBit(l);
        if (r != kNoPairType)
            mode.rightSelection.SetBit(r);
    }
    // Reads the left bit after the change, so this one test tells whether the pair was added or
    // removed. The shown argument is passed by value but holds references, so the assignments
    // reach the caller's sets.
    if (l != kNoPairType && mode.leftSelection.TestBit(l)) {
        mode.leftQuantity = l;
        mode.rightQuantity = r;
        shown.left = only(l);
        shown.right = only(r);
    } else {
        mode.leftQuantity = -1;
        mode.rightQuantity = -1;
        shown.left = {};
        shown.right = {};
    }
}

void ToggleDisplaySingle(DisplaySelectionRecord& mode, FlagSet128& axisShown, bool rightAxis, int code, bool ctrl)
{
    // Rejects codes outside the quantity range before one is used as a bit number, leaving the
    // record and the shown set untouched.
    if (code < 0 || code >= kDisplayQuantityCount)
        return;
    FlagSet128& set = rightAxis ? mode.rightSelection : mode.leftSelection;
    // Without Ctrl all other codes go first, and the XOR then flips the clicked one. From {6, 7},
    // a plain click on 7 gives {7} and then the empty set, while a plain click on 8 gives the
    // empty set and then {8}. A Ctrl+click on 7 leaves {6}.
    if (!ctrl)
        set = set.And(FlagSet128::bit(code));
    set.XorAssign(FlagSet128::bit(code));
    // The chart gets at most the clicked code, even when Ctrl has left several in the selection.
    // An empty result goes with a current quantity of -1.
    axisShown = set.And(FlagSet128::bit(code));
    (rightAxis ? mode.rightQuantity : mode.leftQuantity) = set.TestBit(code) ? code : -1;
}

std::vector<int> CheckEquationStores(int code, uint32_t storesUsed, const std::array<int, 4>& storePointCounts,
                                     int traceSteps, DisplaySelectionRecord& mode)
{
    std::vector<int> failed;
    if (code < kFirstEquationQuantity || code > kLastEquationQuantity)
        return failed;
    // The two codes of an equation share one index, so either of them leads to both. Code 52 gives
    // (52 - 47) / 2 = 2, and the loop below then clears 47 + 4 = 51 and 52.
    const int k = (code - kFirstEquationQuantity) / 2;
    for (int s = 0; s < 4; ++s) {
        // A store passes if the formula does not read it or if it has one point more than the
        // number of steps, as a scan of 100 steps has 101 points. The loop goes on after a failure
        // so that each bad store is reported; clearing the same bits again changes nothing.
        if (!(storesUsed & (1u << s)) || storePointCounts[size_t(s)] == traceSteps + 1)
            continue;
        failed.push_back(s);
        for (int t : {kFirstEquationQuantity + 2 * k, kFirstEquationQuantity + 1 + 2 * k}) {
            mode.leftSelection.ClearBit(t);
            mode.rightSelection.ClearBit(t);
        }
    }
    return failed;
}

} // namespace corvane
