// Fuzzes the data-set reader: the first byte picks the file name's extension (which sets the
// initial form and the port count), the rest is the file; a parsed file is committed to a set.
#include "corvane/document/files/DataSetReader.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    static const char* const kNames[] = {"f.s1p", "f.s2p", "f.csv"};
    const char* name = kNames[data[0] % 3];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    corvane::DataSetReadSettings settings;
    settings.touchstoneFileIgnoreZeros = data[0] & 4 ? 1 : 0;
    corvane::ParsedDataSet parsed;
    if (corvane::ParseDataSetText(text, name, settings, parsed).ok) {
        corvane::ScanDataSet set;
        set.Init();
        corvane::CommitDataSet(parsed, parsed.scale, set);
    }
    return 0;
}
