// Feeds arbitrary text to the reference-file reader and writes the result back into it.
#include "corvane/document/calibration/ReferenceFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    corvane::StandardModels models;
    corvane::ApplyReferenceText(text, models, true);
    corvane::CheckReferenceRanges(models);
    corvane::ReferenceText(models, text);
    return 0;
}
