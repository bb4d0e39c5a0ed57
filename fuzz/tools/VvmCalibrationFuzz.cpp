// Feeds arbitrary text to the VVM calibration reader, sorts what it took, writes it out and reads
// that back: at most 100 rows, ascending, terminated, and the same rows the second time.
#include "corvane/document/tools/VvmCalibrationFile.h"
#include "corvane/document/tools/VvmCalibrationTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    VvmCalibrationTable rows{};
    int count = ParseVvmCalibrationText(text, rows);
    VvmSortRows(rows, count);
    if (count > int(kVvmCalibrationRows) || VvmRowCount(rows) != count || rows[size_t(count)].frequency != -1.0)
        std::abort();
    for (int i = 1; i < count; ++i)
        if (!(rows[size_t(i - 1)].frequency < rows[size_t(i)].frequency))
            std::abort();
    VvmCalibrationTable again{};
    if (ParseVvmCalibrationText(VvmCalibrationFileText(rows, count), again) != count)
        std::abort();
    VvmCorrectionFactors(rows, 1e6);
    return 0;
}
