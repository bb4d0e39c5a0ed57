#pragma once
// A document over private XDG folders with scripted message boxes and choosers, and its network
// simulation window, offscreen.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/tools/CDialogNetworkSimulationControl.h"
#include "tests/ui/QtTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>

namespace corvane::test {

class ToolsFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtApp();
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->traceSteps = 10;
        doc->scanStart = 1e6;
        doc->scanStop = 21e6;
        doc->showSimulationData = 1;
        window = std::make_unique<CDialogNetworkSimulationControl>(nullptr, doc.get());
        window->show();
    }
    void TearDown() override
    {
        window.reset();
        doc.reset();
    }

    using Ids = CDialogNetworkSimulationControl;
    QComboBox* list(int id) { return window->itemAs<QComboBox>(id); }
    QLineEdit* edit(int id) { return window->itemAs<QLineEdit>(id); }
    // Chooses a section type as the user does: the list changes, then its handler runs.
    void chooseSectionType(int section, int type)
    {
        list(Ids::kFirstSectionList + section)->setCurrentIndex(type);
        window->OnSectionTypeChanged(section);
    }
    void setElement(int element, int kind, const char* value)
    {
        list(Ids::kElementIds[size_t(element)].kindList)->setCurrentIndex(kind);
        edit(Ids::kElementIds[size_t(element)].valueEdit)->setText(QString::fromUtf8(value));
        window->OnElementKindChanged();
    }

    TempXdg xdg;
    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
    std::unique_ptr<CDialogNetworkSimulationControl> window;
};

} // namespace corvane::test
