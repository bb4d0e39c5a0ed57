#pragma once
// Settings, layouts and message ids shared by the data-set file writer, reader and TDR export.
// Plain values; the document fills them from its settings on the UI thread.

#include "corvane/document/records/DisplayQuantities.h"
#include "corvane/document/records/FlagSet128.h"
#include "corvane/document/records/InstrumentMode.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <string>

namespace corvane {

// Number of display quantities (one array of doubles a point each) a display table holds.
constexpr int kFileDisplayQuantityCount = kDisplayQuantityCount;
// Most data lines a data-set file may hold.
constexpr int kMaxFilePoints = 50001;

// Message ids of the data-set files (texts in corvane/res/strings/files.tsv).
enum DataSetFileMessage : int {
    kMsgTooManyPoints = 345,
    kMsgUseLoadAndStore = 351,
    kMsgTollanNotInSParameterMode = 679,
    kMsgTollanReflectionOrTransmission = 680,
    kMsgUnknownDataType = 732,
    kMsgTwoOptionLines = 742,
    kMsgReferenceOutOfRange = 743,
    kMsgUnknownOption = 744,
    kMsgParameterNotSupported = 745,
    kMsgSelectMeasurementParameters = 1144,
    kMsgS2pNeedsBothDirections = 1221,
    kMsgS1pIncomplete = 1222,
    kMsgFileSaveWarning = 1223,
    kMsgSetScanToFile = 1288,
    // Refusals of malformed files.
    kMsgBadValueCount = 1741,
    kMsgNotANumber = 1742,
    kMsgFrequencyOrder = 1743,
    kMsgLineTooLong = 1744,
    kMsgNoDataPoints = 1745,
    kMsgFileTooLarge = 1746,
};

// Bits of "Dialog Warning Flags 1" that suppress the Touchstone save warnings.
constexpr int32_t kWarnSuppressS1p = 2;
constexpr int32_t kWarnSuppressS2p = 4;

enum class DataSetLayout {
    Plain,
    Extended,
    Raw,
    Tollan,
    TouchstoneOnePort,
    TouchstoneTwoPort,
};

// Which half of a data set a Tollan file holds.
enum class TollanPart {
    None,
    Reflection,
    Transmission,
};

// The settings a data-set file is written with; fields named after their configuration keys.
struct DataSetWriteSettings {
    int32_t instrumentMode = 0;             // "Instrument Mode"
    int32_t touchstoneFileParameter = 0;    // "Touchstone File Parameter": 0 S, 1 Y, 2 Z
    int32_t touchstoneFileFormat = 0;       // "Touchstone File Format": 0 MA, 1 DB, 2 RI
    double systemReferenceZ = 50.0;         // "System Reference Z", ohms
    int32_t traceAverage = 1;               // "Trace Average"
    int32_t adcCurrentStepDelay = 2000;     // "ADC Current Step Delay", microseconds
    std::string headerText;                 // "Header Text" (UTF-8)
    FlagSet128 extendedSelection;           // the resolved extended selection (ExtendedSelectionFor)
    std::time_t saveTime = 0;               // local time of saving, for the Tollan and Touchstone headers
};

// The settings a data-set file is read with.
struct DataSetReadSettings {
    int32_t touchstoneFileIgnoreZeros = 1;  // "Touchstone File Ignore Zeros"
    double systemReferenceZ = 50.0;         // "System Reference Z", ohms
};

} // namespace corvane
