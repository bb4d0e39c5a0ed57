// The report view over a real document: columns and cells after the recompute, rows gained point by
// point, column copies on the clipboard, the document's copy of all columns, and printing to PDF.
#include "tests/ui/views/ReportFixture.h"

#include "corvane/document/DocumentWindowsPort.h"
#include "platform/base/Cfmt.h"

#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>
#include <QPrinter>

#include <array>
#include <cstdio>
#include <filesystem>

using namespace corvane;
using namespace corvane::test;

namespace {

// Strips spaces alone. A blank string returns early, since substr would throw when given npos as
// its start.
std::string Trim(const std::string& s)
{
    const size_t a = s.find_first_not_of(' ');
    return a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Collects what a shell command writes to standard output. If the pipe cannot be opened the result
// is empty, and the command's exit status is not reported, so callers judge by the text.
std::string RunCommand(const std::string& command)
{
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer{};
        size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0)
            out.append(buffer.data(), n);
        ::pclose(p);
    }
    return out;
}

// Joins the command id kept in an action's data with its text, so one comparison covers order, ids
// and wording.
std::vector<std::string> MenuTexts(const QMenu* menu)
{
    std::vector<std::string> t;
    for (const QAction* a : menu->actions())
        t.push_back(cfmt("%d %s", a->data().toInt(), a->text().toStdString().c_str()));
    return t;
}

// The document's window port as far as its copy of all columns goes.
class ClipboardWindows : public DocumentWindowsPort {
public:
    void ShowMainWindow(int) override {}
    bool RepaintView(View) override { return true; }
    void UpdateAllViews() override {}
    // Keeps the text for the test to compare and reports success. The other overrides do nothing
    // but return fixed answers.
    bool CopyText(const std::string& text) override
    {
        copied = text;
        return true;
    }
    bool CopyViewPicture(View) override { return false; }
    bool CreateWindow(Window) override { return false; }
    void ShowWindow(Window, bool) override {}
    int RunToolDialog(ToolDialog) override { return 0; }
    std::string copied;
};

// Replaces the selection. The Rows flag widens an index in column 0 to its whole row, and Select
// adds to what is already selected, so the rows accumulate. An empty list leaves nothing selected.
void SelectRows(QAbstractItemView& view, std::initializer_list<int> rows)
{
    view.clearSelection();
    for (int r : rows)
        view.selectionModel()->select(view.model()->index(r, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

} // namespace

TEST_F(ReportFixture, RegistersWhileItExists)
{
    EXPECT_EQ(doc->GetReportView(), view.get());
    // The view goes while the document lives on, so the document has to drop its pointer. The
    // later reset in TearDown then finds an empty pointer and does nothing.
    view.reset();
    EXPECT_EQ(doc->GetReportView(), nullptr);
}

TEST_F(ReportFixture, CellsOfAProcessedScanAsFormatted)
{
    ShowTypes({kRs, kXs, kVswr, kRhoMagnitude});
    LoadScan();
    Apply();
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Frequency", "Rs", "Xs", "VSWR", "|Rho|"}));
    ASSERT_EQ(view->RowCount(), 5);
    struct Row {
        const char* frequency;
        const char* rs;
        const char* vswr;
        const char* rho;
    };
    // Rs is the load itself, and VSWR is the larger of R/50 and 50/R. The 25-ohm load gives 50/25
    // = 2 and |Rho| = |25 - 50| / 75 = 0.333333; the 50-ohm load is matched, so 1 and 0.
    const Row rows[] = {
        {" 1.000000", " 25.000000", " 2.000000", " 0.333333"},
        {" 2.000000", " 50.000000", " 1.000000", " 0.000000"},
        {" 3.000000", " 100.000000", " 2.000000", " 0.333333"},
        {" 4.000000", " 150.000000", " 3.000000", " 0.500000"},
        {" 5.000000", " 200.000000", " 4.000000", " 0.600000"},
    };
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Cell(r, 0), rows[r].frequency) << r;
        EXPECT_EQ(Cell(r, 1), rows[r].rs) << r;
        // The expected text comes from the document's own array, so this checks that the cell
        // shows the computed reactance, not what that reactance is.
        EXPECT_EQ(Cell(r, 2), cfmt(" %f", doc->displayArrays[kXs][size_t(r)])) << r;
        EXPECT_EQ(Cell(r, 3), rows[r].vswr) << r;
        EXPECT_EQ(Cell(r, 4), rows[r].rho) << r;
    }
}

// A column whose set does not carry the data its type needs stays empty; the next one keeps its title.
TEST_F(ReportFixture, AColumnWithoutItsDataStaysEmpty)
{
    // The scan is marked valid for S11 alone, so the S21 column has a title but no values. It must
    // still take its place in the list, or later columns would shift.
    ShowTypes({kRs, kVswr, kS21Db});
    LoadScan();
    Apply();
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Frequency", "Rs", "VSWR", "S21 (dB)"}));
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Cell(r, 3), "") << r;
        EXPECT_EQ(Cell(r, 2), cfmt(" %f", doc->displayArrays[kVswr][size_t(r)])) << r;
    }
    EXPECT_EQ(Cell(4, 2), " 4.000000");
}

// A time axis ("Tdr Enable Flags") adds no column, so the values stay under their own titles.
TEST_F(ReportFixture, TimeAxisLeavesValuesUnderTheirTitles)
{
    ShowTypes({kRs, kVswr});
    LoadScan();
    // Set before Apply, so that the columns are built and filled with the flag already on.
    doc->tdrEnableFlags = 1;
    Apply();
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Frequency", "Rs", "VSWR"}));
    EXPECT_EQ(Cell(2, 1), " 100.000000");
    EXPECT_EQ(Cell(2, 2), " 2.000000");
}

TEST_F(ReportFixture, PointByPointRowsEqualAFullRefresh)
{
    ShowTypes({kRs, kXs, kVswr, kRhoMagnitude});
    LoadScan();
    Apply();
    // A copy of the cells after a full recompute, taken before the rows are cleared, serves as the
    // reference for the point-by-point run.
    std::vector<std::vector<std::string>> full(5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < view->ColumnCount(); ++c)
            full[size_t(r)].push_back(Cell(r, c));

    view->SetupColumns(); // a new scan starts from empty rows
    for (int k = 1; k <= 5; ++k) {
        // The count includes the point just arrived, so it is set before AddScanPoint: with k = 1
        // row 0 is filled, with k = 5 row 4.
        doc->pointsReceived = k;
        view->AddScanPoint();
        // Every round looks at the whole table, so a point that disturbs earlier rows or writes
        // ahead shows up at once. Column 0 is left to the comparison after the loop.
        for (int r = 0; r < 5; ++r)
            for (int c = 1; c < view->ColumnCount(); ++c) {
                // Cells added point by point carry one space more than refreshed ones: "
                // 25.000000" against " 25.000000".
                if (r < k)
                    EXPECT_EQ(Cell(r, c), " " + full[size_t(r)][size_t(c)]) << "point " << k << " " << r << "," << c;
                else
                    EXPECT_EQ(Cell(r, c), "") << "point " << k << " " << r << "," << c;
            }
    }
    // With the padding removed both routes must agree, here including the frequency column.
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < view->ColumnCount(); ++c)
            EXPECT_EQ(Trim(Cell(r, c)), Trim(full[size_t(r)][size_t(c)])) << r << "," << c;
    // A refill of the same rows brings back the exact text of the full recompute, spacing
    // included.
    view->FillRows();
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < view->ColumnCount(); ++c)
            EXPECT_EQ(Cell(r, c), full[size_t(r)][size_t(c)]) << r << "," << c;
}

TEST_F(ReportFixture, StoresAndSimulationGetTheirOwnGroups)
{
    ShowTypes({kRs, kVswr});
    LoadScan();
    // The factor multiplies the loads: this store holds 50 to 400 ohms and the next one 12.5 to
    // 100 ohms.
    FillLoads(doc->stores[1], 2.0);
    FillLoads(doc->stores[3], 0.5);
    // Bit n stands for stores[n], so 0b1010 selects indices 1 and 3. Titles count from one, hence
    // Store2 and Store4.
    doc->storesHoldingData = 0b1010;
    doc->storesShown = 0b1010;
    doc->showSimulationData = 1;   // a 951-ohm series resistor before the 50-ohm port: Rs 1001 ohms
    doc->calcSlots[0].type = kSlotLadder;
    doc->calcSlots[0].components[1] = {kComponentResistor, 951.0};
    // Called once the slot's type and components are in place, and before Apply computes the
    // simulated columns.
    doc->InitCalcSlots();
    Apply();
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Frequency", "Rs", "VSWR", "Store2:Rs", "Store2:VSWR",
                                                  "Store4:Rs", "Store4:VSWR", "Sim1:Rs", "Sim1:VSWR"}));
    // Column 0 is the frequency and 1 to 2 the scan, so the two stores take 3 to 6 and the
    // simulation starts at 7.
    EXPECT_EQ(view->Columns().storeGroupStart, 3);
    EXPECT_EQ(view->Columns().simulationGroupStart, 7);
    struct Case {
        int row, column;
        const char* text;
    };
    // Store 4 in the last row is 200 * 0.5 = 100 ohms, so its VSWR is 2. The resistor chain gives
    // 951 + 50 = 1001 ohms whatever the frequency, so two different rows show the same value.
    const Case cases[] = {
        {0, 1, " 25.000000"}, {0, 3, " 50.000000"},  {0, 5, " 12.500000"},  {4, 3, " 400.000000"},
        {4, 6, " 2.000000"},  {1, 7, " 1001.000000"}, {3, 7, " 1001.000000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cell(c.row, c.column), c.text) << c.row << "," << c.column;

    // Ids after the first entry run as 32781 + column, across the group borders. The menu has its
    // own wording: "Freq" for "Frequency" and "Store 2 Rs" for "Store2:Rs".
    EXPECT_EQ(MenuTexts(view->ContextMenu()),
              (std::vector<std::string>{"32811 Copy All Columns to Clipboard", "32781 Copy Freq Column to Clipboard",
                                        "32782 Copy Rs Column to Clipboard", "32783 Copy VSWR Column to Clipboard",
                                        "32784 Copy Store 2 Rs Column to Clipboard",
                                        "32785 Copy Store 2 VSWR Column to Clipboard",
                                        "32786 Copy Store 4 Rs Column to Clipboard",
                                        "32787 Copy Store 4 VSWR Column to Clipboard",
                                        "32788 Copy Sim 1 Rs Column to Clipboard",
                                        "32789 Copy Sim 1 VSWR Column to Clipboard"}));
}

TEST_F(ReportFixture, EquationColumnsFollowTheirDefinitionAndForm)
{
    doc->equations[3] = "scan(s11)";
    struct Case {
        uint8_t modulusAngle;
        std::vector<std::string> titles;
    };
    // The form flag changes the pair of titles, not the number or place of the columns.
    const Case cases[] = {
        {1, {"Frequency", "Rs", "|T-Check|", "<T-Check"}},
        {0, {"Frequency", "Rs", "T-Check Real", "T-Check Imag"}},
    };
    // Both forms run on one document, so the second pass also shows that a recompute replaces the
    // titles of the first.
    for (const Case& c : cases) {
        ShowTypes({kRs, 47, 48, 53, 54}); // equation 1 is empty: no columns
        doc->calcDisplayTypeFlags[3] = c.modulusAngle;
        LoadScan();
        Apply();
        EXPECT_EQ(Titles(), c.titles);
        // The index counts real columns: the empty equation takes no place, so types 53 and 54
        // land in columns 2 and 3, right after Rs.
        EXPECT_EQ(view->Columns().firstEquationColumn, 2);
        EXPECT_EQ(Cell(2, 2), cfmt(" %f", doc->displayArrays[53][2]));
        EXPECT_EQ(Cell(2, 3), cfmt(" %f", doc->displayArrays[54][2]));
    }
}

TEST_F(ReportFixture, WithoutScanDataEquationColumnsShowTheFirstShownStore)
{
    doc->equations[3] = "scan(s11)";
    ShowTypes({kRs, 53, 54});
    // LoadScan is not called here, so the stores are the only source of values. Bits 0 and 2 below
    // match the two indices filled.
    FillLoads(doc->stores[0]);
    FillLoads(doc->stores[2], 2.0);
    doc->storesHoldingData = 0b101;
    doc->storesShown = 0b101;
    Apply();
    ASSERT_EQ(Titles(), (std::vector<std::string>{"Frequency", "Rs", "T-Check Real", "T-Check Imag", "Store1:Rs",
                                                  "Store3:Rs"}));
    // The scan's own Rs column stays empty, while the equation column reads the array of store
    // index 0, the lowest one shown. Store 3 holds doubled loads, so its first row is 50 ohms
    // against 25 in store 1.
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(Cell(r, 1), "") << r;
        EXPECT_EQ(Cell(r, 2), cfmt(" %f", doc->storeDisplayArrays[0][53][size_t(r)])) << r;
        EXPECT_EQ(Cell(r, 4), cfmt(" %f", kLoadOhms[r])) << r;
        EXPECT_EQ(Cell(r, 5), cfmt(" %f", 2.0 * kLoadOhms[r])) << r;
    }
}

TEST_F(ReportFixture, CopiesSelectedCellsOfOneColumn)
{
    ShowTypes({kRs, kVswr});
    LoadScan();
    Apply();
    view->horizontalHeader()->moveSection(2, 0); // the user's drag does not change which column copies
    struct Case {
        std::initializer_list<int> rows;
        int column;
        const char* text;
    };
    // Rows come out in table order, not in the order selected: 4, 0, 2 copies the VSWR of rows 0,
    // 2 and 4. With nothing selected the whole column is copied. Values lose their leading space,
    // and each ends with CR LF, the last one too.
    const Case cases[] = {
        {{1, 2, 4}, 1, "50.000000\r\n100.000000\r\n200.000000\r\n"},
        {{4, 0, 2}, 2, "2.000000\r\n2.000000\r\n4.000000\r\n"},
        {{}, 0, "1.000000\r\n2.000000\r\n3.000000\r\n4.000000\r\n5.000000\r\n"},
        {{3}, 2, "3.000000\r\n"},
    };
    for (const Case& c : cases) {
        SelectRows(*view, c.rows);
        // The column goes through its command id, as a menu choice would: column 1 is sent as
        // 32782.
        ASSERT_TRUE(view->OnCommand(CopyCommandId(c.column)));
        const QMimeData* data = QApplication::clipboard()->mimeData();
        ASSERT_NE(data, nullptr);
        // The same text is offered as CSV and as plain text, so either kind of paste target gets
        // it.
        EXPECT_EQ(data->data("text/csv").toStdString(), c.text) << c.column;
        EXPECT_EQ(data->text().toStdString(), c.text) << c.column;
    }
    // A column beyond the list empties the clipboard and puts nothing on it.
    EXPECT_FALSE(view->CopyColumn(3));
    const QMimeData* data = QApplication::clipboard()->mimeData();
    // An emptied clipboard may hand back no data object or an empty one, and both count as empty.
    EXPECT_TRUE(!data || (data->text().isEmpty() && data->data("text/csv").isEmpty()));
}

// "Copy All Columns to Clipboard" is the document's copy: rows in the dragged column order.
TEST_F(ReportFixture, CopyAllColumnsGoesToTheDocument)
{
    ClipboardWindows windows;
    doc->RegisterWindows(&windows);
    ShowTypes({kRs, kVswr});
    LoadScan();
    Apply();
    // VSWR now stands before Rs. ColumnOrder lists the original indices by their place on screen,
    // hence 0, 2, 1.
    view->horizontalHeader()->moveSection(2, 1);
    SelectRows(*view, {0, 3});
    EXPECT_EQ(view->ColumnOrder(), (std::vector<int>{0, 2, 1}));
    ASSERT_TRUE(view->HasCommandHandler(kCopyAllColumnsCommand));
    ASSERT_TRUE(view->OnCommand(kCopyAllColumnsCommand));
    // Unlike the single-column copy, cells keep their leading space. Joined by a comma and a
    // space, this gives two spaces after each comma.
    EXPECT_EQ(windows.copied, " 1.000000,  2.000000,  25.000000\r\n 4.000000,  3.000000,  150.000000\r\n");
    // The port is a local object and the document outlives this test body, so it must be taken out
    // before it is destroyed.
    doc->UnregisterWindows(&windows);
}

TEST_F(ReportFixture, PrintsPagesWithHeaderRowsAndFooter)
{
    ShowTypes({kRs, kVswr});
    const std::string pdf = m_xdg.root + "/report.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    // This first recompute gives the view its columns before the page is measured; the row count
    // is then chosen from the measured page.
    Apply();
    const int perPage = view->PrintLayout(printer).linesPerPage;
    // Makes sure that the page holds a real block of rows and not the one-row minimum of a page
    // too short for its frame.
    ASSERT_GT(perPage, 10);
    // Two full pages and one row more: three pages.
    doc->traceSteps = 2 * perPage;
    // Keeps the step at 1 MHz, so row n is at 1 + n MHz. With 50 rows a page the plan runs from 1
    // to 101 MHz in 101 rows.
    doc->stopFrequency = 1e6 + 2 * perPage * 1e6;
    Apply();
    ASSERT_EQ(view->RowCount(), 2 * perPage + 1);
    ASSERT_EQ(view->PrintLayout(printer).pages, 3);
    view->Print(printer);
    ASSERT_TRUE(std::filesystem::exists(pdf));
    EXPECT_NE(RunCommand("pdfinfo '" + pdf + "'").find("Pages:           3"), std::string::npos);

    // Extracts the text of one page: -f and -l are the first and last page, and the final dash
    // sends the text to standard output.
    auto page = [&](int n) { return RunCommand(cfmt("pdftotext -layout -f %d -l %d '%s' -", n, n, pdf.c_str())); };
    const std::string first = page(1), second = page(2), third = page(3);
    // Titles must be repeated on every page, not just printed on the first.
    for (const std::string& text : {first, second, third}) {
        EXPECT_NE(text.find("Frequency"), std::string::npos);
        EXPECT_NE(text.find("VSWR"), std::string::npos);
    }
    EXPECT_NE(first.find("1.000000"), std::string::npos);
    EXPECT_NE(first.find("Page Number 1 of 3, Printed: "), std::string::npos);
    // Row perPage (the first of page 2) is at 1 + perPage MHz.
    EXPECT_NE(second.find(cfmt("%f", 1.0 + perPage)), std::string::npos);
    // Page 1 ends at perPage MHz, so the next frequency must not appear on it. This catches a row
    // printed on both sides of a page break.
    EXPECT_EQ(first.find(cfmt(" %f", 1.0 + perPage)), std::string::npos);
    EXPECT_NE(second.find("Page Number 2 of 3, Printed: "), std::string::npos);
    // The single row left over, at 101 MHz for 50 rows a page, must reach the last page.
    EXPECT_NE(third.find(cfmt("%f", 1.0 + 2 * perPage)), std::string::npos);
    EXPECT_NE(third.find("Page Number 3 of 3"), std::string::npos);
}
