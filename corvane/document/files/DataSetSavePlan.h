#pragma once
// How a data-set save is decided before anything is written: the save dialog's filter list, the
// layout from the chosen filter and name, the Tollan checks, the Touchstone warnings and the display
// quantities to compute for the file. Pure functions; the document asks the questions they name.

#include "corvane/document/files/DataSetFileTypes.h"
#include "corvane/document/records/ScanDataSet.h"

#include <string>

namespace corvane {

struct SaveDialogFilter {
    const char* filter;            // "name|pattern|...||"
    const char* defaultExtension;
};

// Filter list and default extension of the save dialog for "Instrument Mode" and the raw flag.
SaveDialogFilter DataSetSaveFilter(int32_t instrumentMode, bool raw);
// Filter list and default extension of the open dialog.
SaveDialogFilter DataSetLoadFilter();

struct DataSetSaveChoice {
    std::string fileName;
    bool nameGiven = false;        // the caller named the file: two-port Touchstone, no questions
    int filterIndex = 1;           // 1-based index of the save dialog's filter
    bool raw = false;              // flag byte bit 0
};

struct DataSetSavePlan {
    DataSetLayout layout = DataSetLayout::Plain;
    int refusalMessageId = 0;      // 679: nothing is written
    bool askTollanPart = false;    // ask message 680 (Yes reflection, No transmission, Cancel)
    TollanPart tollanPart = TollanPart::None;
    int warningMessageId = 0;      // 1221 or 1222 through the proceed-anyway dialog, title 1223
    int32_t warningBit = 0;        // "Dialog Warning Flags 1" bit its "Ignore this next time" sets
    bool process = false;          // process the data set with computeSet before formatting
    FlagSet128 computeSet;         // display quantities the written layout reads
};

// Everything the save needs to know before writing. `selections` are the five per-mode
// "Set extended filesave types" selections.
DataSetSavePlan PlanDataSetSave(const DataSetSaveChoice& choice, const ScanDataSet& set,
                                int32_t instrumentMode, int32_t dialogWarningFlags1,
                                const std::array<FlagSet128, 5>& selections);

// The extended selection of "Instrument Mode": the mode's own, for mode 2 the mode-0 selection with
// those of quantities 41-46 that the mode-1 selection holds; empty for unknown modes.
FlagSet128 ExtendedSelectionFor(const std::array<FlagSet128, 5>& selections, int32_t instrumentMode);

// Lower-cased text after the name's last point ("" without one).
std::string FileExtension(const std::string& fileName);

} // namespace corvane
