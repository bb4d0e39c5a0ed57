#pragma once
// A real document in a temporary profile with the headless frame, views and services registered, and
// the automation table called in process as a client calls it.

#include "corvane/document/AutomationCompletionPort.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/DocumentOperationsImpl.h"
#include "corvane/document/automation/AutomationTable.h"
#include "corvane/document/headless/HeadlessMainFrame.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/document/headless/HeadlessViews.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace corvane::test {

// The defaulted comparison covers all four fields, so a test can compare a whole posted list with
// the expected one.
struct RecordedCompletion {
    uint32_t window, message, wParam, lParam;
    bool operator==(const RecordedCompletion&) const = default;
};

// Keeps completions in the order they were posted instead of delivering them to a client window.
class RecordingCompletion : public AutomationCompletionPort {
public:
    std::vector<RecordedCompletion> posted;
    void PostCompletion(uint32_t window, uint32_t message, uint32_t wParam, uint32_t lParam) override
    {
        posted.push_back({window, message, wParam, lParam});
    }
};

class AutomationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_root = std::filesystem::temp_directory_path() /
                 ("corvane-automation-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        std::filesystem::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        // Built after the XDG variables are set, so that the document looks for its profile in the
        // emptied folder and not in the user's own.
        ApplicationContext context;
        context.applicationName = "CorvaneAutomationTest";
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
        ops = std::make_unique<DocumentOperationsImpl>(*doc);
        // The document gets bare pointers to fixture members. The frame and views are registered
        // before ShowScanBar, so they are in place when the bar is shown.
        doc->RegisterMainFrame(&frame);
        doc->RegisterView(&tree);
        doc->RegisterView(&graph);
        doc->RegisterView(&eqCct);
        doc->RegisterAutomationCompletion(&completion);
        doc->ShowScanBar();
    }
    void TearDown() override
    {
        // Unregisters while the document and the ports are both alive. After that ops goes before
        // doc, because it was built on a reference to the document.
        doc->UnregisterAutomationCompletion(&completion);
        doc->UnregisterView(&eqCct);
        doc->UnregisterView(&graph);
        doc->UnregisterView(&tree);
        doc->UnregisterMainFrame(&frame);
        ops.reset();
        doc.reset();
        std::filesystem::remove_all(m_root);
    }

    // Builds a new AutomationCall each time, so nothing is carried from one call to the next
    // except through the document and its operations.
    AutomationResult invoke(std::string_view name, std::vector<AutomationValue> in)
    {
        AutomationCall call{*doc, *ops};
        return table.Invoke(call, name, std::move(in));
    }
    // For members that return an int32: another result type makes std::get throw. If the status is
    // not Ok, the failure is recorded and -1 returned, so the test goes on to its own check.
    int32_t result(std::string_view name, std::vector<AutomationValue> in)
    {
        AutomationResult r = invoke(name, std::move(in));
        EXPECT_EQ(r.status, AutomationStatus::Ok) << name;
        return r.status == AutomationStatus::Ok ? std::get<int32_t>(r.result) : -1;
    }
    // Passes the optional on unchanged, so a test can tell no value from a value of 0.
    std::optional<int32_t> put(std::string_view name, int32_t value)
    {
        AutomationCall call{*doc, *ops};
        return table.PutProperty(call, name, value);
    }
    std::optional<int32_t> get(std::string_view name)
    {
        AutomationCall call{*doc, *ops};
        return table.GetProperty(call, name);
    }

    const AutomationTable& table = AutomationTable::Document();
    std::filesystem::path m_root;
    HeadlessUi ui;
    HeadlessMainFrame frame;
    HeadlessLeftView tree;
    HeadlessGraphView graph;
    HeadlessEqCctView eqCct;
    RecordingCompletion completion;
    // Declared after the ui, frame, views and completion, so it is destroyed before them even
    // without the resets in TearDown; ops follows doc for the same reason.
    std::unique_ptr<CCorvaneDoc> doc;
    std::unique_ptr<DocumentOperationsImpl> ops;
};

// Reads the first array the call filled in. If there is none, or it holds another type, at or
// std::get throws and googletest reports the test as failed.
inline std::vector<int32_t> ints(const AutomationResult& r) { return std::get<std::vector<int32_t>>(r.filled.at(0)); }
// The index picks the array when a member fills several; i = 1 reads the second.
inline std::vector<double> doubles(const AutomationResult& r, size_t i = 0)
{
    return std::get<std::vector<double>>(r.filled.at(i));
}

} // namespace corvane::test
