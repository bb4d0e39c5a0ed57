#pragma once
// The CSV side of the data-set reader: the column line that names the S-parameter columns, the data
// rows read from those columns, and the trace-label line. Pure functions over one line.

#include "corvane/document/files/DataSetReader.h"

#include <string_view>

namespace corvane {

// Columns (0 is the frequency) of the real and imaginary part of S11, S21, S12, S22; -1 absent.
struct CsvColumns {
    int real[4] = {-1, -1, -1, -1};
    int imag[4] = {-1, -1, -1, -1};

    // ValidityFlag bits of the parameters that have both columns.
    uint32_t Validity() const;
};

// A column line is an unquoted line whose first field begins with "freq" (any case).
bool IsCsvColumnLine(std::string_view line);
// Names beginning "rh" or "s11" are S11, "gain" or "s21" S21, "s22" S22 and "s12" S12; the name
// holding "real" is the real part, the one holding "imag" the imaginary part.
CsvColumns ParseCsvColumnLine(std::string_view line);

struct CsvRow {
    double frequency = 0.0;
    Complex values[4];          // S11, S21, S12, S22
};

enum class CsvRowStatus {
    Ok,
    NotData,                    // the first field is not a number: a line of text
    MissingColumn,
    NotANumber,
};

// Reads one row. A quoted "out of range" field (what the extended layout writes for 0 and for
// magnitudes of 1e20 and above) reads as 0.
CsvRowStatus ParseCsvRow(std::string_view line, const CsvColumns& columns, CsvRow& row);

// Reads a label line: a double quote, "Label " (any case), the text between apostrophes and nine
// numbers. False for other lines and for label lines without the text or all nine numbers.
bool ParseCsvLabelLine(std::string_view line, FileLabel& label);

// Puts a file's label into a data set's label, each field limited to its range, and shows it.
void ApplyFileLabel(const FileLabel& file, int pointCount, TraceLabelRecord& label);

} // namespace corvane
