#pragma once
// The display-type choice of the settings tree as plain rules: which records each display group
// offers, when an item is ticked, what a plain click or a Ctrl+click does to the instrument mode's
// display record, and the check of a trace equation's stores. No Qt; UI thread.

#include "corvane/document/config/ConfigRecords.h"
#include "corvane/document/records/FlagSet128.h"

#include <array>
#include <cstdint>
#include <vector>

namespace corvane {

struct DisplayListContext {
    int mode = 0;       // "Instrument Mode"
    bool all = false;   // "Show All Display Types"
    bool polar = false; // "Smith / Polar View"
    bool tdrOn = false; // "Tdr Enable Flags" nonzero and not TDR mode only
};

// Record lists, in the order the group shows them (equation records included; the caller drops
// those of invalid equations).
std::vector<int> DisplaySetsRecords(const DisplayListContext& c);
// Display Left / Display Right: single records on a rectangular chart, pair records on a polar one.
std::vector<int> DisplayAxisRecords(const DisplayListContext& c);
std::vector<int> DisplayTimeRecords(const DisplayListContext& c, bool leftAxis);

bool IsPairRecord(int record);
// The equation (0-3) a display record belongs to, or -1.
int EquationOfRecord(int record);

// A pair is ticked when its left code is in the left set and a right code below 67 is in the right set.
bool PairTicked(uint32_t pairValue, const FlagSet128& left, const FlagSet128& right);

// The sets the charts draw on each axis (the document's current single-type masks).
struct AxisDisplaySets {
    FlagSet128& left;
    FlagSet128& right;
};

void ToggleDisplayPair(DisplaySelectionRecord& mode, AxisDisplaySets shown, uint32_t pairValue, bool ctrl);
// Single type `code` on one axis; codes of 67 or more do nothing.
void ToggleDisplaySingle(DisplaySelectionRecord& mode, FlagSet128& axisShown, bool rightAxis, int code, bool ctrl);

// For an equation code (47-54) whose formula reads a store whose point count is not steps + 1:
// removes both of the equation's codes from both sets of `mode` and returns the offending stores
// (0-3), one message each. Other codes return nothing.
std::vector<int> CheckEquationStores(int code, uint32_t storesUsed, const std::array<int, 4>& storePointCounts,
                                     int traceSteps, DisplaySelectionRecord& mode);

} // namespace corvane
