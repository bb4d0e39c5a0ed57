// The report's plain parts: row frequencies, copy-command numbering and pagination.
#include "corvane/ui/views/CCorvaneReportView.h"
#include "corvane/ui/views/ReportColumns.h"
#include "platform/base/Cfmt.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace corvane;

namespace {

// Rows are compared as six-decimal MHz text with a leading space, so 0.1e6 Hz becomes " 0.100000"
// and last-bit rounding from repeated adding or multiplying does not matter.
std::vector<std::string> MHzTexts(const std::vector<double>& hz)
{
    std::vector<std::string> t;
    for (double f : hz)
        t.push_back(cfmt(" %f", f / 1e6));
    return t;
}

} // namespace

TEST(ReportRowFrequencies, LinearAndLogarithmicPlans)
{
    struct Case {
        double start, stop;
        int steps;
        bool log;
        std::vector<std::string> rows;
    };
    // A plan of n steps gives n + 1 rows, both ends included. Three logarithmic steps from 1 to
    // 1000 MHz have the ratio 1000^(1/3) = 10, and zero steps leave the start frequency alone.
    const Case cases[] = {
        {1e6, 5e6, 4, false, {" 1.000000", " 2.000000", " 3.000000", " 4.000000", " 5.000000"}},
        {0.1e6, 0.4e6, 3, false, {" 0.100000", " 0.200000", " 0.300000", " 0.400000"}},
        {1e6, 100e6, 2, true, {" 1.000000", " 10.000000", " 100.000000"}},
        {1e6, 1000e6, 3, true, {" 1.000000", " 10.000000", " 100.000000", " 1000.000000"}},
        {7e6, 7e6, 0, false, {" 7.000000"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MHzTexts(ReportRowFrequencies(c.start, c.stop, c.steps, c.log)), c.rows)
            << c.start << " " << c.stop << " " << c.steps << " " << c.log;
}

// A logarithmic plan multiplies by one ratio a row: the last row is the stop frequency.
TEST(ReportRowFrequencies, LogarithmicRowsAccumulateTheRatio)
{
    const std::vector<double> rows = ReportRowFrequencies(2e6, 30e6, 50, true);
    ASSERT_EQ(rows.size(), 51u);
    const double ratio = rows[1] / rows[0];
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_DOUBLE_EQ(rows[i], rows[i - 1] * ratio);
    // Fifty multiplications pile up rounding error, so the last row is held to within a thousandth
    // of a hertz, not to equality.
    EXPECT_NEAR(rows.back(), 30e6, 1e-3);
}

TEST(ReportCopyCommands, ColumnsStepOverTheCopyAllEntry)
{
    struct Case {
        int column, id;
    };
    // Up to column 29 the id is 32781 + column. From column 30 it is one higher, because 32811
    // belongs to the copy of all columns: 30 gives 32812 and 113 gives 32895. Columns outside 0 to
    // 113 give 0.
    const Case cases[] = {{0, 32781}, {1, 32782}, {29, 32810}, {30, 32812}, {31, 32813}, {113, 32895}, {114, 0},
                          {200, 0}, {-1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(CopyCommandId(c.column), c.id) << c.column;
        // Id 0 stands for several columns, so it has no way back and is left out of the round
        // trip.
        if (c.id) {
            EXPECT_EQ(CopyCommandColumn(c.id), c.column) << c.id;
        }
    }
    for (int id : {32780, 32811, 32896, 0})
        EXPECT_EQ(CopyCommandColumn(id), -1) << id;
}

TEST(ReportPrintLayout, PagesForRowsAndLineHeight)
{
    struct Case {
        int height, line, rows, linesPerPage, pages;
    };
    // Pages round up, so 101 rows at 50 a page need a third. A line height of zero yields one row
    // a page instead of a division by zero.
    const Case cases[] = {
        {1100, 20, 120, 50, 3}, // 55 lines, five of them for the rules, titles and footer
        {1100, 20, 100, 50, 2},
        {1100, 20, 101, 50, 3},
        {1100, 20, 1, 50, 1},
        {1100, 20, 0, 50, 1},   // an empty report still prints its header page
        {100, 20, 10, 1, 10},   // a page too short for the frame still holds one row
        {1100, 0, 5, 1, 5},
    };
    for (const Case& c : cases) {
        const ReportPrintLayout layout = ComputeReportPrintLayout(c.height, c.line, c.rows);
        EXPECT_EQ(layout.linesPerPage, c.linesPerPage) << c.height << "/" << c.line << " " << c.rows;
        EXPECT_EQ(layout.pages, c.pages) << c.height << "/" << c.line << " " << c.rows;
    }
}
