#pragma once
// The Download page's request to Portwake to prepare the attached generic boards of chosen kinds,
// and the report of its counts. UI thread.

#include <cstdint>
#include <functional>
#include <string>

namespace corvane::fendrel {

struct DeviceKinds {
    bool brek = false;
    bool msa = false;
    bool zephon = false;
    bool hpib = false;
};

// Calls `prepare` with the kinds' mask (also with none) and returns the page's report text.
std::string GenericDownload(const DeviceKinds& kinds, const std::function<uint32_t(uint32_t)>& prepare);

} // namespace corvane::fendrel
