/*
 * Gives frame tests a real document and a real main frame, with the operations behind them
 * replaced by a recorder. A test acts on the frame and then compares ops.calls with an expected
 * list. Commands that the frame passes on go through the router to DocumentTarget and from there
 * to RecordingOperations, while message boxes end in the headless ui. The document must exist
 * before the frame and outlive it; a test that needs a second frame keeps the document and
 * rebuilds the frame alone.
 */
#pragma once
// A document and a main frame over private XDG folders, with scripted message boxes and a recording
// set of document operations.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/automation/DocumentOperations.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/app/CMainFrame.h"
#include "platform/base/Cfmt.h"
#include "tests/ui/QtTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace corvane::test {

// Keeps one string per call, in call order, with the arguments after the name; flags print as 0 or
// 1, as in "ApplySettings 1 0". HasCommandHandler is a query and leaves no entry.
class RecordingOperations : public DocumentOperations {
public:
    std::vector<std::string> calls;
    void ApplySettings(bool reprocess, bool recorrect) override
    {
        calls.push_back(cfmt("ApplySettings %d %d", reprocess, recorrect));
    }
    int ReadScanBar() override
    {
        calls.push_back("ReadScanBar");
        return 0;
    }
    void StopScan() override { calls.push_back("StopScan"); }
    void OnClearAllScanData() override { calls.push_back("OnClearAllScanData"); }
    void SetModeDisplay(int mode, int left, int right) override
    {
        calls.push_back(cfmt("SetModeDisplay %d %d %d", mode, left, right));
    }
    void SelectModeDisplayMasks(int mode) override { calls.push_back(cfmt("SelectModeDisplayMasks %d", mode)); }
    int ReadCalibrationFile(const std::string& path) override
    {
        calls.push_back("ReadCalibrationFile " + path);
        // Reports success without opening the path, so drop tests can name files that do not
        // exist.
        return 1;
    }
    void LoadDataSetFile(const std::string& path, int store) override
    {
        calls.push_back(cfmt("LoadDataSetFile %s %d", path.c_str(), store));
    }
    int LoadReferenceFile(const std::string& path) override
    {
        calls.push_back("LoadReferenceFile " + path);
        return 1;
    }
    bool OnCommand(int id) override
    {
        // Recorded before the answer is worked out, so an id outside the handled range is listed
        // too: 1384 gets an entry although the result is false.
        calls.push_back(cfmt("OnCommand %d", id));
        return HasCommandHandler(id);
    }
    // This range decides which controls routed to the document are enabled: 1007 is inside it,
    // 1420 is not.
    bool HasCommandHandler(int id) const override { return id >= 1006 && id <= 1010; }
    bool OnNotification(int id) override
    {
        calls.push_back(cfmt("OnNotification %d", id));
        return true;
    }
};

// The document's command handlers as a routing target.
class DocumentTarget : public CommandTarget {
public:
    explicit DocumentTarget(DocumentOperations& ops) : m_ops(ops) {}
    bool OnCommand(int id) override { return m_ops.OnCommand(id); }
    bool HasCommandHandler(int id) const override { return m_ops.HasCommandHandler(id); }
    bool OnNotification(int id) override { return m_ops.OnNotification(id); }

private:
    DocumentOperations& m_ops;
};

class FrameFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtApp();
        router.setTarget(CommandRouter::Document, &docTarget);
        makeDocument();
        makeFrame();
    }
    void TearDown() override
    {
        // The frame goes first because it works on the document by reference and unregisters from
        // it when destroyed.
        frame.reset();
        doc.reset();
    }
    void makeDocument()
    {
        ApplicationContext context;
        context.applicationName = "corvane";
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
    }
    // To rebuild, reset frame before calling this. The new frame is constructed before the
    // assignment destroys an old one, so otherwise two frames would be tied to the document for a
    // moment.
    void makeFrame(int edition = 0)
    {
        CMainFrame::Setup setup;
        setup.applicationName = "corvane";
        setup.edition = edition;
        frame = std::make_unique<CMainFrame>(*doc, ops, router, setup);
    }

    TempXdg xdg;
    HeadlessUi ui;
    RecordingOperations ops;
    CommandRouter router;
    // Holds a reference to ops, so it is declared after it and destroyed before it.
    DocumentTarget docTarget{ops};
    std::unique_ptr<CCorvaneDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

} // namespace corvane::test
