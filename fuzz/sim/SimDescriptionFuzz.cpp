// The CORVANE_SIM option string on arbitrary text: a description that parses is within the limits
// its consumers rely on, and its device's model can be evaluated.
#include "sim/board/SimulatedBoard.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane::sim;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SimDescription d;
    std::string error;
    if (parseSimDescription(text, &d, &error)) {
        if (d.harmonic < 1 || d.harmonic > 8 || d.boards < 1 || d.boards > 16 || !std::isfinite(d.noiseSigma)
            || d.noiseSigma < 0)
            __builtin_trap();
        for (double f : {0.0, 1e3, 50e6, 200e6})
            d.device.at(f);
    } else if (error.empty()) {
        __builtin_trap(); // a refusal says why
    }
    return 0;
}
