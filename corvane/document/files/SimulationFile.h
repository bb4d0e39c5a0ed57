#pragma once
// The network simulation file ".Corvane.sim": the types and ladder elements of the five sections in
// INI form ("Section %d" with "Type" and "Component 1" to "Component 8"). Plain functions; UI thread.

#include "corvane/document/processing/TraceCalcSlot.h"

#include <string>
#include <string_view>

namespace corvane {

constexpr int kMsgSimulationLoadError = 349;
constexpr int kMsgSimulationSaveError = 350;

struct SimulationFileResult {
    bool ok = false;
    int messageId = 0;   // 349 or 350 when not ok
};

// The 45 entries of the sections' types and elements merged into `existing` (the file's former text,
// or empty): other sections and keys stay.
std::string SimulationFileText(const CalcSlots& sections, std::string_view existing);

// Reads the types and elements of a simulation text into `sections` (nothing else of a slot). A text
// that lacks one of the 45 entries, holds a component that is not "kind, value" or is not text at all
// is refused (false) and changes nothing. A type outside 0 to 6 or not a number reads as 0; an element
// of a section that is not a ladder, of a kind outside 0 to 3 or with a value that is not finite reads
// as (0, 0).
bool ParseSimulationFile(std::string_view text, CalcSlots& sections);

// Load and save by file name; a failure changes nothing (of the sections or of the file).
SimulationFileResult LoadSimulationFile(const std::string& fileName, CalcSlots& sections);
SimulationFileResult SaveSimulationFile(const std::string& fileName, const CalcSlots& sections);

} // namespace corvane
