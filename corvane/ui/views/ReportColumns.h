#pragma once
// The report table's layout derived from the document: one source entry per displayed quantity, the
// list columns of the scan, store and simulation groups with their titles and copy-menu texts, the
// rows' frequencies, and the numbering of the copy commands. Plain data built on the UI thread by
// the report view, which owns it; the arrays it points to belong to the document.

#include <array>
#include <string>
#include <vector>

namespace corvane {

class CCorvaneDoc;

inline constexpr int kReportStoreCount = 4;

// One displayed quantity: the document's arrays of it (one double a point) for the scan, each store
// (null when that store is not shown) and the simulation (null when it is not shown).
struct ReportColumnSource {
    int type = -1;
    const std::vector<double>* scan = nullptr;
    std::array<const std::vector<double>*, kReportStoreCount> store{};
    const std::vector<double>* simulation = nullptr;
};

struct ReportColumns {
    std::vector<ReportColumnSource> sources;
    // Per list column, in list order: its title and its copy-menu text.
    std::vector<std::string> titles;
    std::vector<std::string> menuTexts;
    // Per source entry: the list column of the scan group, of store k's group and of the simulation
    // group; -1 where the entry has none (an undefined equation; equations outside the scan group).
    std::vector<int> scanColumn;
    std::array<std::vector<int>, kReportStoreCount> storeColumn;
    std::vector<int> simulationColumn;
    int storeGroupStart = 1;
    int simulationGroupStart = 1;
    int firstEquationColumn = 0; // 0 when no equation column exists
};

// The column layout for the document's displayed quantities. storesShown: bit k-1 shows store k.
ReportColumns BuildReportColumns(const CCorvaneDoc& doc, unsigned storesShown, bool showSimulation);

// Title of display type `type` (0-66); an equation's title follows its label and form.
std::string ReportColumnTitle(const CCorvaneDoc& doc, int type);
// Whether the equation that owns `type` is defined (its parser holds a compiled program); true for
// every other type.
bool ReportTypeDefined(const CCorvaneDoc& doc, int type);

// Frequencies in Hz of the rows 0..steps: linear from start to stop, or on a logarithmic plan start
// multiplied by the constant ratio once a row.
std::vector<double> ReportRowFrequencies(double start, double stop, int steps, bool logarithmic);

// Copy commands of the context menu. The fixed entry "Copy All Columns to Clipboard" owns 32811
// inside the column range, so the copy entries count up from 32781 and step over it: column c has
// 32781 + c below column 30 and 32782 + c from there on, up to 32895 (114 columns). 0: the column
// has no entry. CopyCommandColumn is the inverse; -1 for ids outside the range and for 32811.
inline constexpr int kCopyFirstColumnCommand = 32781;
inline constexpr int kCopyAllColumnsCommand = 32811;
inline constexpr int kCopyLastColumnCommand = 32895;
int CopyCommandId(int column);
int CopyCommandColumn(int id);

} // namespace corvane
