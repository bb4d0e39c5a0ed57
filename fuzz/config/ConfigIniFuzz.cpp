// Feeds arbitrary bytes to the INI reader as a configuration file and loads it into the settings:
// nothing may crash, every value that indexes an array must end in range and every table value
// within its row's limits.
#include "corvane/document/config/ConfigKeyTables.h"
#include "corvane/document/config/ConfigurationStore.h"

#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane;
    IniFile file = IniFile::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    DocumentSettings settings;
    ScanDataSet sets[4];
    ConfigContext context;
    for (int i = 0; i < 4; ++i)
        context.tdrSets[i] = &sets[i];
    int32_t calibrationMode = -1;
    context.calibrationModeWord = &calibrationMode;
    ReadConfigurationValues(settings, ConfigValues(file), context);

    bool inRange = settings.instrumentMode >= 0 && settings.instrumentMode <= 4 && settings.traceSteps >= 1 &&
                   settings.msaHardware.videoFilterCount >= 0 && settings.msaHardware.videoFilterCount <= 10 &&
                   settings.msaHardware.resolutionFilterCount >= 0 && settings.msaHardware.resolutionFilterCount <= 10;
    for (const DisplaySelectionRecord& v : settings.viewData)
        inRange = inRange && v.leftQuantity >= -1 && v.leftQuantity < kDisplayQuantityCount && v.rightQuantity >= -1 &&
                  v.rightQuantity < kDisplayQuantityCount;
    for (const ScanDataSet& set : sets)
        inRange = inRange && set.tdrWindow >= 0 && set.tdrWindow <= 11;
    // Every table value keeps its row's limits (the defaults it started from keep them too).
    for (const IntKeyEntry& row : IntKeyReaderTable()) {
        const int32_t v = settings.*row.field;
        inRange = inRange && v >= row.low && v <= row.high && (!row.valid || row.valid(v));
    }
    for (const DoubleKeyEntry& row : DoubleKeyTable()) {
        const double v = settings.*row.field;
        inRange = inRange && v >= row.low && v <= row.high && (!row.lowLimit || v >= settings.*row.lowLimit) &&
                  (!row.highLimit || v <= settings.*row.highLimit);
    }
    if (!inRange)
        std::abort();

    // Whatever was read must write back.
    ConfigValues values(file);
    WriteConfigurationValues(settings, values, context);
    return 0;
}
