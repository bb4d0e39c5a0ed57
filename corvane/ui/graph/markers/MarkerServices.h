#pragma once
// What the marker code needs of the document and the windows beyond their fields: single-point
// processing, the status pane, the marked-trace refresh, view updates and the selection chooser.
// Implemented by the graph view's owner over CCorvaneDoc (UI thread); borrowed, never owned.

#include "corvane/document/records/FlagSet128.h"

#include <array>
#include <string>

namespace corvane {

class MarkerServices {
public:
    virtual ~MarkerServices() = default;
    // CCorvaneDoc::ProcessPoints for point `point` of source (0 scan, 1-4 stores, 5 simulation) into
    // that source's display arrays, for `types`, with the "Reflection data port" and the store number.
    virtual void ProcessMarkerPoint(int source, int point, const FlagSet128& types) = 0;
    // Status pane 0 of the main frame.
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void UpdateMarkedTraces() = 0;
    virtual void UpdateAllViews() = 0;
    // The selection chooser (dialog 195) over five sets with title string `titleId`; true on OK, the
    // sets then hold the choice.
    virtual bool ChooseMeasurementTypes(std::array<FlagSet128, 5>& sets, int titleId) = 0;
};

// What placement and the chart read of the marker measurements window.
class MarkerMeasurementSink {
public:
    static constexpr int kColumnCount = 10;
    virtual ~MarkerMeasurementSink() = default;
    virtual bool ShowOnTraceDisplay() const = 0;
    virtual bool ShowOnPrintout() const = 0;
    virtual int SetCell(int row, int column, bool placed, double value) = 0;
    // Column 0 the labels, 1..9 the ticked markers' values; lines separated by '\n'.
    virtual const std::array<std::string, kColumnCount>& ColumnTexts() const = 0;
};

} // namespace corvane
