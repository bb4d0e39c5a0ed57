#pragma once
// What the document's commands need of the windows around it: the main window's show state, repaints
// of the right-pane views, the clipboard, and the modeless windows the document asks for (created by
// the user interface, which registers each with the document). Implemented by the main frame (UI
// thread), which registers with the document and unregisters before it goes; never owned by the core.

#include <string>

namespace corvane {

class DocumentWindowsPort {
public:
    enum class View { Graph, Report, EqCct };
    enum class Window { NetworkSimulation, MarkerMeasurement, AverageControl, SignalGenerator };
    // Modal tools the settings tree runs over the document.
    enum class ToolDialog { VectorVoltmeter, CalibrateVvm, HardwareMsa };

    // Windows show commands the automation member ShowWindow passes.
    static constexpr int kShowDefault = 10;
    static constexpr int kShowMinimised = 2;

    virtual ~DocumentWindowsPort() = default;

    virtual void ShowMainWindow(int showCommand) = 0;
    // Invalidates, erases and repaints the view at once; false when it does not exist.
    virtual bool RepaintView(View view) = 0;
    // Every view redraws from the document.
    virtual void UpdateAllViews() = 0;

    // The clipboard emptied and given `text` twice, under the format "CSV" and as plain text; false
    // when the clipboard cannot be opened or emptied.
    virtual bool CopyText(const std::string& text) = 0;
    // The clipboard emptied and given a picture of the view (white background). For the graph the
    // document has set its clipboard-drawing and print-notes-drawing flags before the call.
    virtual bool CopyViewPicture(View view) = 0;

    // Creates the window once (a failed creation may be retried); true when it exists afterwards.
    virtual bool CreateWindow(Window window) = 0;
    // Restores or minimises the window when it exists.
    virtual void ShowWindow(Window window, bool restore) = 0;
    // Runs the tool modally and returns its dialog result (0 when it cannot be run).
    virtual int RunToolDialog(ToolDialog tool) = 0;
};

} // namespace corvane
