#pragma once
// The two key tables of the configuration: section, key, the document field and the default a
// profile without the key gives. Data only; the configuration store walks them in order, integer
// rows first.

#include "corvane/document/config/DocumentSettings.h"

#include <cstdint>
#include <span>

namespace corvane {

struct IntKeyEntry {
    const char* section;
    const char* key;
    int32_t DocumentSettings::*field;
    int32_t defaultValue;
};

struct DoubleKeyEntry {
    const char* section;
    const char* key;
    double DocumentSettings::*field;
    double defaultValue;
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

} // namespace corvane
