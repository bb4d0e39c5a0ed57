// Feeds arbitrary text to the analyser's path-table reader, builds the dense table from what it took,
// and round-trips the entries through the profile's byte form.
#include "corvane/document/files/MsaPathFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const corvane::MsaPathFileContents contents = corvane::ParseMsaPathFile(text);
    if (contents.entries.size() > contents.dataLines)
        std::abort();
    corvane::MsaPathDescriptor path;
    path.raw = contents.entries;
    std::sort(path.raw.begin(), path.raw.end(),
              [](const auto& a, const auto& b) { return corvane::CompareMsaPathEntries(a, b) < 0; });
    corvane::NormaliseMsaPathTable(path);
    if (!path.dense.empty() && path.dense.size() != size_t(int64_t(path.highest) - path.lowest + 1))
        std::abort();
    const std::vector<uint8_t> bytes = corvane::SerializeMsaPathEntries(path.raw);
    if (corvane::ParseMsaPathEntries(bytes).size() != path.raw.size())
        std::abort();
    corvane::FormatMsaPathFile(0, 10.7e6, 15000.0, path.raw);
    return 0;
}
