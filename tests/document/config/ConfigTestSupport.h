#pragma once
// Shared fixtures of the configuration tests: a temporary folder and settings that differ from the
// defaults in every stored field.

#include "corvane/document/config/ConfigKeyTables.h"
#include "corvane/document/config/ConfigurationStore.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace corvane::test {

class TempFolder {
public:
    TempFolder()
    {
        m_path = std::filesystem::temp_directory_path() /
                 ("config-test-" + std::to_string(::getpid()) + "-" + std::to_string(s_counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder() { std::filesystem::remove_all(m_path); }
    std::string File(const std::string& name) const { return (m_path / name).string(); }

private:
    static inline int s_counter = 0;
    std::filesystem::path m_path;
};

// The data sets whose TDR fields the configuration holds.
struct TdrSets {
    ScanDataSet sets[4];
    ConfigContext Context()
    {
        ConfigContext c;
        for (int i = 0; i < 4; ++i)
            c.tdrSets[i] = &sets[i];
        return c;
    }
};

// Every table field away from its default, with values that pass the reader's checks.
inline void SetNonDefaultValues(DocumentSettings& s)
{
    int i = 0;
    for (const IntKeyEntry& row : IntKeyReaderTable())
        s.*row.field = row.defaultValue + 1 + (i++ % 3);
    i = 0;
    for (const DoubleKeyEntry& row : DoubleKeyTable())
        s.*row.field = row.defaultValue + 0.25 + i++;
    s.instrumentMode = 3;
    s.frequencyScanMode = 5;
    s.startCentreUnits = 2;
    s.stopSpanUnits = 1;
    s.markerFrequencyUnitsIndex = 1;
    s.adcCurrentMode = 7;
    s.transmissionAdc = 1;
    s.reflectionAdc = 2;
    s.touchstoneFileParameter = 2;
    s.touchstoneFileFormat = 1;
    s.traceSteps = 400;
    s.hardwareType = 1;
    s.maximumFrequency = 9e8;
    s.minimumFrequency = 1e5;
    s.startFrequency = 2e5;
    s.stopFrequency = 8e8;
    s.centreFrequency = 4e8;
    s.spanFrequency = 3e8;
    // The stored plan limits are the direct path's band, which the settings application keeps.
    s.transverters[0].bandLow = s.minimumFrequency;
    s.transverters[0].bandHigh = s.maximumFrequency;
    // Values outside a row's limits would be refused on reading: those take a value inside them.
    for (const IntKeyEntry& row : IntKeyReaderTable())
        if (s.*row.field > row.high || (row.valid && !row.valid(s.*row.field)))
            s.*row.field = row.high > row.defaultValue ? row.high : row.defaultValue;
    for (const DoubleKeyEntry& row : DoubleKeyTable()) {
        const double high = row.highLimit ? std::min(row.high, s.*row.highLimit) : row.high;
        const double low = row.lowLimit ? std::max(row.low, s.*row.lowLimit) : row.low;
        if (s.*row.field > high || s.*row.field < low)
            s.*row.field = std::round((low + (high - low) * 0.375) * 1e6) / 1e6;
    }
}

} // namespace corvane::test
