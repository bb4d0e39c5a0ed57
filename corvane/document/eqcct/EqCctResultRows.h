#pragma once
// The result rows of the equivalent-circuit view: each row's text format and scale, the row texts,
// and the comma-separated results log (a header of the shown rows' names, one data line a fit). Plain
// functions; the log is written atomically.

#include "corvane/document/eqcct/CrystalFit.h"

#include <array>
#include <cstdint>
#include <string>

namespace corvane {

struct EqCctRowFormat {
    int stringId; // "Zero phase: %.8f MHz" ...
    double scale; // from SI units to the row's unit; 0 for the spare rows
};
extern const std::array<EqCctRowFormat, kEqCctRowCount> kEqCctRowFormats;

using EqCctResults = std::array<double, kEqCctRowCount>;

// Row `row`'s text for its unscaled result (at most 255 characters).
std::string FormatResultRow(int row, double value);

// "ident, " and the name of each shown row (its text before the first ':' or '='), comma-separated.
std::string EqCctLogHeader(uint32_t mask);
// The label and each shown row's unscaled result ("%#+012.8e"), comma-separated.
std::string EqCctLogDataLine(const std::string& label, const EqCctResults& results, uint32_t mask);

// Appends the data line to the log at `path` (created when absent), preceded by the header line when
// the file is empty or its first line is another header. False, with the system's reason in *error,
// when the file cannot be read or written; the file is then unchanged.
bool AppendEqCctLog(const std::string& path, const std::string& label, const EqCctResults& results, uint32_t mask,
                    std::string* error);

} // namespace corvane
