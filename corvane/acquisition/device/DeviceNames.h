#pragma once
// The device names a setting may hold, checked wherever a setting is read or chosen: the hardware
// plug-in library's bare file name and the parallel port's name. Plain functions.

#include <string_view>

namespace corvane {

inline constexpr std::string_view kDefaultPluginName = "CustomVNAinterface.dll";

// A file name without a folder: not empty, no '/' or '\\', not "." or "..", no control characters.
bool IsBarePluginName(std::string_view name);

// "LPTn" (n 1 to 999, any letter case) or "parportN" (N 0 to 999).
bool IsParallelPortName(std::string_view name);

} // namespace corvane
