#pragma once
// The configuration store: copies the document's settings to and from a configuration file or the
// per-user profile, through the key tables and then the texts and blocks one by one. UI thread only;
// it keeps no state of its own.

#include "corvane/document/config/ConfigValues.h"
#include "corvane/document/config/DocumentSettings.h"
#include "corvane/document/records/ScanDataSet.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace corvane {

// "These settings of %s were refused, ...: %s." and "The configuration file %s cannot be read: %s".
inline constexpr int kMsgSettingsRefused = 1860;
inline constexpr int kMsgConfigurationUnreadable = 1865;

// Document state beyond the settings that a read or write touches.
struct ConfigContext {
    // "Tdr Config Data %d": 0 the processed scan set, 1-3 stores 1-3; a null entry is skipped.
    std::array<ScanDataSet*, 4> tdrSets{};
    // After a read its low byte becomes "Choose CDS/Harmonic mode"; null: not touched.
    int32_t* calibrationModeWord = nullptr;
    // Hz: markers defaulted from the profile sit at the middle of the present scan plan.
    double scanStart = 0.0;
    double scanStop = 0.0;
    // Filled by a read: the keys whose stored values were refused (outside their limits, or a name
    // the program may not use); their fields kept the values they had.
    std::vector<std::string> refusedKeys;
};

// Reads every setting from `values`. From a file a missing value leaves its field as it was; from
// the profile it takes the profile default. A value outside its limits keeps the field as it was.
void ReadConfigurationValues(DocumentSettings& settings, const ConfigValues& values, ConfigContext& context);
// Writes every setting. With no transverter selected, record 0 first takes the present plan.
void WriteConfigurationValues(DocumentSettings& settings, ConfigValues& values, const ConfigContext& context);

// A missing or unreadable file reads nothing and gives false with the system's text.
bool LoadConfigurationFromFile(DocumentSettings& settings, const std::string& path, ConfigContext& context,
                               std::string* error = nullptr);
// Updates the file in place (other keys are kept), written atomically. On failure the earlier file is
// untouched and the system's text is given.
bool SaveConfigurationToFile(DocumentSettings& settings, const std::string& path, const ConfigContext& context,
                             std::string* error = nullptr);
void LoadConfigurationFromProfile(DocumentSettings& settings, Profile& profile, ConfigContext& context);
// Writes into the profile in memory; the caller saves it.
void SaveConfigurationToProfile(DocumentSettings& settings, Profile& profile, const ConfigContext& context);

} // namespace corvane
