#pragma once
// What the document calls and reads of the report view (a list of points by row and column).
// Implemented by the UI's report view (UI thread), which registers with the document.

#include <string>
#include <vector>

namespace corvane {

class ReportViewPort {
public:
    virtual ~ReportViewPort() = default;

    virtual void SetupColumns() = 0;
    virtual void FillRows() = 0;
    virtual void AddScanPoint() = 0;             // the row of the newest scan point

    virtual int RowCount() const = 0;
    // Column indexes in the header's display order.
    virtual std::vector<int> ColumnOrder() const = 0;
    virtual bool IsRowSelected(int row) const = 0;
    virtual std::string ItemText(int row, int column) const = 0;
};

} // namespace corvane
