// Choosing an item of the settings-tree groups VNA Hardware, Transverters and Switch and Attenuators,
// and the tool items of the Instrument Mode and Calibration groups.

#include "corvane/ui/tree/CLeftView.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/parallel/CParallelPort.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/DocumentWindowsPort.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/ToolWindowPort.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/records/InstrumentMode.h"
#include "corvane/ui/debugio/CDialogDebugIO.h"
#include "corvane/ui/dialogs/CDialogVariablePrompt.h"
#include "corvane/ui/dialogs/CInterfaceDialog.h"
#include "corvane/ui/hardware/CADCmode.h"
#include "corvane/ui/hardware/CDialogCalibrateMasterOsc.h"
#include "corvane/ui/hardware/CDialogHardwareBrek.h"
#include "corvane/ui/hardware/CDialogHardwareType.h"
#include "corvane/ui/hardware/CDialogRefModeConfig.h"
#include "corvane/ui/hardware/CDialogSelectCdsHarmMode.h"
#include "corvane/ui/hardware/DialogSwitchAttenSettings.h"
#include "corvane/ui/transverter/CTransverterManagementDialog.h"
#include "corvane/ui/tree/RecordFields.h"
#include "corvane/ui/tree/TreeDocumentLink.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr int kDefaultSampleLimit = 5;  // the CDS/harmonic sample exponent without the board's word
constexpr int kMsaCalibrationMode = 4;  // "S Param Calibration Mode" of the spectrum analyser
constexpr int kMsaAdc = 2;
constexpr double kFallbackSpan = 1e6;   // Hz, a saved span that does not fit its band

} // namespace

// Carries out one hardware item. Dialogs and prompts work on the document's own fields, so nothing
// is copied back here, and their outcome is not tested. Each path, even a value without a case,
// goes on to afterHardwareAction.
void CLeftView::chooseHardware(uint32_t value)
{
    UiServices* ui = m_doc.Context().ui;
    switch (value) {
    case 2:
        // The delays are in microseconds, so the upper bound of 200000 is 0.2 s per conversion.
        intPrompt("Please enter the value for the delay before each ADC conversion in usec", 0, 200000,
                  m_doc.adcCurrentStepDelay);
        break;
    case 3:
        intPrompt("Please enter the value for the delay before the first ADC conversion in a sweep in usec", 0,
                  200000, m_doc.sweepCurrentStartDelay);
        break;
    case 4:
        intPrompt("Please enter the value for the delay before each LO phase change in usec", 0, 200000,
                  m_doc.phaseChangeDelay);
        break;
    case 6: {
        CADCmode dialog(this, &m_doc.adcCurrentMode, &m_doc.showDetailedAdcInformation);
        m_runModal(dialog);
        break;
    }
    case 10:
        doublePrompt("Enter a new value for the system reference resistance (normally 50 ohms). You really don't "
                     "want to change this.",
                     1.0, m_doc.z0LimitHigh, m_doc.systemReferenceZ);
        // Transverter 0 stands for the instrument without a transverter, so its band follows the
        // frequency limits. The error terms are computed again because the reference impedance is
        // one of their inputs.
        m_doc.transverters[0].bandLow = m_doc.lowerFrequencyLimit;
        m_doc.transverters[0].bandHigh = m_doc.upperFrequencyLimit;
        m_doc.ComputeErrorTerms();
        break;
    case 11: chooseInterface(); break;
    case 12: {
        // The parallel interface is not asked for a limit. It uses the default of 5, as does a
        // device that gives no answer.
        int limit = kDefaultSampleLimit;
        if (m_doc.interfaceTypeId != kDeviceParallel)
            limit = m_link.ReadSampleLimit().value_or(kDefaultSampleLimit);
        CDialogSelectCdsHarmMode dialog(this, ui, &m_doc.cdsHarmonicMode, limit);
        m_runModal(dialog);
        break;
    }
    // The toggles store exactly 0 or 1, so any nonzero value counts as on and becomes 0.
    case 13: m_doc.overlapDdsAndAdc = m_doc.overlapDdsAndAdc ? 0 : 1; break;
    case 14: m_doc.swapDetectorsOnReverseScan = m_doc.swapDetectorsOnReverseScan ? 0 : 1; break;
    case 15: m_doc.autoPowerdownDds = m_doc.autoPowerdownDds ? 0 : 1; break;
    case 16: {
        // This case and the next open the same dialog on different fields. The last argument, 0
        // here and 1 there, must stay matched to the field passed with it.
        CDialogRefModeConfig dialog(this, &m_doc.rfIvMode, 0);
        m_runModal(dialog);
        break;
    }
    case 17: {
        CDialogRefModeConfig dialog(this, &m_doc.referenceModeConfig, 1);
        m_runModal(dialog);
        break;
    }
    case 18: {
        CDialogHardwareType dialog(this, &m_doc.hardwareType);
        m_runModal(dialog);
        break;
    }
    case 19: configureHardware(); break;
    case 20:
        doublePrompt("Please enter a value for the RF DDS frequency offset (MHz)", -1e10, 1e10,
                     m_doc.rfDdsOffsetFrequency, true);
        break;
    case 21: m_doc.loadZ0WithCalibrationData = m_doc.loadZ0WithCalibrationData ? 0 : 1; break;
    default: break;
    }
    afterHardwareAction();
}

void CLeftView::chooseInterface()
{
    // Remembered before the dialog runs, because the dialog gets the address of the document's
    // field and the old value could not be recovered afterwards.
    const int32_t driver = m_doc.parallelDriver;
    InterfacePlaces places;
    places.interfaceType = &m_doc.interfaceTypeId;
    places.portAddress = &m_doc.parallelPortAddress;
    places.portName = &m_doc.parallelPortName;
    places.driver = &m_doc.parallelDriver;
    places.adcTimeout = &m_doc.adcTimeout;
    places.remoteAddress = &m_doc.remoteSystemIpAddress;
    places.remotePort = &m_doc.serverPortNumber;
    places.dds9912 = &m_doc.dds9912;
    places.usbInstance = &m_doc.deviceInstance;
    places.pluginName = &m_doc.customVnaDllName;
    places.pluginFolder = m_doc.PluginFolder();
    CInterfaceDialog dialog(this, m_doc.Context().ui, places);
    m_runModal(dialog);
    m_doc.hardwarePresent = 0; // the next scan checks the hardware again
    if (m_doc.parallelDriver != driver) {
        // The scan is stopped before the port is released, so that it is not left using a port
        // that has gone. With the driver unchanged, the port is kept.
        m_link.StopScan();
        m_doc.ReleaseParallelPort(); // made again, with the new driver, by the next scan
    }
    // Tested apart from the driver change, so choosing the TCP client stops the scan even when the
    // driver is the same.
    if (m_doc.interfaceTypeId == kDeviceTcpClient)
        m_link.StopScan();
}

// Opens the configuration that fits the hardware type. Types other than the two tested open
// nothing, but hardwarePresent is still cleared, so the next scan checks the hardware again.
void CLeftView::configureHardware()
{
    if (m_doc.hardwareType == kHardwareVna) {
        CDialogHardwareBrek dialog(this, &m_doc);
        // Must be set before the dialog runs. The callback captures the dialog by reference, which
        // holds because m_runModal returns before the dialog goes out of scope, and the
        // calibration window takes the dialog as its parent so that it opens over it.
        dialog.setCalibrateRunner([this, &dialog] {
            CDialogCalibrateMasterOsc calibrate(&dialog, &m_doc);
            m_runModal(calibrate);
        });
        m_runModal(dialog);
    } else if (m_doc.hardwareType == kHardwareAnalyser) {
        // Without a windows port the user gets a message instead. The calibration mode below is
        // set either way.
        if (DocumentWindowsPort* windows = m_doc.GetWindows())
            windows->RunToolDialog(DocumentWindowsPort::ToolDialog::HardwareMsa);
        else
            notAvailable("spectrum analyser's hardware configuration");
        m_doc.sParamCalibrationMode = kMsaCalibrationMode;
    }
    m_doc.hardwarePresent = 0;
}

// Every VNA Hardware action ends here: the frequency limits of the hardware, the analyser's fixed
// detector choices, the analyser bar, and the recompute.
void CLeftView::afterHardwareAction()
{
    if (m_doc.hardwareType == kHardwareVna) {
        // The limits and the band of transverter 0 are set together so that they agree.
        // SelectTransverter later judges saved frequencies against such a band.
        m_doc.lowerFrequencyLimit = m_doc.transverters[0].bandLow = m_doc.minFreqBrek;
        m_doc.upperFrequencyLimit = m_doc.transverters[0].bandHigh = m_doc.maxFreqBrek;
    } else if (m_doc.hardwareType == kHardwareAnalyser) {
        // The analyser's range is its selected band's.
        const MsaHardwareRecord& msa = m_doc.msaHardware;
        // The band index is forced into 0 to 2 before it is used on the arrays: a stored 7 reads
        // band 2 and a stored -1 reads band 0.
        const size_t band = size_t(std::clamp<int32_t>(msa.frequencyBand, 0, 2));
        // For the analyser, minimumFrequency and maximumFrequency move too. SelectTransverter
        // takes the band of transverter 0 from these, so leaving them behind would bring the old
        // range back at the next selection.
        m_doc.minimumFrequency = m_doc.lowerFrequencyLimit = m_doc.transverters[0].bandLow = msa.bandMinimum[band];
        m_doc.maximumFrequency = m_doc.upperFrequencyLimit = m_doc.transverters[0].bandHigh = msa.bandMaximum[band];
        // These are set after every hardware action while the analyser is selected, so a different
        // choice made for them in a dialog does not last.
        m_doc.transmissionAdc = kMsaAdc;
        m_doc.reflectionAdc = kMsaAdc;
        m_doc.alwaysDoDualScan = 0;
        m_doc.rfIvModeInUse = 0;
        m_doc.useRefMode = 0;
        m_doc.reflectionDataPort = 1;
    }
    // Called for each hardware type and not only for the analyser, so that the bar is also turned
    // off when the user changes to other hardware.
    if (MainFramePort* frame = m_doc.GetMainFrame())
        frame->ShowAnalyserBar(m_doc.hardwareType == kHardwareAnalyser);
    finish(kHardware, std::make_pair(true, false));
}

void CLeftView::chooseTransverter(const QString& text, int position)
{
    // Taken before the management dialog, which works on the whole document, so the present
    // frequencies are stored under the transverter that was in use when the item was chosen.
    const int current = m_doc.selectedTransverter;
    if (position == 0) {
        CTransverterManagementDialog dialog(this, m_doc);
        // After accepted edits the selection returns to transverter 0, as the record in use may
        // have changed. Cancelling keeps the selection.
        if (m_runModal(dialog) == QDialog::Accepted) {
            SelectTransverter(current, 0);
            m_doc.selectedTransverter = 0;
        }
    } else if (position == 1) {
        // SelectTransverter moves the frequencies but leaves selectedTransverter alone, so each
        // caller sets the index itself, after the call that still needs the old one.
        SelectTransverter(current, 0);
        m_doc.selectedTransverter = 0;
    } else {
        // The item's text is the only key, since disabled records make rows and indexes differ.
        // Without a match nothing is selected. The search runs on after a match, so of two records
        // with one name the later ends up selected.
        for (int i = 1; i < int(kTransverterCount); ++i) {
            if (QString::fromUtf8(m_doc.transverters[size_t(i)].name.c_str()) == text) {
                SelectTransverter(m_doc.selectedTransverter, i);
                m_doc.selectedTransverter = i;
            }
        }
    }
    m_link.ApplySettings(true, false);
    SelectItem(groupItem(kTransverters));
}

// Swaps frequency settings between two transverters: the document's scan values are saved in the
// old record, then the new record's are checked against its band and loaded. If either index is
// out of range, nothing is changed at all.
void CLeftView::SelectTransverter(int oldIndex, int newIndex)
{
    if (oldIndex < 0 || oldIndex >= int(kTransverterCount) || newIndex < 0 || newIndex >= int(kTransverterCount))
        return;
    TransverterRecord& from = m_doc.transverters[size_t(oldIndex)];
    // Saving must come before loading. When both indexes are equal, the present values are then
    // stored first and read back, so those that fit the band survive.
    from.start = m_doc.startFrequency;
    from.stop = m_doc.stopFrequency;
    from.centre = m_doc.centreFrequency;
    from.span = m_doc.spanFrequency;

    TransverterRecord& to = m_doc.transverters[size_t(newIndex)];
    // Transverter 0 has no band of its own to configure. It takes the instrument's range afresh at
    // each selection.
    if (newIndex == 0) {
        to.bandLow = m_doc.minimumFrequency;
        to.bandHigh = m_doc.maximumFrequency;
    }
    const double low = to.bandLow;
    const double high = to.bandHigh;
    m_doc.lowerFrequencyLimit = low;
    m_doc.upperFrequencyLimit = high;
    // The band includes its low end but not its high end. For a band of 144 to 146 MHz, a saved
    // start of 100 MHz becomes 144 MHz. A NaN fails both comparisons and also falls back.
    const double start = low <= to.start && to.start < high ? to.start : low;
    // Checked against the start just chosen rather than the band's low end, so the stop can't come
    // out below the start. A saved stop at the band's high end fails the test but gets that same
    // value.
    const double stop = start <= to.stop && to.stop < high ? to.stop : high;
    const double centre = low <= to.centre && to.centre < high ? to.centre : (low + high) / 2.0;
    double span = kFallbackSpan;
    // The span must be smaller than the band. In a 2 MHz band a saved span of 5 MHz, or of exactly
    // 2 MHz, is replaced by 1 MHz.
    if (!std::isnan(to.span) && to.span >= 0.0 && to.span < high - low)
        span = to.span;
    // The corrected values go into both the record and the document, so an unusable saved value is
    // gone after its first use.
    to.start = m_doc.startFrequency = start;
    to.stop = m_doc.stopFrequency = stop;
    to.centre = m_doc.centreFrequency = centre;
    to.span = m_doc.spanFrequency = span;
    // Comes last, so that the scan bar is shown with the document's new frequencies already in
    // place.
    m_link.ShowScanBar();
}

void CLeftView::chooseSwitch(int record, uint32_t value, uint32_t kind)
{
    if (record == 71) {
        // The dialog is told how many switch lines there are. With no answer from the device, it
        // is told one.
        const int lines = m_link.ReadSwitchLineCount().value_or(1);
        DialogSwitchAttenSettings dialog(this, m_doc.Context().ui, &m_doc.switches, &m_doc.attenuators,
                                         &m_doc.invertAttenuatorLines, &m_doc.forwardAttenuatorSetting,
                                         &m_doc.reverseAttenuatorSetting, lines);
        m_runModal(dialog);
    } else if (kind & 0x02) {
        // Stores the index that FillSwitchGroup compares with each attenuator entry's Value, so
        // picking one item unticks the others at the next fill.
        m_doc.currentAttenuator = int32_t(value);
    } else if (kind & 0x01) {
        // The value is used as an array index, so one beyond the switch array is ignored.
        if (value < kSwitchCount)
            m_doc.switches[value].state = m_doc.switches[value].state ? 0 : 1;
    } else if (kind & (0x04 | 0x08)) {
        GetRecordField(m_doc, record).toggle();
    }
    // Reached from each branch, so the settings are applied even if the dialog was cancelled or no
    // Kind bit matched.
    m_link.ApplySettings(false, false);
    SelectItem(groupItem(kSwitches));
}

// The tool items of the Instrument Mode group (a running scan has been stopped).
void CLeftView::openInstrumentTool(uint32_t kind)
{
    DocumentWindowsPort* windows = m_doc.GetWindows();
    // The signal generator and the debug I/O window exclude each other: each opens only once the
    // document confirms that the other is closed.
    if (kind & 0x01) {
        if (m_doc.CheckDebugIoClosed(true))
            openWindow(DocumentWindowsPort::Window::SignalGenerator, "signal generator");
    } else if (kind & 0x02) {
        if (m_doc.CheckSignalGeneratorClosed(true))
            openDebugIo();
    } else if (kind & 0x08) {
        if (windows)
            windows->RunToolDialog(DocumentWindowsPort::ToolDialog::VectorVoltmeter);
        else
            notAvailable("vector voltmeter");
    }
}

void CLeftView::openDebugIo()
{
    // At most one debug I/O window is kept, registered with the document. The cast gives null when
    // none is registered, and only then is a new one built.
    auto* window = dynamic_cast<CDialogDebugIO*>(m_doc.GetToolWindow(ToolWindowKind::DebugIo));
    if (!window) {
        // The window gets a way to fetch the port instead of a pointer, so a port released after a
        // driver change is not held on to. Name and address are set on each fetch, which picks up
        // later changes to the settings. Null means that the port could not be made.
        window = new CDialogDebugIO(this, m_doc, [this]() -> CParallelPort* {
            if (!m_doc.CreateParallelPort())
                return nullptr;
            CParallelPort* port = m_doc.GetParallelPort();
            port->SetPort(m_doc.parallelPortName, m_doc.parallelPortAddress);
            return port;
        });
        window->setWindowFlag(Qt::Window);
        m_doc.RegisterToolWindow(ToolWindowKind::DebugIo, window);
    }
    // The window may be an old one that is minimised or covered, so it is restored and brought to
    // the front.
    window->showNormal();
    window->raise();
}

void CLeftView::runCalibrateVvm()
{
    if (DocumentWindowsPort* windows = m_doc.GetWindows())
        windows->RunToolDialog(DocumentWindowsPort::ToolDialog::CalibrateVvm);
    else
        notAvailable("VVM calibration table");
}

// The name goes after "The" in the sentence, so callers pass it without an article: "vector
// voltmeter" gives "The vector voltmeter is not available in this build." The text is logged
// first, so a trace remains even without a user interface.
void CLeftView::notAvailable(const char* name)
{
    const std::string text = cfmt("The %s is not available in this build.", name);
    logMessage("tree", "%s", text.c_str());
    if (UiServices* ui = m_doc.Context().ui)
        ui->ShowMessageText(text, kMbOk | kMbIconInformation);
}

} // namespace corvane
