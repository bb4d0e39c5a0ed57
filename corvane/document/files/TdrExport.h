#pragma once
// The TDR data export: the time-domain display quantities 57-64 that the document computes, one row
// a point with the time in microseconds, CR LF line ends. Pure formatting plus one atomic write.

#include "corvane/document/records/FlagSet128.h"
#include "corvane/document/records/ScanDataSet.h"

#include <string>

namespace corvane {

// True for the sources the export writes: 0 the corrected scan, 1-4 the stores.
inline bool IsTdrExportSource(int source) { return source >= 0 && source <= 4; }

// The text of the export. `display` holds the source's kFileDisplayQuantityCount arrays (each null
// or holding pointCount values); `computeSet` is the document's set of quantities to compute.
std::string FormatTdrFile(const ScanDataSet& set, const double* const* display, const FlagSet128& computeSet);

// Formats and writes through a temporary file and a rename; false with the system's error text.
bool SaveTdrFile(const std::string& path, const ScanDataSet& set, const double* const* display,
                 const FlagSet128& computeSet, std::string* error);

} // namespace corvane
