#pragma once
// The two key tables of the configuration: section, key, the document field, the default a profile
// without the key gives and the limits a stored value must keep. Data only; the configuration store
// walks them in order, integer rows first.

#include "corvane/document/config/DocumentSettings.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

struct IntKeyEntry {
    const char* section;
    const char* key;
    int32_t DocumentSettings::*field;
    int32_t defaultValue;
    int32_t low;  // the value range its users work with, both ends included
    int32_t high;
    bool (*valid)(int32_t) = nullptr; // a further test of a value in range
};

struct DoubleKeyEntry {
    const char* section;
    const char* key;
    double DocumentSettings::*field;
    double defaultValue;
    double low; // both ends included; NaN never passes
    double high;
    // Settings of the "Limits" section that narrow the range further, when given.
    double DocumentSettings::*lowLimit = nullptr;
    double DocumentSettings::*highLimit = nullptr;
};

// 129 rows, read in this order.
std::span<const IntKeyEntry> IntKeyReaderTable();
// The reader's rows without "Prompt For Notes In Cal Data Save": 128 rows, written in this order.
std::span<const IntKeyEntry> IntKeyWriterTable();
// 71 rows, the same for reader and writer.
std::span<const DoubleKeyEntry> DoubleKeyTable();

// Three pairs of integer rows share one stored key, which holds the second field of each pair. The
// first fields are stored under these keys of their own as well and read back when present.
std::span<const IntKeyEntry> PairedFieldKeyTable();

// Puts back the value in `before` of every table field of `after` that changed to a value outside
// its limits (the "Limits" rows are checked first, then the rows they bound). The keys of the values
// put back are appended to `refusedKeys` once each.
void KeepSettingsInLimits(DocumentSettings& after, const DocumentSettings& before,
                          std::vector<std::string>& refusedKeys);

} // namespace corvane
