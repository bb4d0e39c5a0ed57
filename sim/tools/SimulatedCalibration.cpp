#include "sim/tools/SimulatedCalibration.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/document/headless/ScriptedCalibrationDialogs.h"
#include "platform/base/Cfmt.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/board/SimBus.h"
#include "sim/board/SimulatedBoard.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace corvane::sim {

namespace {

// The standard each prompt of the dual response and one-port sequence asks for (string ids of the
// prompts), and the question whether to skip the isolation (answered No: it is measured).
struct PromptStandard {
    int prompt;
    const char* device;
};
constexpr PromptStandard kStandards[] = {{241, "open"}, {240, "short"}, {242, "load"}, {238, "through"}};
constexpr int kMsgSkipIsolation = 353;

const char* standardFor(int prompt)
{
    for (const PromptStandard& s : kStandards)
        if (s.prompt == prompt)
            return s.device;
    return nullptr;
}

// XDG config and data folders of the run's own: the document reads and writes its profile there.
class TemporaryProfile {
public:
    TemporaryProfile()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvane-simcal-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            m_root = pattern;
        if (ok()) {
            ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
            ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        }
    }
    ~TemporaryProfile()
    {
        std::error_code ec;
        if (ok())
            std::filesystem::remove_all(m_root, ec);
    }
    TemporaryProfile(const TemporaryProfile&) = delete;
    TemporaryProfile& operator=(const TemporaryProfile&) = delete;
    bool ok() const { return !m_root.empty(); }

private:
    std::filesystem::path m_root;
};

// The response and one-port calibration measured with both detectors: its reflection terms serve
// the reflection mode (the default), its transmission terms the transmission and dual modes. Ideal
// standard models (the emulated standards are ideal); the models travel in the calibration file.
void prepare(CCorvaneDoc& doc, const SimulatedCalibration& plan)
{
    doc.interfaceTypeId = kDeviceUsb;
    doc.traceSteps = plan.steps;
    doc.scanStart = plan.start;
    doc.scanStop = plan.stop;
    doc.sParamCalibrationMode = 4;
    doc.instrumentMode = 2;
    doc.copPf = 0;
    doc.rshOhms = 0;
    doc.lshNh = 0;
    doc.rldOhms = 50;
    doc.lldNh = 0;
    doc.cldPf = 0;
    doc.systemReferenceZ = 50;
    doc.calibrationPlaneOffset = 0;
}

// The messages shown other than the isolation question: an empty text when there were none.
std::string unexpectedMessages(const HeadlessUi& ui)
{
    std::string text;
    for (const HeadlessUi::Shown& s : ui.shown)
        if (s.stringId != kMsgSkipIsolation)
            text += (text.empty() ? "" : "; ") + s.text;
    return text;
}

} // namespace

bool SimulatedCalibration::Connect(std::string_view device, std::string* error)
{
    DeviceUnderTest dut;
    if (!DeviceUnderTest::parse(device, &dut, error))
        return false;
    for (const std::shared_ptr<SimulatedBoard>& board : SimBus::instance().boards())
        board->setDevice(dut);
    return true;
}

bool SimulatedCalibration::Run(const std::string& file, std::string* error)
{
    auto refuse = [error](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    if (SimBus::instance().boards().empty())
        return refuse("no emulated board is plugged in");
    const TemporaryProfile profile;
    if (!profile.ok())
        return refuse("no temporary profile folder");

    NotificationQueue queue;
    HeadlessUi ui;
    ApplicationContext context;
    context.applicationName = "corvane-simcal";
    context.mainWindow = &queue;
    context.ui = &ui;
    CCorvaneDoc doc(context);
    if (doc.GetDevice()->SetMode(kDeviceUsb) != 1)
        return refuse("the USB interface does not open");
    if (steps > doc.pointCapacity)
        return refuse(cfmt("%d steps: the document holds %d", steps, int(doc.pointCapacity)));
    prepare(doc, *this);

    ScriptedCalibrationDialogs dialogs(doc, queue);
    // Only a hang ends a standard's scan: a loaded machine (or a sanitizer build) may take minutes.
    dialogs.scanTimeout = std::chrono::minutes(5);
    std::string failure;
    dialogs.onPrompt = [&](const ScriptedCalibrationDialogs::Prompt& p) {
        const char* device = standardFor(p.prompt);
        if (!device)
            failure = cfmt("unexpected prompt %d", p.prompt);
        else
            Connect(device, &failure);
        if (!failure.empty())
            dialogs.promptAnswers.push_back(kPromptCancel);
    };
    ui.messageAnswers.push_back(kIdNo); // skip the isolation?
    ui.fileAnswers.push_back(file);     // the calibration's save chooser
    doc.RegisterCalibrationDialogs(&dialogs);
    doc.OnCalibrate();
    doc.UnregisterCalibrationDialogs(&dialogs);

    if (!failure.empty())
        return refuse(failure);
    const std::string messages = unexpectedMessages(ui);
    if (doc.calibration.calibrationValid != 1 || dialogs.prompts.size() != std::size(kStandards))
        return refuse("the calibration did not complete: " + messages);
    if (!messages.empty() || !std::filesystem::exists(file))
        return refuse("the calibration file was not written: " + messages);
    return true;
}

} // namespace corvane::sim
