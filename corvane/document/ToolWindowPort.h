#pragma once
// The document's modeless tool windows (tool window, marker measurements, network simulation, signal
// generator, I/O debug, averaging control, print notes). The UI creates and owns each window and
// registers it with the document; the document asks the registered ones to close when it goes.

namespace corvane {

class ToolWindowPort {
public:
    virtual ~ToolWindowPort() = default;
    virtual bool IsWindowVisible() const = 0;
    // Close and destroy the window; it unregisters itself (or has been unregistered already).
    virtual void DestroyWindow() = 0;
    // Show the document's values again after the document changed them itself.
    virtual void RefreshFromDocument() {}
};

class SignalGeneratorPort : public ToolWindowPort {
public:
    virtual void OnScanData() = 0;               // the block the sweep thread just delivered
};

class NetworkSimulationPort : public ToolWindowPort {
public:
    virtual void LoadFromDocument() = 0;         // copy the five calculation slots and refresh
};

} // namespace corvane
