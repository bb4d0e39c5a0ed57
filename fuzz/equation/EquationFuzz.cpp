// Trace equations are typed by the user and read from configuration files: compile any text and
// evaluate it over a small data set, at both ends and in the middle.
#include "corvane/document/processing/CEquationParser.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane;
    constexpr int kPoints = 5;
    static std::vector<double> values(kDisplayQuantityCount * kPoints * 5, 0.5);
    static std::vector<Complex> raw(4 * kPoints, Complex(0.25, -0.25));
    std::vector<const double*> display(kDisplayQuantityCount);
    std::vector<const double*> stores(4 * kDisplayQuantityCount);
    for (int q = 0; q < kDisplayQuantityCount; ++q)
        display[q] = values.data() + q * kPoints;
    for (int s = 0; s < 4 * kDisplayQuantityCount; ++s)
        stores[s] = values.data() + (kDisplayQuantityCount + s) * kPoints;
    const Complex* rawPtrs[4] = {raw.data(), raw.data() + kPoints, raw.data() + 2 * kPoints, raw.data() + 3 * kPoints};

    CEquationParser parser;
    parser.SetEquation(std::string(reinterpret_cast<const char*>(data), size));
    for (int p : {0, 2, kPoints - 1})
        parser.EvaluatePoints(display.data(), p, stores.data(), kPoints, rawPtrs, 1e6);
    return 0;
}
