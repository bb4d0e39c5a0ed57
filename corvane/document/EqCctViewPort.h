#pragma once
// What the document calls and reads of the equivalent-circuit view. Implemented by the UI's
// equivalent-circuit view (UI thread), which registers with the document.

#include <cstdint>
#include <string>

namespace corvane {

class EqCctViewPort {
public:
    static constexpr int kResultCount = 32;

    virtual ~EqCctViewPort() = default;

    // The three selections: device type, model and data source.
    virtual int DeviceType() const = 0;
    virtual int Model() const = 0;
    virtual int DataSource() const = 0;
    virtual void SetSelections(int deviceType, int model, int dataSource) = 0;
    // Bit i set: result i is valid. Results are unscaled.
    virtual uint32_t ResultMask() const = 0;
    virtual double Result(int index) const = 0;

    virtual void UpdateFromDocument() = 0;
    virtual void EnableControls() = 0;
    virtual void Autoscale() = 0;                // over the scan and the four stores
    virtual void OnRefineResult() = 0;           // refused by the view while a scan runs
    virtual void LogResults(const std::string& text) = 0;
    virtual void SetLogFileName(const std::string& path) = 0;
};

} // namespace corvane
