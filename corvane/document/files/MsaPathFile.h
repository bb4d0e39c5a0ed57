#pragma once
// The spectrum analyser's path calibration text file: the header and lines that the export writes,
// and the two passes of the import that find the table's kind and take its entries. Pure text in
// and out; any thread.

#include "corvane/document/records/MsaPathDescriptor.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

struct MsaPathFileContents {
    enum Kind { kMagnitudeTable, kNoTable, kFrequencyTable } kind = kNoTable;
    size_t dataLines = 0;             // every non-empty line that is not a comment or keyword
    std::vector<MsaPathEntry> entries; // the data lines taken, in file order
    int32_t flags = MsaPathDescriptor::kMagnitudeOnly;
};

// Lines of at most 254 characters; CR LF, LF and a last line without an end are read alike.
MsaPathFileContents ParseMsaPathFile(std::string_view text);

// The header for filter `filterIndex` (0-based) with its centre and bandwidth in Hz, then one line
// a raw entry; CR LF line ends.
std::string FormatMsaPathFile(int filterIndex, double centreHz, double bandwidthHz, std::span<const MsaPathEntry> entries);

} // namespace corvane
