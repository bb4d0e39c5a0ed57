#pragma once
// Writes a whole file so that nothing is lost on failure: the bytes go to a temporary file in the same
// folder, which is flushed and renamed over the target. On failure the earlier file is untouched and
// `error` receives the system's error text.

#include <string>
#include <string_view>

namespace corvane {

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error = nullptr);

// Reads a whole file in binary. Refuses files above `maxBytes`.
bool readWholeFile(const std::string& path, std::string& bytes, std::string* error = nullptr,
                   size_t maxBytes = size_t(1) << 30);

} // namespace corvane
