#pragma once
// A document in a temporary profile with the report view over it (offscreen), and a processed scan of
// five resistive loads on S11 that the document's own recompute turns into display quantities.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/views/CCorvaneReportView.h"
#include "tests/ui/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

namespace corvane::test {

// Display types the reflection tests show.
inline constexpr int kRs = 0;
inline constexpr int kXs = 1;
inline constexpr int kVswr = 6;
inline constexpr int kRhoMagnitude = 8;
inline constexpr int kS21Db = 27;

// Loads of 25, 50, 100, 150 and 200 ohms against 50 ohms: reflection (R - 50) / (R + 50).
inline const double kLoadOhms[] = {25.0, 50.0, 100.0, 150.0, 200.0};
inline double Reflection(double ohms) { return (ohms - 50.0) / (ohms + 50.0); }

class ReportFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtApp();
        ApplicationContext context;
        context.applicationName = "CorvaneReportTest";
        context.programFolder = m_xdg.root + "/program/";
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->frequencyScanMode = 1;
        doc->startFrequency = 1e6;
        doc->stopFrequency = 5e6;
        doc->traceSteps = 4;
        doc->logarithmicScan = 0;
        doc->instrumentMode = 0;
        doc->equations = {"", "", "", ""};
        doc->reportViewActive = 1;
        view = std::make_unique<CCorvaneReportView>(*doc);
        view->resize(800, 400);
    }
    void TearDown() override
    {
        view.reset();
        doc.reset();
    }

    // Shows `types` on the left axis of the reflection mode.
    void ShowTypes(std::initializer_list<int> types)
    {
        DisplaySelectionRecord& mode = doc->viewData[0];
        mode.leftSelection = {};
        mode.rightSelection = {};
        for (int t : types)
            mode.leftSelection.SetBit(t);
    }
    // Fills `set` with the five loads on S11 over 1-5 MHz.
    static void FillLoads(ScanDataSet& set, double scale = 1.0)
    {
        set.start = 1e6;
        set.stop = 5e6;
        set.pointCount = 5;
        set.validity = kValidS11;
        for (size_t i = 0; i < 5; ++i)
            set.S11[i] = Complex(Reflection(kLoadOhms[i] * scale), 0.0);
    }
    void LoadScan()
    {
        FillLoads(doc->correctedScan);
        doc->scanDataPresent = 1;
        doc->processedPointCount = 4;
    }
    // The recompute as the frame's report switch runs it: columns, then every value.
    void Apply() { doc->ApplySettings(true, false); }

    std::string Cell(int row, int column) const { return view->ItemText(row, column); }
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> t;
        for (int c = 0; c < view->ColumnCount(); ++c)
            t.push_back(view->HeaderText(c).toStdString());
        return t;
    }
    int ColumnTitled(const std::string& title) const
    {
        const std::vector<std::string> t = Titles();
        for (size_t c = 0; c < t.size(); ++c)
            if (t[c] == title)
                return int(c);
        return -1;
    }

    TempXdg m_xdg;
    std::unique_ptr<CCorvaneDoc> doc;
    std::unique_ptr<CCorvaneReportView> view;
};

} // namespace corvane::test
