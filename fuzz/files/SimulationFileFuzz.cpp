// Feeds arbitrary text to the simulation-file reader and merges the sections back into it.
#include "corvane/document/files/SimulationFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    corvane::CalcSlots sections;
    corvane::ParseSimulationFile(text, sections);
    corvane::SimulationFileText(sections, text);
    return 0;
}
