#pragma once
// Reads a data-set file (Touchstone V1.1 one- and two-port, CSV files whose column line names the
// S-parameters) into a temporary, and commits it to a data set only when the whole file is good.
// Pure parsing over the file's bytes; UI thread.

#include "corvane/document/files/DataSetFileTypes.h"
#include "corvane/document/records/ScanDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace corvane {

enum class FrequencyScale {
    Unclear,
    Logarithmic,
    Linear,
};

// A label line of a CSV file: "Label 'text', rectX, RectY, PolarX, PolarY, nSize, nDeltaY,
// nLinkType, nLinkIndex, nDataIndex".
struct FileLabel {
    bool found = false;
    std::string text; // UTF-8
    double rectX = 0.0;
    double rectY = 0.0;
    double polarX = 0.0;
    double polarY = 0.0;
    int32_t nSize = 0;
    int32_t nDeltaY = 0;
    int32_t nLinkType = 0;
    int32_t nLinkIndex = 0;
    int32_t nDataIndex = 0;
};

struct ParsedDataSet {
    bool touchstone = false;
    int ports = 0;                    // 0 undetermined, 1, 2
    double multiplier = 1.0;          // hertz per frequency unit of the file
    double referenceR = 50.0;         // ohms
    int32_t pointCount = 0;
    double lowest = 0.0;              // frequencies as written
    double highest = 0.0;
    FrequencyScale scale = FrequencyScale::Unclear;
    uint32_t validity = 0;            // ValidityFlag bits the file holds
    std::vector<Complex> S21, S11, S12, S22; // pointCount values for each valid parameter
    FileLabel label;

    std::vector<Complex>* ArrayFor(uint32_t validityBit)
    {
        switch (validityBit) {
        case kValidS21: return &S21;
        case kValidS11: return &S11;
        case kValidS12: return &S12;
        case kValidS22: return &S22;
        default: return nullptr;
        }
    }
    const std::vector<Complex>* ArrayFor(uint32_t validityBit) const
    {
        return const_cast<ParsedDataSet*>(this)->ArrayFor(validityBit);
    }
    double StartHz() const { return lowest * multiplier; }
    double StopHz() const { return highest * multiplier; }
};

struct DataSetReadResult {
    bool ok = false;
    int messageId = 0;                // refusal (DataSetFileMessage), 0 with a system error
    std::string systemError;          // the file could not be read
    int line = 0;                     // 1-based line of a refused data line, 0 for the whole file
};

// Parses the bytes of a file named `fileName` (its extension chooses the initial form).
DataSetReadResult ParseDataSetText(std::string_view text, const std::string& fileName,
                                   const DataSetReadSettings& settings, ParsedDataSet& out);

// Reads and parses the file at `path`.
DataSetReadResult ReadDataSetFile(const std::string& path, const DataSetReadSettings& settings,
                                  ParsedDataSet& out);

// Writes the parsed points, plan, validity, scale, reference impedance and label into `target`,
// growing its arrays through ScanDataSet::Allocate when they hold fewer points (never shrinking
// them). False, with only the growth kept, when the arrays cannot grow.
bool CommitDataSet(const ParsedDataSet& parsed, FrequencyScale scale, ScanDataSet& target);

// True when `target` must grow to take the parsed points.
bool NeedsGrowth(const ParsedDataSet& parsed, const ScanDataSet& target);

} // namespace corvane
