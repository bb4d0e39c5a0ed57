/*
 * Maps a settings-tree record number to the document member behind it with one switch. Each result
 * carries a pointer to either an integer or a real member, so reads and writes through it act
 * directly on the document, with no copy to store back. The case numbers are positions in the
 * settings tree's entry table and must stay in step with it.
 */
#include "corvane/ui/tree/RecordFields.h"

#include "corvane/document/CCorvaneDoc.h"

namespace corvane {

SettingRef GetRecordField(CCorvaneDoc& d, int record)
{
    // The two helpers fill exactly one of the pointers, and SettingRef tells the types apart by
    // which one is set. Since toggle acts only on the integer pointer, a real setting can be
    // tested and edited but is not changed by a toggle.
    auto i = [](int32_t& v) { return SettingRef{&v, nullptr}; };
    auto r = [](double& v) { return SettingRef{nullptr, &v}; };
    switch (record) {
    case 18: return i(d.graticuleGreyLevel);
    case 19: return i(d.scanProgressBarVisible);
    case 20: return i(d.autoscaleOnDisplayChange);
    case 21: return i(d.snapTo125OnAutoscale);
    case 22: return i(d.snapTo125);
    case 23: return i(d.dialogScanSound); // stored under the first "Remote System IP Address" key
    case 24: return i(d.reportViewActive);
    case 25: return i(d.eqCctViewActive);
    case 26: return i(d.searchBetterEqCctSolution);
    case 27: return i(d.invertRlDisplay);
    case 28: return i(d.displayInfoTips);
    case 29: return i(d.verticalDivisions);
    case 30: return i(d.horizontalDivisions);
    // Some integer settings are quantities and not switches. For these isOn only says that the
    // value is nonzero, and a toggle would replace the number: an average of 16 becomes 0, and
    // then 1.
    case 31: return i(d.traceAverage);
    case 32: return i(d.printTracePenWidth);
    case 33: return i(d.displayTracePenWidth);
    case 38: return i(d.adcCurrentStepDelay);
    case 39: return i(d.sweepCurrentStartDelay);
    case 40: return i(d.adcCurrentMode);
    case 45: return i(d.cdsHarmonicMode);
    case 46: return i(d.overlapDdsAndAdc);
    case 50: return i(d.reflectionDataPort);
    case 54: return i(d.doLlcCalibration);
    case 55: return i(d.labelFreqGridlines);
    case 57: return i(d.labelVertGridlines);
    case 59: return i(d.useRefMode);
    // Records 74 and 75 enable the two switch lines in the reverse scan; 286 and 287 further down
    // are the separate settings that invert the same lines during a scan.
    case 74: return i(d.switchS0);
    case 75: return i(d.switchS1);
    case 76: return i(d.clearCalibrationRequest);
    case 78: return i(d.performReverseScan);
    // A real value, unlike its neighbours, so it needs the r helper; binding a double to the
    // int32_t reference of i would not compile.
    case 79: return r(d.systemReferenceZ);
    case 85: return i(d.phaseChangeDelay);
    case 87: return i(d.alwaysDoDualScan);
    case 92: return i(d.isolationAverageOn);
    case 93: return i(d.isolationAverage);
    case 94: return i(d.swapDetectorsOnReverseScan);
    case 95: return i(d.relaxHarmonicModeChecking);
    case 98: return i(d.rfIvModeInUse);
    case 99: return i(d.logarithmicScan);
    case 100: return i(d.smithPolarView);
    case 107: return i(d.autoLoadSaveTraceData);
    case 184: return i(d.unguidedCalibration);
    case 185: return i(d.autoAttenuator); // stored under the first "Log Calibration Scan" key
    case 186: return i(d.logCalibrationScan);
    case 187: return i(d.addPrintNotesToClipboardCopy);
    case 188: return i(d.labelMarkersInPrintouts);
    case 192: return i(d.modDisplayInLogDisplays);
    case 206: return i(d.autoPowerdownDds);
    case 208: return i(d.showSimulationData);
    // Records 211 to 219 are the values of the reference standards, all of them reals, in the same
    // order as their labels in the entry table.
    case 211: return r(d.copPf);
    case 212: return r(d.rshOhms);
    case 213: return r(d.lshNh);
    case 214: return r(d.rldOhms);
    case 215: return r(d.lldNh);
    case 216: return r(d.cldPf);
    case 217: return r(d.qllc);
    case 218: return r(d.freqQLlc);
    case 219: return r(d.cLlc);
    case 220: return i(d.saveStdsDataInCalFiles);
    case 221: return i(d.loadStdsDataWithCalFiles);
    case 227: return i(d.legacy5TermCalculationMode);
    case 228: return i(d.showScanData);
    case 230: return i(d.loadModeWithCalData);
    // Carries the same label, "Trace Averages", as record 31, but sets the average for
    // calibration; the record number and not the text tells the two apart.
    case 231: return i(d.calibrationAverage);
    case 232: return i(d.setScanToFileDataOnLoadToStore);
    // Holds flags and not a plain switch, so a toggle does not keep the individual bits: a value
    // of 6 goes to 0, and the next toggle gives 1.
    case 254: return i(d.tdrEnableFlags);
    case 260: return i(d.askIfSetScanOnFileLoad);
    // Records 277 and 278 are both labelled "Marker size"; this one is for the display and the
    // next for printing.
    case 277: return i(d.markerDisplaySize);
    case 278: return i(d.markerPrintSize);
    case 284: return i(d.tdrModeOnly);
    case 285: return r(d.calibrationPlaneOffset);
    case 286: return i(d.switch0InvertedDuringScan);
    case 287: return i(d.switch1InvertedDuringScan);
    case 289: return i(d.offsetReflectionReferencePlane);
    case 295: return i(d.rfDdsOffsetInUse);
    case 296: return i(d.loadZ0WithCalibrationData);
    // Group headings, commands and display quantities have no single setting, so they end here
    // with both pointers null. Callers can check exists(); isOn then returns false and toggle does
    // nothing.
    default: return {};
    }
}

} // namespace corvane
