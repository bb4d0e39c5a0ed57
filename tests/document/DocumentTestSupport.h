/*
 * Gives each test its own directory tree under the system's temporary folder and points the XDG
 * configuration and data variables into it. A derived fixture calls DocumentFolders::SetUp first
 * and builds its document from m_context afterwards, so the document starts with those paths in
 * place. The two fakes stand in for the ports: most of their methods do nothing or return a fixed
 * neutral value, while pane texts and two call counts are kept for a test to read.
 */
#pragma once
// Test support for document tests: a fresh profile and data folder per test, and recording fakes of
// the main frame and the graph view.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/GraphViewPort.h"
#include "corvane/document/MainFramePort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <unistd.h>

namespace corvane::test {

class DocumentFolders : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test programs running side by side apart, and the test name
        // separates the tests within one: process 4242 running FillingAStoreShowsIt uses
        // corvane-apply-4242-FillingAStoreShowsIt.
        m_root = std::filesystem::temp_directory_path() /
                 ("corvane-apply-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted run with the same process id may have left; a path that does
        // not exist is no error here.
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root / "config");
        std::filesystem::create_directories(m_root / "data");
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        m_context.applicationName = "CorvaneApplyTest";
    }
    // googletest destroys the fixture only after TearDown, so a document held as a member of a
    // derived fixture is still alive when its folders go.
    void TearDown() override { std::filesystem::remove_all(m_root); }

    std::filesystem::path m_root;
    ApplicationContext m_context;
};

class FakeMainFrame : public MainFramePort {
public:
    // Holds the last text per pane id, as a later one overwrites it. Look an id up with find or
    // count to see whether it was written, since reading through [] inserts an empty text.
    std::map<int, std::string> panes;
    void SetPaneText(int id, const std::string& text) override { panes[id] = text; }
    void SetToolbarButtonChecked(int, bool) override {}
    void SetProgressRange(int, int) override {}
    void SetProgressPosition(int) override {}
    void SetProgressColour(uint32_t) override {}
    // False here agrees with the empty text, the selection of -1 and the unchecked state returned
    // below: together they describe a frame without bar controls.
    bool HasBarControl(int) const override { return false; }
    std::string GetBarControlText(int) const override { return {}; }
    void SetBarControlText(int, const std::string&) override {}
    int GetBarComboSelection(int) const override { return -1; }
    void SetBarComboSelection(int, int) override {}
    bool GetBarCheck(int) const override { return false; }
    void SetBarCheck(int, bool) override {}
    void EnableBarControl(int, bool) override {}
    int SetScanButtonCaptions(int, int, int) override { return 0; }
    int ShowScanFrequencies(int, int, int, int, int, int, double, double) override { return 0; }
    // Leaves the referenced and pointed-to variables untouched, so a caller keeps the frequencies
    // it passed in.
    int ReadScanFrequencies(double&, double&, int*, int*, int) override { return 0; }
    void ShowGraphView() override {}
    void ShowReportView() override {}
    void ShowEqCctView() override {}
    void FillMsaPathCombo(std::span<const double>, int) override {}
    void ShowAnalyserBar(bool) override {}
};

class FakeGraphView : public GraphViewPort {
public:
    // Both counts run for the life of the fake and are not reset, so a test of several steps
    // compares the values before and after a step.
    int updates = 0;
    int autoscales = 0;
    void UpdateFromDocument() override { ++updates; }
    void AutoscaleAxes() override { ++autoscales; }
    void DrawNewPoints() override {}
    void SetLogFrequencyScale(bool) override {}
    void UpdateLogAxisLimits() override {}
    bool IsLogVertical() const override { return false; }
    void SetLockLeftAxis(int) override {}
    void SetLockRightAxis(int) override {}
    void SetLockFrequencyAxis(int) override {}
    void SetLogVerticalScale(int) override {}
    void OnSetVerticalAxis() override {}
    void OnSetFrequencyAxis() override {}
    void OnSetScanToDisplay() override {}
    void OnLockScanToDisplay() override {}
    void OnBringMarkersOnscreen() override {}
    void OnLogFrequencyScale() override {}
    void OnEditTraceLabels() override {}
    void OnShowPrintNotes() override {}
    void OnResetLabelPositions() override {}
    void OnConfigureTdr() override {}
    void OnShowMarkerMeasurements() override {}
    void OnZoomIn() override {}
    void OnZoomOut() override {}
    void OnZoomReset() override {}
};

} // namespace corvane::test
