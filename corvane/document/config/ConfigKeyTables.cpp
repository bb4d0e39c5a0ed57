#include "corvane/document/config/ConfigKeyTables.h"

#include <array>

namespace corvane {

namespace {

using S = DocumentSettings;

constexpr IntKeyEntry kIntRows[] = {
    {"Setup", "Instrument Mode", &S::instrumentMode, 0}, // 1
    {"Setup", "Frequency Scan Mode", &S::frequencyScanMode, 0}, // 2
    {"Setup", "Start/Centre Units", &S::startCentreUnits, 0}, // 3
    {"Setup", "Stop/Span Units", &S::stopSpanUnits, 0}, // 4
    {"Setup", "Use GHz in Frequency Selection", &S::useGhzInFrequencySelection, 0}, // 5
    {"Setup", "Graticule Grey Level", &S::graticuleGreyLevel, 1}, // 6
    {"Setup", "Trace Steps", &S::traceSteps, 200}, // 7
    {"Setup", "Trace Average", &S::traceAverage, 1}, // 8
    {"Setup", "Vertical Divisions", &S::verticalDivisions, 8}, // 9
    {"Setup", "Horizontal Divisions", &S::horizontalDivisions, 10}, // 10
    {"Setup", "ADC Current Mode", &S::adcCurrentMode, 10}, // 11
    {"Setup", "ADC Current Step Delay", &S::adcCurrentStepDelay, 2000}, // 12
    {"Setup", "Sweep Current Start Delay", &S::sweepCurrentStartDelay, 10000}, // 13
    {"Setup", "Please choose the ADC to be used for Transmission measurement", &S::transmissionAdc, 2}, // 14
    {"Setup", "Please choose the ADC to be used for Reflection measurement", &S::reflectionAdc, 1}, // 15
    {"Setup", "Marker Decimal Places", &S::markerDecimalPlaces, 3}, // 16
    {"Setup", "Interface Type ID", &S::interfaceTypeId, 0}, // 17
    {"Setup", "Parallel Port Address", &S::parallelPortAddress, 888}, // 18
    {"Setup", "Display Trace Pen Width", &S::displayTracePenWidth, 1}, // 19
    {"Setup", "Print Trace Pen Width", &S::printTracePenWidth, 5}, // 20
    {"Setup", "Choose CDS/Harmonic mode", &S::cdsHarmonicMode, 1}, // 21
    {"Setup", "Left Axis Decimal Points", &S::leftAxisDecimalPoints, -1}, // 22
    {"Setup", "Right Axis Decimal Points", &S::rightAxisDecimalPoints, -1}, // 23
    {"Setup", "Scan Progress Bar Visible", &S::scanProgressBarVisible, 1}, // 24
    {"Setup", "Overlap DDS and ADC", &S::overlapDdsAndAdc, 1}, // 25
    {"Setup", "Show detailed ADC information", &S::showDetailedAdcInformation, 0}, // 26
    {"Setup", "Isolation Average ", &S::isolationAverageOn, 0}, // 27
    {"Setup", "Isolation Average ", &S::isolationAverage, 5}, // 28
    {"Setup", "Snap to 125 on Autoscale", &S::snapTo125OnAutoscale, 1}, // 29
    {"Setup", "Snap to 125", &S::snapTo125, 0}, // 30
    {"Setup", "Autoscale on Display Change", &S::autoscaleOnDisplayChange, 1}, // 31
    {"Setup", "Marker Frequency Units Index", &S::markerFrequencyUnitsIndex, 0}, // 32
    {"Setup", "Remote System IP Address", &S::dialogScanSound, 1}, // 33
    {"Setup", "Remote System IP Address", &S::remoteSystemIpAddress, 0}, // 34
    {"Setup", "Server Port Number", &S::serverPortNumber, 49152}, // 35
    {"Setup", "Client Port Number", &S::clientPortNumber, 49152}, // 36
    {"Setup", "Autonumber Log Entries", &S::autonumberLogEntries, 0}, // 37
    {"Setup", "Search Better Eq Cct Solution", &S::searchBetterEqCctSolution, 0}, // 38
    {"Setup", "Invert RL display", &S::invertRlDisplay, 0}, // 39
    {"Setup", "Display Info Tips", &S::displayInfoTips, 1}, // 40
    {"Setup", "Current Attenuator", &S::currentAttenuator, 0}, // 41
    {"Setup", "Invert Attenuator Lines", &S::invertAttenuatorLines, 0}, // 42
    {"Setup", "Put Date In Header", &S::putDateInHeader, 0}, // 43
    {"Setup", "Put Date In Footer", &S::putDateInFooter, 0}, // 44
    {"Setup", "Perform reverse scan", &S::performReverseScan, 0}, // 45
    {"Setup", "Switch S0", &S::switchS0, 0}, // 46
    {"Setup", "Switch S1", &S::switchS1, 0}, // 47
    {"Setup", "S Param Calibration Mode", &S::sParamCalibrationMode, 0}, // 48
    {"Setup", "Phase Change Delay (us)", &S::phaseChangeDelay, 500}, // 49
    {"Setup", "Always do dual scan", &S::alwaysDoDualScan, 0}, // 50
    {"Setup", "Relax harmonic mode checking", &S::relaxHarmonicModeChecking, 0}, // 51
    {"Setup", "Swap Detectors on Reverse Scan", &S::swapDetectorsOnReverseScan, 1}, // 52
    {"Setup", "Hide Transverter Controls", &S::hideTransverterControls, 0}, // 53
    {"Setup", "Hide Network Controls", &S::hideNetworkControls, 0}, // 54
    {"Setup", "Hide Switch and Atten Controls", &S::hideSwitchAndAttenControls, 0}, // 55
    {"Setup", "RF IV mode", &S::rfIvMode, 1}, // 56
    {"Limits", "ADC Timeout", &S::adcTimeout, 500000}, // 57
    {"Setup", "Parallel Driver", &S::parallelDriver, 0}, // 58
    {"Setup", "No Cal Data Warning On Startup", &S::noCalDataWarningOnStartup, 1}, // 59
    {"Setup", "Logarithmic Scan", &S::logarithmicScan, 0}, // 60
    {"Setup", "Smith / Polar View", &S::smithPolarView, 0}, // 61
    {"Setup", "Touchstone File Parameter", &S::touchstoneFileParameter, 0}, // 62
    {"Setup", "Touchstone File Format", &S::touchstoneFileFormat, 0}, // 63
    {"Setup", "Touchstone File Ignore Zeros", &S::touchstoneFileIgnoreZeros, 1}, // 64
    {"Setup", "Hide Display Sets", &S::hideDisplaySets, 0}, // 65
    {"Setup", "Unguided Calibration", &S::unguidedCalibration, 0}, // 66
    {"Setup", "Unguided Cal Prompts", &S::unguidedCalPrompts, 1}, // 67
    {"Setup", "Unguided Cal Separate Iso", &S::unguidedCalSeparateIso, 0}, // 68
    {"Setup", "CDS Skip Iso Scan", &S::cdsSkipIsoScan, 0}, // 69
    {"Setup", "Forward Attenuator Setting", &S::forwardAttenuatorSetting, -1}, // 70
    {"Setup", "Reverse Attenuator Setting", &S::reverseAttenuatorSetting, -1}, // 71
    {"Setup", "Log Calibration Scan", &S::autoAttenuator, 0}, // 72
    {"Setup", "Log Calibration Scan", &S::logCalibrationScan, 0}, // 73
    {"Setup", "Calibration Data Curve Fit", &S::calibrationDataCurveFit, 1}, // 74
    {"Setup", "Log Calibration Data Curve Fit", &S::logCalibrationDataCurveFit, 0}, // 75
    {"Setup", "Permit Freq Drag when Scanning", &S::permitFreqDragWhenScanning, 1}, // 76
    {"Setup", "Marker Frequency Decimals", &S::markerFrequencyDecimals, 6}, // 77
    {"Setup", "Add Print Notes to Clipboard Copy", &S::addPrintNotesToClipboardCopy, 0}, // 78
    {"Setup", "Freq Axis decimals linear", &S::freqAxisDecimalsLinear, 6}, // 79
    {"Setup", "Freq Axis decimals Log", &S::freqAxisDecimalsLog, 2}, // 80
    {"Setup", "Label Markers in Printouts", &S::labelMarkersInPrintouts, 1}, // 81
    {"Setup", "Colour Labels", &S::colourLabels, 0}, // 82
    {"Setup", "Lock Display to Scan", &S::lockDisplayToScan, 1}, // 83
    {"Setup", "VVM Frequency Units", &S::vvmFrequencyUnits, 0}, // 84
    {"Setup", "VVM Display Units", &S::vvmDisplayUnits, 0}, // 85
    {"Setup", "VVM Clocks In Antiphase", &S::vvmClocksInAntiphase, 1}, // 86
    {"Setup", "Idle at Start Freq when waiting for calibration", &S::idleAtStartFreqWhenWaitingForCal, 1}, // 87
    {"Setup", "Mod Diaplay In Log Displays", &S::modDisplayInLogDisplays, 0}, // 88
    {"Setup", "Show All Display Types", &S::showAllDisplayTypes, 0}, // 89
    {"Setup", "Do LLC Calibration", &S::doLlcCalibration, 0}, // 90
    {"Reference Standard Data", "LLC Q Mode", &S::llcQMode, 0}, // 91
    {"Reference Standard Data", "Save Stds data in Cal files", &S::saveStdsDataInCalFiles, 1}, // 92
    {"Reference Standard Data", "Load Stds data with Cal Files if present", &S::loadStdsDataWithCalFiles, 1}, // 93
    {"Setup", "9912 DDS", &S::dds9912, 0}, // 94
    {"Setup", "Auto Powerdown DDS", &S::autoPowerdownDds, 1}, // 95
    {"Setup", "Label  Freq Gridlines", &S::labelFreqGridlines, 0}, // 96
    {"Setup", "Label Vert Gridlines", &S::labelVertGridlines, 0}, // 97
    {"Setup", "Reference Mode Config", &S::referenceModeConfig, 2}, // 98
    {"Setup", "Use Ref Mode", &S::useRefMode, 0}, // 99
    {"Setup", "Marker Curve Fit", &S::markerCurveFit, 1}, // 100
    {"Setup", "Dialog Warning Flags 1", &S::dialogWarningFlags1, 0}, // 101
    {"Setup", "Legacy 5 Term Calculation Mode", &S::legacy5TermCalculationMode, 0}, // 102
    {"Setup", "Marker Measurement Flags", &S::markerMeasurementFlags, 0}, // 103
    {"Setup", "Save Mode with Cal data", &S::saveModeWithCalData, 1}, // 104
    {"Setup", "Load Mode with Cal data", &S::loadModeWithCalData, 0}, // 105
    {"Setup", "Show Freq Per Div", &S::showFreqPerDiv, 1}, // 106
    {"Setup", "Calibration Average", &S::calibrationAverage, 1}, // 107
    {"Setup", "Prompt For Notes In Cal Data Save", &S::promptForNotesInCalDataSave, 1}, // 108
    {"Setup", "Set Scan to File Data On Load to Store", &S::setScanToFileDataOnLoadToStore, 0}, // 109
    {"Setup", "Hardware Type", &S::hardwareType, 0}, // 110
    {"Setup", "Printer Font Point Size", &S::printerFontPointSize, 0}, // 111
    {"Setup", "Printer Font Trace Point Size", &S::printerFontTracePointSize, 0}, // 112
    {"Setup", "Tdr Enable Flags", &S::tdrEnableFlags, 0}, // 113
    {"Setup", "Ask if Set Scan on File Load", &S::askIfSetScanOnFileLoad, 0}, // 114
    {"Setup", "Auto Load-Save Trace Data", &S::autoLoadSaveTraceData, 0}, // 115
    {"Setup", "Show Debug Controls", &S::showDebugControls, 1}, // 116
    {"Setup", "Marker display size", &S::markerDisplaySize, 3}, // 117
    {"Setup", "Marker print size", &S::markerPrintSize, 5}, // 118
    {"Setup", "Compute As Vector In VVM Mode Flag", &S::computeAsVectorInVvmMode, 0}, // 119
    {"Setup", "Switch 0 inverted during scan", &S::switch0InvertedDuringScan, 0}, // 120
    {"Setup", "Switch 1 inverted during scan", &S::switch1InvertedDuringScan, 0}, // 121
    {"Setup", "Lock Right Axis", &S::lockRightAxis, 0}, // 122
    {"Setup", "Lock Left Axis", &S::lockLeftAxis, 0}, // 123
    {"Setup", "IO Error Retry", &S::ioErrorRetry, 0}, // 124
    {"Setup", "Load Z0 with Calibration data", &S::loadZ0WithCalibrationData, 1}, // 125
    {"Setup", "Clip Polar Trace to Chart Area", &S::clipPolarTraceToChartArea, 1}, // 126
    {"Setup", "TDR Show Round Trip Time", &S::tdrShowRoundTripTime, 0}, // 127
    {"Setup", "TDR Display Type", &S::tdrDisplayType, 0}, // 128
    {"Setup", "Use EEPROM for hardware configuration", &S::useEepromForHardwareConfig, 0}, // 129
};
static_assert(std::size(kIntRows) == 129);

constexpr DoubleKeyEntry kDoubleRows[] = {
    {"Limits", "DDS Clock Limit High", &S::ddsClockLimitHigh, 1e10}, // 1
    {"Limits", "DDS Clock Limit Low", &S::ddsClockLimitLow, 10000000.0}, // 2
    {"Limits", "VNA Freq Limit High", &S::vnaFreqLimitHigh, 1e10}, // 3
    {"Limits", "VNA Freq Limit Low", &S::vnaFreqLimitLow, 0.0}, // 4
    {"Limits", "Transverter Freq Limit High", &S::transverterFreqLimitHigh, 1e11}, // 5
    {"Limits", "Transverter Freq Limit Low", &S::transverterFreqLimitLow, 1000000.0}, // 6
    {"Limits", "R Load Max", &S::rLoadMax, 500.0}, // 7
    {"Limits", "C Load Max", &S::cLoadMax, 10.0}, // 8
    {"Limits", "L Load Max", &S::lLoadMax, 10.0}, // 9
    {"Limits", "R Short Max", &S::rShortMax, 10.0}, // 10
    {"Limits", "L Short Max", &S::lShortMax, 10.0}, // 11
    {"Limits", "C Open Max", &S::cOpenMax, 10.0}, // 12
    {"Limits", "Z0 Limit High", &S::z0LimitHigh, 500.0}, // 13
    {"Setup", "Maximum Frequency", &S::maximumFrequency, 60000000.0}, // 14
    {"Setup", "Minimum Frequency", &S::minimumFrequency, 50000.0}, // 15
    {"Setup", "Start Frequency", &S::startFrequency, 50000.0}, // 16
    {"Setup", "Stop Frequency", &S::stopFrequency, 60000000.0}, // 17
    {"Setup", "Centre Frequency", &S::centreFrequency, 30000000.0}, // 18
    {"Setup", "Span Frequency", &S::spanFrequency, 2000000.0}, // 19
    {"Reference Standard Data", "Cop (pF)", &S::copPf, 0.04}, // 20
    {"Reference Standard Data", "Rsh (ohms)", &S::rshOhms, 0.0}, // 21
    {"Reference Standard Data", "Lsh (nH)", &S::lshNh, 0.0}, // 22
    {"Reference Standard Data", "Rld (ohms)", &S::rldOhms, 50.0}, // 23
    {"Reference Standard Data", "Lld (nH)", &S::lldNh, 0.15}, // 24
    {"Reference Standard Data", "Cld (pF)", &S::cldPf, 0.23}, // 25
    {"Setup", "DDS Clock Frequency", &S::ddsClockFrequency, 148343724.0}, // 26
    {"Setup", "Equivalent Circuit Jig Rl", &S::equivalentCircuitJigRl, 12.5}, // 27
    {"Setup", "System Reference Z", &S::systemReferenceZ, 50.0}, // 28
    {"Setup", "Marker Location Polar X", &S::markerLocationPolarX, 1.0}, // 29
    {"Setup", "Marker Location Polar Y", &S::markerLocationPolarY, 1.0}, // 30
    {"Setup", "Marker Location Rect X", &S::markerLocationRectX, 1.0}, // 31
    {"Setup", "Marker Location Rect Y", &S::markerLocationRectY, 1.0}, // 32
    {"Setup", "Display Low Frequency Limit", &S::displayLowFrequencyLimit, 0.0}, // 33
    {"Setup", "Display High Frequency Limit", &S::displayHighFrequencyLimit, 200000000.0}, // 34
    {"Setup", "Display Start Freq", &S::displayStartFreq, 50000.0}, // 35
    {"Setup", "Display Stop Frequency", &S::displayStopFrequency, 60000000.0}, // 36
    {"Setup", "VVM Frequency", &S::vvmFrequency, 50000.0}, // 37
    {"Reference Standard Data", "QLLC", &S::qllc, 10000.0}, // 38
    {"Limits", "Q LLC max", &S::qLlcMax, 1e10}, // 39
    {"Reference Standard Data", "Freq Q LLC", &S::freqQLlc, 1.0}, // 40
    {"Reference Standard Data", "C LLC", &S::cLlc, 300.0}, // 41
    {"Limits", "C LLC (max)", &S::cLlcMax, 10000.0}, // 42
    {"Setup", "Left Axis Label Y Locn", &S::leftAxisLabelYLocn, 1.0}, // 43
    {"Setup", "Right Axis Label Y Locn", &S::rightAxisLabelYLocn, 1.0}, // 44
    {"Setup", "Left Axis Label X Locn", &S::leftAxisLabelXLocn, 0.9}, // 45
    {"Setup", "Right Axis Label X Locn", &S::rightAxisLabelXLocn, 9.0}, // 46
    {"Setup", "Left Axis Label 2 Y Locn", &S::leftAxisLabel2YLocn, 2.1}, // 47
    {"Setup", "Right Axis Label 2 Y Locn", &S::rightAxisLabel2YLocn, 2.1}, // 48
    {"Setup", "Left Axis Label 2 X Locn", &S::leftAxisLabel2XLocn, 0.9}, // 49
    {"Setup", "Right Axis Label 2 X Locn", &S::rightAxisLabel2XLocn, 9.0}, // 50
    {"Setup", "Freq Per Division", &S::freqPerDivision, 1000000.0}, // 51
    {"Setup", "Freq Per Step", &S::freqPerStep, 10000.0}, // 52
    {"Setup", "Max Freq (Brek)", &S::maxFreqBrek, 60000000.0}, // 53
    {"Setup", "Min Freq (Brek)", &S::minFreqBrek, 50000.0}, // 54
    {"Setup", "Measure Marker Locn Polar X", &S::measureMarkerLocnPolarX, 1.0}, // 55
    {"Setup", "Measure Marker Locn Polar Y", &S::measureMarkerLocnPolarY, 1.0}, // 56
    {"Setup", "Measure Marker Locn Rect X", &S::measureMarkerLocnRectX, 1.0}, // 57
    {"Setup", "Measure Marker Locn Rect Y", &S::measureMarkerLocnRectY, 1.0}, // 58
    {"Setup", "TDR Display Start Time", &S::tdrDisplayStartTime, 0.0}, // 59
    {"Setup", "TDR Display End Time", &S::tdrDisplayEndTime, 3000000.0}, // 60
    {"Setup", "Calibration Plane Offset", &S::calibrationPlaneOffset, 0.0}, // 61
    {"Setup", "Reflection Mode Reference Plane Cable Loss", &S::refPlaneCableLoss, 0.0}, // 62
    {"Setup", "Reflection Mode Reference Plane Cable Length", &S::refPlaneCableLength, 0.0}, // 63
    {"Setup", "Reflection Mode Reference Plane Cable Impedance", &S::refPlaneCableImpedance, 50.0}, // 64
    {"Setup", "Reflection Mode Reference Plane Cable Velocity Factor", &S::refPlaneCableVelocityFactor, 0.66}, // 65
    {"Setup", "Left Axis Bottom", &S::leftAxisBottom, 0.0}, // 66
    {"Setup", "Left Axis Top", &S::leftAxisTop, 100.0}, // 67
    {"Setup", "Right Axis Bottom", &S::rightAxisBottom, 0.0}, // 68
    {"Setup", "Right Axis Top", &S::rightAxisTop, 100.0}, // 69
    {"Setup", "RF DDS Offset Frequency", &S::rfDdsOffsetFrequency, 0.0}, // 70
    {"Setup", "TDR Velocity Factor", &S::tdrVelocityFactor, 0.66}, // 71
};
static_assert(std::size(kDoubleRows) == 71);

constexpr size_t kReadOnlyRow = 107; // "Prompt For Notes In Cal Data Save" is read but never written

constexpr std::array<IntKeyEntry, 128> makeWriterRows()
{
    std::array<IntKeyEntry, 128> rows{};
    size_t n = 0;
    for (size_t i = 0; i < std::size(kIntRows); ++i)
        if (i != kReadOnlyRow)
            rows[n++] = kIntRows[i];
    return rows;
}

constexpr std::array<IntKeyEntry, 128> kIntWriterRows = makeWriterRows();

constexpr IntKeyEntry kPairedRows[] = {
    {"Setup", "Isolation Average Switch", &S::isolationAverageOn, 0},
    {"Setup", "Dialog Scan Sound", &S::dialogScanSound, 1},
    {"Setup", "Auto Attenuator", &S::autoAttenuator, 0},
};

} // namespace

std::span<const IntKeyEntry> IntKeyReaderTable() { return kIntRows; }
std::span<const IntKeyEntry> IntKeyWriterTable() { return kIntWriterRows; }
std::span<const DoubleKeyEntry> DoubleKeyTable() { return kDoubleRows; }
std::span<const IntKeyEntry> PairedFieldKeyTable() { return kPairedRows; }

} // namespace corvane
