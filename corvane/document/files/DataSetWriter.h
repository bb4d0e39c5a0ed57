#pragma once
// The data-set file layouts: plain, extended, raw and Tollan CSV and Touchstone V1.1, each formatted
// byte for byte with CR LF line ends. Pure formatting plus one atomic write; UI thread.

#include "corvane/document/files/DataSetFileTypes.h"
#include "corvane/document/records/ScanDataSet.h"

#include <string>

namespace corvane {

// The text of one data-set file. `display` is the table of kFileDisplayQuantityCount arrays that
// the data set was processed into (each null or holding pointCount values); the extended, Tollan and
// one-port Y/Z Touchstone layouts read it, the others may pass null. `tollanPart` says which half a
// Tollan file holds.
std::string FormatDataSetFile(DataSetLayout layout, const ScanDataSet& set, const double* const* display,
                              const DataSetWriteSettings& settings, TollanPart tollanPart = TollanPart::None);

// Formats and writes the file through a temporary file and a rename, so that a failed write leaves
// any earlier file of that name intact. False with the system's error text in `error`.
bool SaveDataSetFile(const std::string& path, DataSetLayout layout, const ScanDataSet& set,
                     const double* const* display, const DataSetWriteSettings& settings,
                     TollanPart tollanPart, std::string* error);

// Width of the zero-padded frequency field: max(8, trunc(log10(stop)) + 4).
int FrequencyFieldWidth(double stop);

// "%x" and "%X" of the local time `when` in the C locale, joined by " at ".
std::string CollectionTimeText(std::time_t when);

} // namespace corvane

namespace corvane {

// One field of the extended and TDR layouts: "%#+012.8e, " when 1e-20 < |v| < 1e20, otherwise the
// quoted text "out of range  " and ", ".
void AppendRangedValue(std::string& out, double v);

} // namespace corvane
