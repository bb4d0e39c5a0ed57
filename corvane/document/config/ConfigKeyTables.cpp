/*
 * Holds the constant tables that tie stored settings keys to DocumentSettings fields, with their
 * defaults and permitted ranges, and the check that applies those ranges to edited settings. The
 * rows address fields through member pointers, so they work on any settings object. The int writer
 * table is derived from the reader table at compile time, and a small extra table gives three
 * fields a key of their own. The check compares the settings before and after an edit row by row
 * and takes back changes outside the limits.
 */
#include "corvane/document/config/ConfigKeyTables.h"

#include "corvane/acquisition/dsp/SingleBinDft.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

namespace corvane {

namespace {

using S = DocumentSettings;

// A row from kIntMin to kIntMax cannot fail the range comparison, so only a predicate in the row
// could still refuse its value.
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min(); // any value: a switch, a word of bits
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMaxDelayUs = 100'000'000;                     // 100 s
// The rows "QLLC", "Q LLC max", "C LLC" and "C LLC (max)" also end at this bound, so a change here
// moves more than the frequencies.
constexpr double kMaxHz = 1e12;
constexpr double kMaxComponent = 1e9;                            // ohms, pF, nH, metres, dB
// Serves as the low end where zero must be refused, because the range test permits its own bounds.
// A velocity factor of 0 fails while 0.66 passes.
constexpr double kTiny = 1e-9;                                   // the least of a value that must be above 0
// Also bounds the display frequency rows and the RF DDS offset, which may therefore be negative or
// go beyond kMaxHz.
constexpr double kMaxValue = 1e15;                               // positions, times, axis values

// A row gives section, key, field, default, lowest and highest permitted value and, as in row 21,
// a predicate for gaps inside the range. The trailing numbers count from 1, while kReadOnlyRow
// counts from 0. Three keys stand in two neighbouring rows with different fields: "Isolation
// Average " (27 and 28), "Remote System IP Address" (33 and 34) and "Log Calibration Scan" (72 and
// 73). Such a key alone does not tell which field is meant; the first field of each pair has its
// own key in kPairedRows.
constexpr IntKeyEntry kIntRows[] = {
    {"Setup", "Instrument Mode", &S::instrumentMode, 0, 0, 4}, // 1
    {"Setup", "Frequency Scan Mode", &S::frequencyScanMode, 0, 0, 7}, // 2
    {"Setup", "Start/Centre Units", &S::startCentreUnits, 0, 0, 3}, // 3
    {"Setup", "Stop/Span Units", &S::stopSpanUnits, 0, 0, 3}, // 4
    {"Setup", "Use GHz in Frequency Selection", &S::useGhzInFrequencySelection, 0, kIntMin, kIntMax}, // 5
    {"Setup", "Graticule Grey Level", &S::graticuleGreyLevel, 1, kIntMin, kIntMax}, // 6
    {"Setup", "Trace Steps", &S::traceSteps, 200, 1, kIntMax}, // 7
    {"Setup", "Trace Average", &S::traceAverage, 1, 1, 10000}, // 8
    {"Setup", "Vertical Divisions", &S::verticalDivisions, 8, 1, kMaxDivisions}, // 9
    {"Setup", "Horizontal Divisions", &S::horizontalDivisions, 10, 1, kMaxDivisions}, // 10
    {"Setup", "ADC Current Mode", &S::adcCurrentMode, 10, 0, 11}, // 11
    {"Setup", "ADC Current Step Delay", &S::adcCurrentStepDelay, 2000, 0, kMaxDelayUs}, // 12
    {"Setup", "Sweep Current Start Delay", &S::sweepCurrentStartDelay, 10000, 0, kMaxDelayUs}, // 13
    {"Setup", "Please choose the ADC to be used for Transmission measurement", &S::transmissionAdc, 2, 1, 2}, // 14
    {"Setup", "Please choose the ADC to be used for Reflection measurement", &S::reflectionAdc, 1, 1, 2}, // 15
    {"Setup", "Marker Decimal Places", &S::markerDecimalPlaces, 3, 0, kMaxDisplayDecimals}, // 16
    {"Setup", "Interface Type ID", &S::interfaceTypeId, 0, 0, 4}, // 17
    {"Setup", "Parallel Port Address", &S::parallelPortAddress, 888, 0, 65535}, // 18
    {"Setup", "Display Trace Pen Width", &S::displayTracePenWidth, 1, 0, kMaxTracePenWidth}, // 19
    {"Setup", "Print Trace Pen Width", &S::printTracePenWidth, 5, 0, kMaxTracePenWidth}, // 20
    {"Setup", "Choose CDS/Harmonic mode", &S::cdsHarmonicMode, 1, 0, 127, HarmonicModeServed}, // 21
    {"Setup", "Left Axis Decimal Points", &S::leftAxisDecimalPoints, -1, -1, kMaxDisplayDecimals}, // 22
    {"Setup", "Right Axis Decimal Points", &S::rightAxisDecimalPoints, -1, -1, kMaxDisplayDecimals}, // 23
    {"Setup", "Scan Progress Bar Visible", &S::scanProgressBarVisible, 1, kIntMin, kIntMax}, // 24
    {"Setup", "Overlap DDS and ADC", &S::overlapDdsAndAdc, 1, kIntMin, kIntMax}, // 25
    {"Setup", "Show detailed ADC information", &S::showDetailedAdcInformation, 0, kIntMin, kIntMax}, // 26
    {"Setup", "Isolation Average ", &S::isolationAverageOn, 0, kIntMin, kIntMax}, // 27
    {"Setup", "Isolation Average ", &S::isolationAverage, 5, 1, 10000}, // 28
    {"Setup", "Snap to 125 on Autoscale", &S::snapTo125OnAutoscale, 1, kIntMin, kIntMax}, // 29
    {"Setup", "Snap to 125", &S::snapTo125, 0, kIntMin, kIntMax}, // 30
    {"Setup", "Autoscale on Display Change", &S::autoscaleOnDisplayChange, 1, kIntMin, kIntMax}, // 31
    {"Setup", "Marker Frequency Units Index", &S::markerFrequencyUnitsIndex, 0, 0, 2}, // 32
    {"Setup", "Remote System IP Address", &S::dialogScanSound, 1, kIntMin, kIntMax}, // 33
    {"Setup", "Remote System IP Address", &S::remoteSystemIpAddress, 0, kIntMin, kIntMax}, // 34
    {"Setup", "Server Port Number", &S::serverPortNumber, 49152, 0, 65535}, // 35
    {"Setup", "Client Port Number", &S::clientPortNumber, 49152, 0, 65535}, // 36
    {"Setup", "Autonumber Log Entries", &S::autonumberLogEntries, 0, kIntMin, kIntMax}, // 37
    {"Setup", "Search Better Eq Cct Solution", &S::searchBetterEqCctSolution, 0, kIntMin, kIntMax}, // 38
    {"Setup", "Invert RL display", &S::invertRlDisplay, 0, kIntMin, kIntMax}, // 39
    {"Setup", "Display Info Tips", &S::displayInfoTips, 1, kIntMin, kIntMax}, // 40
    {"Setup", "Current Attenuator", &S::currentAttenuator, 0, 0, 7}, // 41
    {"Setup", "Invert Attenuator Lines", &S::invertAttenuatorLines, 0, kIntMin, kIntMax}, // 42
    {"Setup", "Put Date In Header", &S::putDateInHeader, 0, kIntMin, kIntMax}, // 43
    {"Setup", "Put Date In Footer", &S::putDateInFooter, 0, kIntMin, kIntMax}, // 44
    {"Setup", "Perform reverse scan", &S::performReverseScan, 0, kIntMin, kIntMax}, // 45
    {"Setup", "Switch S0", &S::switchS0, 0, kIntMin, kIntMax}, // 46
    {"Setup", "Switch S1", &S::switchS1, 0, kIntMin, kIntMax}, // 47
    {"Setup", "S Param Calibration Mode", &S::sParamCalibrationMode, 0, 0, 7}, // 48
    {"Setup", "Phase Change Delay (us)", &S::phaseChangeDelay, 500, 0, kMaxDelayUs}, // 49
    {"Setup", "Always do dual scan", &S::alwaysDoDualScan, 0, kIntMin, kIntMax}, // 50
    {"Setup", "Relax harmonic mode checking", &S::relaxHarmonicModeChecking, 0, kIntMin, kIntMax}, // 51
    {"Setup", "Swap Detectors on Reverse Scan", &S::swapDetectorsOnReverseScan, 1, kIntMin, kIntMax}, // 52
    {"Setup", "Hide Transverter Controls", &S::hideTransverterControls, 0, kIntMin, kIntMax}, // 53
    {"Setup", "Hide Network Controls", &S::hideNetworkControls, 0, kIntMin, kIntMax}, // 54
    {"Setup", "Hide Switch and Atten Controls", &S::hideSwitchAndAttenControls, 0, kIntMin, kIntMax}, // 55
    {"Setup", "RF IV mode", &S::rfIvMode, 1, kIntMin, kIntMax}, // 56
    {"Limits", "ADC Timeout", &S::adcTimeout, 500000, 1, kIntMax}, // 57
    {"Setup", "Parallel Driver", &S::parallelDriver, 0, kIntMin, kIntMax}, // 58
    {"Setup", "No Cal Data Warning On Startup", &S::noCalDataWarningOnStartup, 1, kIntMin, kIntMax}, // 59
    {"Setup", "Logarithmic Scan", &S::logarithmicScan, 0, kIntMin, kIntMax}, // 60
    {"Setup", "Smith / Polar View", &S::smithPolarView, 0, kIntMin, kIntMax}, // 61
    {"Setup", "Touchstone File Parameter", &S::touchstoneFileParameter, 0, 0, 4}, // 62
    {"Setup", "Touchstone File Format", &S::touchstoneFileFormat, 0, 0, 2}, // 63
    {"Setup", "Touchstone File Ignore Zeros", &S::touchstoneFileIgnoreZeros, 1, kIntMin, kIntMax}, // 64
    {"Setup", "Hide Display Sets", &S::hideDisplaySets, 0, kIntMin, kIntMax}, // 65
    {"Setup", "Unguided Calibration", &S::unguidedCalibration, 0, kIntMin, kIntMax}, // 66
    {"Setup", "Unguided Cal Prompts", &S::unguidedCalPrompts, 1, kIntMin, kIntMax}, // 67
    {"Setup", "Unguided Cal Separate Iso", &S::unguidedCalSeparateIso, 0, kIntMin, kIntMax}, // 68
    {"Setup", "CDS Skip Iso Scan", &S::cdsSkipIsoScan, 0, kIntMin, kIntMax}, // 69
    {"Setup", "Forward Attenuator Setting", &S::forwardAttenuatorSetting, -1, -1, 7}, // 70
    {"Setup", "Reverse Attenuator Setting", &S::reverseAttenuatorSetting, -1, -1, 7}, // 71
    {"Setup", "Log Calibration Scan", &S::autoAttenuator, 0, kIntMin, kIntMax}, // 72
    {"Setup", "Log Calibration Scan", &S::logCalibrationScan, 0, kIntMin, kIntMax}, // 73
    {"Setup", "Calibration Data Curve Fit", &S::calibrationDataCurveFit, 1, kIntMin, kIntMax}, // 74
    {"Setup", "Log Calibration Data Curve Fit", &S::logCalibrationDataCurveFit, 0, kIntMin, kIntMax}, // 75
    {"Setup", "Permit Freq Drag when Scanning", &S::permitFreqDragWhenScanning, 1, kIntMin, kIntMax}, // 76
    {"Setup", "Marker Frequency Decimals", &S::markerFrequencyDecimals, 6, 0, kMaxDisplayDecimals}, // 77
    {"Setup", "Add Print Notes to Clipboard Copy", &S::addPrintNotesToClipboardCopy, 0, kIntMin, kIntMax}, // 78
    {"Setup", "Freq Axis decimals linear", &S::freqAxisDecimalsLinear, 6, 0, kMaxDisplayDecimals}, // 79
    {"Setup", "Freq Axis decimals Log", &S::freqAxisDecimalsLog, 2, 0, kMaxDisplayDecimals}, // 80
    {"Setup", "Label Markers in Printouts", &S::labelMarkersInPrintouts, 1, kIntMin, kIntMax}, // 81
    {"Setup", "Colour Labels", &S::colourLabels, 0, kIntMin, kIntMax}, // 82
    {"Setup", "Lock Display to Scan", &S::lockDisplayToScan, 1, kIntMin, kIntMax}, // 83
    {"Setup", "VVM Frequency Units", &S::vvmFrequencyUnits, 0, kIntMin, kIntMax}, // 84
    {"Setup", "VVM Display Units", &S::vvmDisplayUnits, 0, kIntMin, kIntMax}, // 85
    {"Setup", "VVM Clocks In Antiphase", &S::vvmClocksInAntiphase, 1, kIntMin, kIntMax}, // 86
    {"Setup", "Idle at Start Freq when waiting for calibration", &S::idleAtStartFreqWhenWaitingForCal, 1, kIntMin, kIntMax}, // 87
    {"Setup", "Mod Diaplay In Log Displays", &S::modDisplayInLogDisplays, 0, kIntMin, kIntMax}, // 88
    {"Setup", "Show All Display Types", &S::showAllDisplayTypes, 0, kIntMin, kIntMax}, // 89
    {"Setup", "Do LLC Calibration", &S::doLlcCalibration, 0, kIntMin, kIntMax}, // 90
    {"Reference Standard Data", "LLC Q Mode", &S::llcQMode, 0, kIntMin, kIntMax}, // 91
    {"Reference Standard Data", "Save Stds data in Cal files", &S::saveStdsDataInCalFiles, 1, kIntMin, kIntMax}, // 92
    {"Reference Standard Data", "Load Stds data with Cal Files if present", &S::loadStdsDataWithCalFiles, 1, kIntMin, kIntMax}, // 93
    {"Setup", "9912 DDS", &S::dds9912, 0, kIntMin, kIntMax}, // 94
    {"Setup", "Auto Powerdown DDS", &S::autoPowerdownDds, 1, kIntMin, kIntMax}, // 95
    {"Setup", "Label  Freq Gridlines", &S::labelFreqGridlines, 0, kIntMin, kIntMax}, // 96
    {"Setup", "Label Vert Gridlines", &S::labelVertGridlines, 0, kIntMin, kIntMax}, // 97
    {"Setup", "Reference Mode Config", &S::referenceModeConfig, 2, kIntMin, kIntMax}, // 98
    {"Setup", "Use Ref Mode", &S::useRefMode, 0, kIntMin, kIntMax}, // 99
    {"Setup", "Marker Curve Fit", &S::markerCurveFit, 1, kIntMin, kIntMax}, // 100
    {"Setup", "Dialog Warning Flags 1", &S::dialogWarningFlags1, 0, kIntMin, kIntMax}, // 101
    {"Setup", "Legacy 5 Term Calculation Mode", &S::legacy5TermCalculationMode, 0, kIntMin, kIntMax}, // 102
    {"Setup", "Marker Measurement Flags", &S::markerMeasurementFlags, 0, kIntMin, kIntMax}, // 103
    {"Setup", "Save Mode with Cal data", &S::saveModeWithCalData, 1, kIntMin, kIntMax}, // 104
    {"Setup", "Load Mode with Cal data", &S::loadModeWithCalData, 0, kIntMin, kIntMax}, // 105
    {"Setup", "Show Freq Per Div", &S::showFreqPerDiv, 1, kIntMin, kIntMax}, // 106
    {"Setup", "Calibration Average", &S::calibrationAverage, 1, 1, 10000}, // 107
    {"Setup", "Prompt For Notes In Cal Data Save", &S::promptForNotesInCalDataSave, 1, kIntMin, kIntMax}, // 108
    {"Setup", "Set Scan to File Data On Load to Store", &S::setScanToFileDataOnLoadToStore, 0, kIntMin, kIntMax}, // 109
    {"Setup", "Hardware Type", &S::hardwareType, 0, -1, 1}, // 110
    {"Setup", "Printer Font Point Size", &S::printerFontPointSize, 0, 0, 1000}, // 111
    {"Setup", "Printer Font Trace Point Size", &S::printerFontTracePointSize, 0, 0, 1000}, // 112
    {"Setup", "Tdr Enable Flags", &S::tdrEnableFlags, 0, kIntMin, kIntMax}, // 113
    {"Setup", "Ask if Set Scan on File Load", &S::askIfSetScanOnFileLoad, 0, kIntMin, kIntMax}, // 114
    {"Setup", "Auto Load-Save Trace Data", &S::autoLoadSaveTraceData, 0, kIntMin, kIntMax}, // 115
    {"Setup", "Show Debug Controls", &S::showDebugControls, 1, kIntMin, kIntMax}, // 116
    {"Setup", "Marker display size", &S::markerDisplaySize, 3, 0, 255}, // 117
    {"Setup", "Marker print size", &S::markerPrintSize, 5, 0, 255}, // 118
    {"Setup", "Compute As Vector In VVM Mode Flag", &S::computeAsVectorInVvmMode, 0, kIntMin, kIntMax}, // 119
    {"Setup", "Switch 0 inverted during scan", &S::switch0InvertedDuringScan, 0, kIntMin, kIntMax}, // 120
    {"Setup", "Switch 1 inverted during scan", &S::switch1InvertedDuringScan, 0, kIntMin, kIntMax}, // 121
    {"Setup", "Lock Right Axis", &S::lockRightAxis, 0, kIntMin, kIntMax}, // 122
    {"Setup", "Lock Left Axis", &S::lockLeftAxis, 0, kIntMin, kIntMax}, // 123
    {"Setup", "IO Error Retry", &S::ioErrorRetry, 0, kIntMin, kIntMax}, // 124
    {"Setup", "Load Z0 with Calibration data", &S::loadZ0WithCalibrationData, 1, kIntMin, kIntMax}, // 125
    {"Setup", "Clip Polar Trace to Chart Area", &S::clipPolarTraceToChartArea, 1, kIntMin, kIntMax}, // 126
    {"Setup", "TDR Show Round Trip Time", &S::tdrShowRoundTripTime, 0, kIntMin, kIntMax}, // 127
    {"Setup", "TDR Display Type", &S::tdrDisplayType, 0, kIntMin, kIntMax}, // 128
    {"Setup", "Use EEPROM for hardware configuration", &S::useEepromForHardwareConfig, 0, kIntMin, kIntMax}, // 129
};
// Guards the count only. A moved row still compiles, so kReadOnlyRow has to be checked by hand
// after any reordering. Adding or removing a row also changes the size needed for the writer
// table.
static_assert(std::size(kIntRows) == 129);

// After the fixed range a row may name a low limit field and a high limit field. Rows 20 to 26,
// 28, 38 and 41 do so, and row 26 alone names both. Each field used as a limit has its own row
// here with fixed bounds only. KeepSettingsInLimits() depends on that: a limit that was itself
// bounded by another setting would be judged in the same pass as the values that rely on it.
constexpr DoubleKeyEntry kDoubleRows[] = {
    {"Limits", "DDS Clock Limit High", &S::ddsClockLimitHigh, 1e10, 0.0, kMaxHz}, // 1
    {"Limits", "DDS Clock Limit Low", &S::ddsClockLimitLow, 10000000.0, 0.0, kMaxHz}, // 2
    {"Limits", "VNA Freq Limit High", &S::vnaFreqLimitHigh, 1e10, 0.0, kMaxHz}, // 3
    {"Limits", "VNA Freq Limit Low", &S::vnaFreqLimitLow, 0.0, 0.0, kMaxHz}, // 4
    {"Limits", "Transverter Freq Limit High", &S::transverterFreqLimitHigh, 1e11, 0.0, kMaxHz}, // 5
    {"Limits", "Transverter Freq Limit Low", &S::transverterFreqLimitLow, 1000000.0, 0.0, kMaxHz}, // 6
    {"Limits", "R Load Max", &S::rLoadMax, 500.0, kTiny, kMaxComponent}, // 7
    {"Limits", "C Load Max", &S::cLoadMax, 10.0, kTiny, kMaxComponent}, // 8
    {"Limits", "L Load Max", &S::lLoadMax, 10.0, kTiny, kMaxComponent}, // 9
    {"Limits", "R Short Max", &S::rShortMax, 10.0, kTiny, kMaxComponent}, // 10
    {"Limits", "L Short Max", &S::lShortMax, 10.0, kTiny, kMaxComponent}, // 11
    {"Limits", "C Open Max", &S::cOpenMax, 10.0, kTiny, kMaxComponent}, // 12
    {"Limits", "Z0 Limit High", &S::z0LimitHigh, 500.0, kTiny, kMaxComponent}, // 13
    {"Setup", "Maximum Frequency", &S::maximumFrequency, 60000000.0, -kMaxHz, kMaxHz}, // 14
    {"Setup", "Minimum Frequency", &S::minimumFrequency, 50000.0, -kMaxHz, kMaxHz}, // 15
    {"Setup", "Start Frequency", &S::startFrequency, 50000.0, -kMaxHz, kMaxHz}, // 16
    {"Setup", "Stop Frequency", &S::stopFrequency, 60000000.0, -kMaxHz, kMaxHz}, // 17
    {"Setup", "Centre Frequency", &S::centreFrequency, 30000000.0, -kMaxHz, kMaxHz}, // 18
    {"Setup", "Span Frequency", &S::spanFrequency, 2000000.0, -kMaxHz, kMaxHz}, // 19
    {"Reference Standard Data", "Cop (pF)", &S::copPf, 0.04, 0.0, kMaxComponent, nullptr, &S::cOpenMax}, // 20
    {"Reference Standard Data", "Rsh (ohms)", &S::rshOhms, 0.0, 0.0, kMaxComponent, nullptr, &S::rShortMax}, // 21
    {"Reference Standard Data", "Lsh (nH)", &S::lshNh, 0.0, 0.0, kMaxComponent, nullptr, &S::lShortMax}, // 22
    {"Reference Standard Data", "Rld (ohms)", &S::rldOhms, 50.0, 0.1, kMaxComponent, nullptr, &S::rLoadMax}, // 23
    {"Reference Standard Data", "Lld (nH)", &S::lldNh, 0.15, 0.0, kMaxComponent, nullptr, &S::lLoadMax}, // 24
    {"Reference Standard Data", "Cld (pF)", &S::cldPf, 0.23, 0.0, kMaxComponent, nullptr, &S::cLoadMax}, // 25
    {"Setup", "DDS Clock Frequency", &S::ddsClockFrequency, 148343724.0, kTiny, kMaxHz, &S::ddsClockLimitLow, &S::ddsClockLimitHigh}, // 26
    {"Setup", "Equivalent Circuit Jig Rl", &S::equivalentCircuitJigRl, 12.5, kTiny, kMaxComponent}, // 27
    {"Setup", "System Reference Z", &S::systemReferenceZ, 50.0, kTiny, kMaxComponent, nullptr, &S::z0LimitHigh}, // 28
    {"Setup", "Marker Location Polar X", &S::markerLocationPolarX, 1.0, -kMaxValue, kMaxValue}, // 29
    {"Setup", "Marker Location Polar Y", &S::markerLocationPolarY, 1.0, -kMaxValue, kMaxValue}, // 30
    {"Setup", "Marker Location Rect X", &S::markerLocationRectX, 1.0, -kMaxValue, kMaxValue}, // 31
    {"Setup", "Marker Location Rect Y", &S::markerLocationRectY, 1.0, -kMaxValue, kMaxValue}, // 32
    {"Setup", "Display Low Frequency Limit", &S::displayLowFrequencyLimit, 0.0, -kMaxValue, kMaxValue}, // 33
    {"Setup", "Display High Frequency Limit", &S::displayHighFrequencyLimit, 200000000.0, -kMaxValue, kMaxValue}, // 34
    {"Setup", "Display Start Freq", &S::displayStartFreq, 50000.0, -kMaxValue, kMaxValue}, // 35
    {"Setup", "Display Stop Frequency", &S::displayStopFrequency, 60000000.0, -kMaxValue, kMaxValue}, // 36
    {"Setup", "VVM Frequency", &S::vvmFrequency, 50000.0, 0.0, kMaxHz}, // 37
    {"Reference Standard Data", "QLLC", &S::qllc, 10000.0, 0.0, kMaxHz, nullptr, &S::qLlcMax}, // 38
    {"Limits", "Q LLC max", &S::qLlcMax, 1e10, kTiny, kMaxHz}, // 39
    {"Reference Standard Data", "Freq Q LLC", &S::freqQLlc, 1.0, 0.0, kMaxHz}, // 40
    {"Reference Standard Data", "C LLC", &S::cLlc, 300.0, 0.0, kMaxHz, nullptr, &S::cLlcMax}, // 41
    {"Limits", "C LLC (max)", &S::cLlcMax, 10000.0, kTiny, kMaxHz}, // 42
    {"Setup", "Left Axis Label Y Locn", &S::leftAxisLabelYLocn, 1.0, -kMaxValue, kMaxValue}, // 43
    {"Setup", "Right Axis Label Y Locn", &S::rightAxisLabelYLocn, 1.0, -kMaxValue, kMaxValue}, // 44
    {"Setup", "Left Axis Label X Locn", &S::leftAxisLabelXLocn, 0.9, -kMaxValue, kMaxValue}, // 45
    {"Setup", "Right Axis Label X Locn", &S::rightAxisLabelXLocn, 9.0, -kMaxValue, kMaxValue}, // 46
    {"Setup", "Left Axis Label 2 Y Locn", &S::leftAxisLabel2YLocn, 2.1, -kMaxValue, kMaxValue}, // 47
    {"Setup", "Right Axis Label 2 Y Locn", &S::rightAxisLabel2YLocn, 2.1, -kMaxValue, kMaxValue}, // 48
    {"Setup", "Left Axis Label 2 X Locn", &S::leftAxisLabel2XLocn, 0.9, -kMaxValue, kMaxValue}, // 49
    {"Setup", "Right Axis Label 2 X Locn", &S::rightAxisLabel2XLocn, 9.0, -kMaxValue, kMaxValue}, // 50
    {"Setup", "Freq Per Division", &S::freqPerDivision, 1000000.0, 0.0, kMaxHz}, // 51
    {"Setup", "Freq Per Step", &S::freqPerStep, 10000.0, 0.0, kMaxHz}, // 52
    {"Setup", "Max Freq (Brek)", &S::maxFreqBrek, 60000000.0, 0.0, kMaxHz}, // 53
    {"Setup", "Min Freq (Brek)", &S::minFreqBrek, 50000.0, 0.0, kMaxHz}, // 54
    {"Setup", "Measure Marker Locn Polar X", &S::measureMarkerLocnPolarX, 1.0, -kMaxValue, kMaxValue}, // 55
    {"Setup", "Measure Marker Locn Polar Y", &S::measureMarkerLocnPolarY, 1.0, -kMaxValue, kMaxValue}, // 56
    {"Setup", "Measure Marker Locn Rect X", &S::measureMarkerLocnRectX, 1.0, -kMaxValue, kMaxValue}, // 57
    {"Setup", "Measure Marker Locn Rect Y", &S::measureMarkerLocnRectY, 1.0, -kMaxValue, kMaxValue}, // 58
    {"Setup", "TDR Display Start Time", &S::tdrDisplayStartTime, 0.0, -kMaxValue, kMaxValue}, // 59
    {"Setup", "TDR Display End Time", &S::tdrDisplayEndTime, 3000000.0, -kMaxValue, kMaxValue}, // 60
    {"Setup", "Calibration Plane Offset", &S::calibrationPlaneOffset, 0.0, -1000.0, 1000.0}, // 61
    {"Setup", "Reflection Mode Reference Plane Cable Loss", &S::refPlaneCableLoss, 0.0, 0.0, kMaxComponent}, // 62
    {"Setup", "Reflection Mode Reference Plane Cable Length", &S::refPlaneCableLength, 0.0, -kMaxComponent, kMaxComponent}, // 63
    {"Setup", "Reflection Mode Reference Plane Cable Impedance", &S::refPlaneCableImpedance, 50.0, kTiny, kMaxComponent}, // 64
    {"Setup", "Reflection Mode Reference Plane Cable Velocity Factor", &S::refPlaneCableVelocityFactor, 0.66, kTiny, 1.0}, // 65
    {"Setup", "Left Axis Bottom", &S::leftAxisBottom, 0.0, -kMaxValue, kMaxValue}, // 66
    {"Setup", "Left Axis Top", &S::leftAxisTop, 100.0, -kMaxValue, kMaxValue}, // 67
    {"Setup", "Right Axis Bottom", &S::rightAxisBottom, 0.0, -kMaxValue, kMaxValue}, // 68
    {"Setup", "Right Axis Top", &S::rightAxisTop, 100.0, -kMaxValue, kMaxValue}, // 69
    {"Setup", "RF DDS Offset Frequency", &S::rfDdsOffsetFrequency, 0.0, -kMaxValue, kMaxValue}, // 70
    {"Setup", "TDR Velocity Factor", &S::tdrVelocityFactor, 0.66, kTiny, 1.0}, // 71
};
// Notices a lost or added row, but not a wrong field, default or bound.
static_assert(std::size(kDoubleRows) == 71);

// Counts from zero, so 107 is the row whose trailing comment says 108. A row inserted or removed
// above it shifts the target, and a different key would then drop out of the writer table.
constexpr size_t kReadOnlyRow = 107; // "Prompt For Notes In Cal Data Save" is read but never written

// Copies the reader rows in order and leaves one out. Indexes 0 to 106 stay the same, 108 moves to
// 107 and the last one, 128, to 127.
constexpr std::array<IntKeyEntry, 128> makeWriterRows()
{
    // The size is the reader count less one. If the reader table grew and this did not, the write
    // past the end would stop the constant evaluation from compiling. If the reader table shrank,
    // value-initialised rows would be left at the end.
    std::array<IntKeyEntry, 128> rows{};
    size_t n = 0;
    for (size_t i = 0; i < std::size(kIntRows); ++i)
        if (i != kReadOnlyRow)
            rows[n++] = kIntRows[i];
    return rows;
}

// Being constexpr, the table is built by the compiler and is ready before any static initialiser
// runs.
constexpr std::array<IntKeyEntry, 128> kIntWriterRows = makeWriterRows();

// Own keys for the first field of each pair that shares a key in kIntRows. Default and range
// repeat those of rows 27, 33 and 72, so a change has to be made in both places.
constexpr IntKeyEntry kPairedRows[] = {
    {"Setup", "Isolation Average Switch", &S::isolationAverageOn, 0, kIntMin, kIntMax},
    {"Setup", "Dialog Scan Sound", &S::dialogScanSound, 1, kIntMin, kIntMax},
    {"Setup", "Auto Attenuator", &S::autoAttenuator, 0, kIntMin, kIntMax},
};

} // namespace

// The spans returned here and below refer to constants with static storage, so they stay valid for
// the whole run.
std::span<const IntKeyEntry> IntKeyReaderTable() { return kIntRows; }
// Positions agree with the reader table only up to index 106, so an index taken from one table
// must not be used in the other.
std::span<const IntKeyEntry> IntKeyWriterTable() { return kIntWriterRows; }
// The limit fields are rows of this table as well, so a limit is a setting that can be edited and
// checked like the values it bounds.
std::span<const DoubleKeyEntry> DoubleKeyTable() { return kDoubleRows; }
// Kept apart from the reader table, whose rows for the same fields carry the shared keys.
std::span<const IntKeyEntry> PairedFieldKeyTable() { return kPairedRows; }

} // namespace corvane

namespace corvane {

namespace {

// Equal bits or two NaNs count as unchanged. With a plain == a NaN would differ from itself, and a
// value nobody edited would be refused. In return 0.0 and -0.0 count as a change, but the range
// test then treats both as zero.
bool sameValue(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

// Lists a key once, compared by its text and without its section, so two rows that share a key
// give one entry. Entries already in the caller's list stay, and new ones follow in the order of
// the checks.
void refuse(std::vector<std::string>& keys, const char* key)
{
    if (std::find(keys.begin(), keys.end(), key) == keys.end())
        keys.emplace_back(key);
}

} // namespace

// Corrects the new settings in place and falls back to the earlier value, not to the row's
// default: with 16 before, a "Trace Average" of 0 becomes 16 again and not 1. Only changed values
// are judged, so one that was already out of range and was left alone stays and is not reported. A
// refusal takes back its own field; accepted changes to other fields are kept.
void KeepSettingsInLimits(DocumentSettings& after, const DocumentSettings& before,
                          std::vector<std::string>& refusedKeys)
{
    auto checkInts = [&](std::span<const IntKeyEntry> rows) {
        for (const IntKeyEntry& row : rows) {
            const int32_t v = after.*row.field;
            if (v == before.*row.field)
                continue;
            // The predicate comes last, so it is asked only about values inside low..high.
            // HarmonicModeServed never sees 200, for instance, because the bound of 127 has
            // already refused it.
            if (v < row.low || v > row.high || (row.valid && !row.valid(v))) {
                after.*row.field = before.*row.field;
                refuse(refusedKeys, row.key);
            }
        }
    };
    // The reader table is used because it is the complete one; the writer table lacks the row at
    // kReadOnlyRow.
    checkInts(IntKeyReaderTable());
    // These fields have rows in the reader table too. One that was put back there equals its
    // earlier value by now and is passed over.
    checkInts(PairedFieldKeyTable());
    // Rows with fixed bounds go first and rows bounded by other settings second, so that a limit
    // is settled before it is applied. Table order would not do: "QLLC" is row 38 and its limit "Q
    // LLC max" row 39. Say "C Open Max" goes from 10 to 20 and "Cop (pF)" to 15: the first pass
    // accepts 20, then the second accepts 15. With -1 as the new maximum, the first pass restores
    // 10 and the second refuses 15 as well.
    for (bool bounded : {false, true}) {
        for (const DoubleKeyEntry& row : DoubleKeyTable()) {
            // One limit field is enough to move a row to the second pass, and each row is handled
            // in exactly one of the two.
            if ((row.lowLimit || row.highLimit) != bounded)
                continue;
            const double v = after.*row.field;
            if (sameValue(v, before.*row.field))
                continue;
            // A limit field can narrow the row's fixed range but not widen it. The argument order
            // matters when a limit is NaN: std::max and std::min return their first argument if
            // the comparison is false, so the fixed bound stays in force.
            const double low = row.lowLimit ? std::max(row.low, after.*row.lowLimit) : row.low;
            // With the default limits the DDS clock may lie between max(1e-9, 1e7) = 1e7 and
            // min(1e12, 1e10) = 1e10. If the low limit is above the high one, no changed value
            // passes.
            const double high = row.highLimit ? std::min(row.high, after.*row.highLimit) : row.high;
            // The negated form also refuses NaN, for which both comparisons are false; testing v <
            // low || v > high would let it through.
            if (!(v >= low && v <= high)) {
                // In the first pass this can restore a limit. The second pass reads its limits
                // from the same object, so dependent values are measured against the limit that
                // remains in force.
                after.*row.field = before.*row.field;
                refuse(refusedKeys, row.key);
            }
        }
    }
}

} // namespace corvane
