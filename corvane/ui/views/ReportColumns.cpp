/*
 * Turns the document's displayed quantities into a flat list of table columns, and supplies the
 * row frequencies and copy command numbers that go with it. BuildReportColumns first gathers one
 * source entry per displayed type, then appends the columns group by group: frequency, scan, shown
 * stores, simulation. Index vectors parallel to the sources tie an entry to its columns. No
 * measured values are copied: the layout points into the document's arrays, so it must not outlive
 * them.
 */
#include "corvane/ui/views/ReportColumns.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/processing/PointProcessing.h"
#include "corvane/res/StringTable.h"
#include "corvane/ui/graph/core/GraphTables.h"
#include "platform/base/Cfmt.h"

#include <cmath>

namespace corvane {

namespace {

constexpr int kTextFrequency = 444;
constexpr int kTextCopyFrequency = 445;
constexpr int kTextCopyColumn = 446;
constexpr int kTextStoreColumn = 447;
constexpr int kTextCopyStoreColumn = 450;
constexpr int kTextSimulationColumn = 943;
constexpr int kTextCopySimulationColumn = 944;
// Menu entries below this column number 32781 + column; from it on they step over 32811.
constexpr int kFirstShiftedColumn = kCopyAllColumnsCommand - kCopyFirstColumnCommand;

// An equation owns two consecutive types, so the halving drops the form: 49 and 50 both give
// equation 1. The caller must pass an equation type, because a smaller number would wrap to a huge
// index.
size_t equationOf(int type) { return size_t(type - kFirstEquationQuantity) / 2; }

const std::vector<double>* arrayOf(const DisplayArrays& arrays, int type) { return &arrays[size_t(type)]; }

} // namespace

bool ReportTypeDefined(const CCorvaneDoc& doc, int type)
{
    if (!IsEquationType(type))
        return true;
    const CEquationParser& parser = doc.equationParsers[equationOf(type)];
    return parser.compiled && parser.HasProgram();
}

// Types 47 + 2e show the magnitude or real part of equation e, 48 + 2e its angle or imaginary part,
// in the form point processing used (the parser's display-type flag).
std::string ReportColumnTitle(const CCorvaneDoc& doc, int type)
{
    if (type < 0 || type >= kDisplayQuantityCount)
        return {};
    if (!IsEquationType(type))
        return kDisplayQuantityNames[size_t(type)];
    const size_t e = equationOf(type);
    const std::string& label = doc.equationLabels[e];
    const bool first = (type - kFirstEquationQuantity) % 2 == 0;
    if (doc.equationParsers[e].displayTypeFlag)
        return first ? "|" + label + "|" : "<" + label;
    return label + (first ? " Real" : " Imag");
}

// With types 0, 1 and a defined equation at 47, stores 1 and 3 shown (mask 5) and the simulation
// on, column 0 is the frequency, 1 to 3 the scan, 4 to 7 the two stores and 8 to 9 the simulation.
// The store group then starts at 4, the simulation group at 8, and the first equation column is 3.
ReportColumns BuildReportColumns(const CCorvaneDoc& doc, unsigned storesShown, bool showSimulation)
{
    ReportColumns c;
    for (int t = 0; t < kDisplayQuantityCount; ++t) {
        if (!doc.displayedTypes.TestBit(t))
            continue;
        ReportColumnSource s;
        s.type = t;
        s.scan = arrayOf(doc.displayArrays, t);
        for (int k = 0; k < kReportStoreCount; ++k)
            if (storesShown & (1u << k))
                s.store[size_t(k)] = arrayOf(doc.storeDisplayArrays[size_t(k)], t);
        if (showSimulation)
            s.simulation = arrayOf(doc.workDisplayArrays, t);
        c.sources.push_back(s);
    }
    const size_t n = c.sources.size();
    c.scanColumn.assign(n, -1);
    c.simulationColumn.assign(n, -1);
    for (auto& columns : c.storeColumn)
        columns.assign(n, -1);

    // Titles and menu texts grow together, so one index serves both; the returned number is the
    // new column's position.
    auto add = [&c](std::string title, std::string menu) {
        c.titles.push_back(std::move(title));
        c.menuTexts.push_back(std::move(menu));
        return int(c.titles.size()) - 1;
    };
    add(LoadText(kTextFrequency), LoadText(kTextCopyFrequency));

    std::vector<std::string> titles(n);
    for (size_t i = 0; i < n; ++i)
        titles[i] = ReportColumnTitle(doc, c.sources[i].type);

    for (size_t i = 0; i < n; ++i) {
        const int type = c.sources[i].type;
        // An undefined equation keeps its source entry with scanColumn -1, so indexes stay aligned
        // across the parallel vectors.
        if (!ReportTypeDefined(doc, type))
            continue;
        c.scanColumn[i] = add(titles[i], cfmt(LoadText(kTextCopyColumn), titles[i].c_str()));
        // Column 0 is the frequency, so 0 is free to mean that no equation column has been found
        // yet.
        if (IsEquationType(type) && c.firstEquationColumn == 0)
            c.firstEquationColumn = c.scanColumn[i];
    }

    // Taken before the store columns are added; with no store shown it equals the simulation
    // group's start.
    c.storeGroupStart = int(c.titles.size());
    for (int k = 0; k < kReportStoreCount; ++k) {
        if (!(storesShown & (1u << k)))
            continue;
        for (size_t i = 0; i < n; ++i) {
            if (IsEquationType(c.sources[i].type))
                continue;
            // The loaded text serves as the format, so its placeholders must match the arguments:
            // an integer, then a C string. Stores are numbered from 1 in the text, from 0 in the
            // arrays.
            c.storeColumn[size_t(k)][i] = add(cfmt(LoadText(kTextStoreColumn), k + 1, titles[i].c_str()),
                                              cfmt(LoadText(kTextCopyStoreColumn), k + 1, titles[i].c_str()));
        }
    }

    c.simulationGroupStart = int(c.titles.size());
    if (showSimulation) {
        for (size_t i = 0; i < n; ++i) {
            if (IsEquationType(c.sources[i].type))
                continue;
            c.simulationColumn[i] = add(cfmt(LoadText(kTextSimulationColumn), 1, titles[i].c_str()),
                                        cfmt(LoadText(kTextCopySimulationColumn), 1, titles[i].c_str()));
        }
    }
    return c;
}

std::vector<double> ReportRowFrequencies(double start, double stop, int steps, bool logarithmic)
{
    std::vector<double> rows;
    if (steps < 0)
        return rows;
    rows.reserve(size_t(steps) + 1);
    // The logarithms need start and stop above zero. From 100 to 10000 in 2 steps the ratio is 10,
    // giving 100, 1000 and 10000; since a row is the product of the one before, rounding can leave
    // the last row slightly off stop.
    if (logarithmic) {
        // steps 0 has a single row at the start; no ratio is needed.
        const double ratio = steps > 0 ? std::pow(10.0, (std::log10(stop) - std::log10(start)) / steps) : 1.0;
        double f = start;
        for (int i = 0; i <= steps; ++i) {
            rows.push_back(f);
            f *= ratio;
        }
        return rows;
    }
    // Computed from start afresh for each row, so rounding does not build up as it does in the
    // logarithmic plan.
    for (int i = 0; i <= steps; ++i)
        rows.push_back(steps > 0 ? start + (stop - start) * i / steps : start);
    return rows;
}

int CopyCommandId(int column)
{
    if (column < 0)
        return 0;
    // Column 29 gets 32810 and column 30 gets 32812. Column 113 gets 32895, the last id, and
    // column 114 falls past it and yields 0.
    const int id = kCopyFirstColumnCommand + column + (column >= kFirstShiftedColumn ? 1 : 0);
    return id <= kCopyLastColumnCommand ? id : 0;
}

int CopyCommandColumn(int id)
{
    if (id < kCopyFirstColumnCommand || id > kCopyLastColumnCommand || id == kCopyAllColumnsCommand)
        return -1;
    return id < kCopyAllColumnsCommand ? id - kCopyFirstColumnCommand : id - kCopyFirstColumnCommand - 1;
}

} // namespace corvane
