// Feeds arbitrary bytes to a real document as a configuration file, loaded as the user's Load does
// (settings applied, scan bar read), then paints the rectangular chart through the recording painter:
// whatever the reader takes, the code using the settings must finish in bounded time and memory.
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/base/RecordingPainter.h"
#include "corvane/ui/graph/core/GraphViewCore.h"
#include "platform/base/AtomicFile.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace {

// One profile and data folder for the run, removed at exit.
const std::string& workFolder()
{
    static const std::string folder = [] {
        const std::filesystem::path path =
            std::filesystem::temp_directory_path() / ("corvane-fuzz-chart-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        ::setenv("XDG_CONFIG_HOME", path.c_str(), 1);
        ::setenv("XDG_DATA_HOME", path.c_str(), 1);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("corvane-fuzz-chart-" + std::to_string(::getpid())), ec);
        });
        return path.string();
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace corvane;
    const std::string path = workFolder() + "/input.cfg";
    if (!writeFileAtomically(path, std::string_view(reinterpret_cast<const char*>(data), size)))
        return 0;
    ApplicationContext context;
    context.applicationName = "CorvaneFuzz";
    CCorvaneDoc doc(context);
    doc.LoadConfigurationFile(path);
    GraphViewCore core(doc);
    core.UpdateFromDocument();
    RecordingPainter painter;
    core.DrawChart(painter, ChartArea{0, 0, 800, 600}, 12);
    return 0;
}
