// The network simulation window offscreen on a real document, addressed by control ids: sections and
// the edited section, element rows and pictures, recalculation into the document's slots, nudges,
// the simulation files, and the main frame keeping one window for the document.
#include "ToolsFixture.h"

#include "corvane/ui/app/CMainFrame.h"
#include "tests/ui/app/FrameFixture.h"
#include "corvane/ui/tools/LadderElementPicture.h"
#include "platform/base/AtomicFile.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <cmath>
#include <filesystem>

namespace corvane::test {
namespace {

using Symbol = LadderElementPicture::Symbol;

class NetworkSimulation : public ToolsFixture {
protected:
    LadderElementPicture* picture(int element)
    {
        return window->itemAs<LadderElementPicture>(Ids::kElementIds[size_t(element)].picture);
    }
    std::string path(const char* name) { return (std::filesystem::path(xdg.root) / name).string(); }
};

TEST_F(NetworkSimulation, ChoosingALadderMakesItTheEditedSection)
{
    ASSERT_EQ(list(Ids::kFirstSectionList)->count(), 7);
    EXPECT_EQ(list(Ids::kFirstSectionList + 4)->itemText(6), "Store 4");
    EXPECT_EQ(window->NudgeSensitivity(), 128);

    chooseSectionType(2, kSlotLadder);
    EXPECT_EQ(window->EditedSection(), 2);
    EXPECT_TRUE(window->itemAs<QRadioButton>(Ids::kFirstSectionRadio + 2)->isChecked());
    EXPECT_EQ(window->itemAs<QGroupBox>(Ids::kNetworkGroup)->title(), "Network 3");
    EXPECT_TRUE(window->item(Ids::kSynthesizeButton)->isEnabled());
    EXPECT_EQ(picture(1)->symbol(), Symbol::Wire);   // an empty series position is a wire
    EXPECT_EQ(picture(0)->symbol(), Symbol::None);
    EXPECT_EQ(picture(7)->symbol(), Symbol::None);

    setElement(0, kComponentCapacitor, "100");
    setElement(7, kComponentInductor, "1");
    EXPECT_EQ(picture(0)->symbol(), Symbol::Capacitor);
    EXPECT_EQ(picture(7)->symbol(), Symbol::Inductor);

    chooseSectionType(4, kSlotScan);   // any other type leaves the edited section
    EXPECT_EQ(window->EditedSection(), 2);

    // Editing a section that is not a ladder: the rows are disabled and the schematic empty.
    window->itemAs<QRadioButton>(Ids::kFirstSectionRadio + 4)->click();
    EXPECT_EQ(window->EditedSection(), 4);
    EXPECT_FALSE(window->item(Ids::kElementIds[0].kindList)->isEnabled());
    EXPECT_FALSE(window->item(Ids::kSynthesizeButton)->isEnabled());
    EXPECT_EQ(picture(0)->symbol(), Symbol::None);
    // The rows went to section 3 before the radio moved.
    EXPECT_EQ(window->Sections()[2].components[0].kind, kComponentCapacitor);
    EXPECT_EQ(window->Sections()[2].components[7].value, 1.0);
}

// Port 1 - series 50 ohms - Port 2 at 50 ohms: S11 1/3, S21 2/3 in the document's simulated set.
TEST_F(NetworkSimulation, RecalculateHandsTheSectionsToTheDocument)
{
    chooseSectionType(0, kSlotLadder);
    setElement(1, kComponentResistor, "50");
    edit(Ids::kPortImpedanceEdit)->setText("50");
    window->itemAs<QPushButton>(Ids::kRecalculateButton)->click();
    EXPECT_EQ(doc->calcSlots[0].type, kSlotLadder);
    EXPECT_EQ(doc->calcSlots[0].components[1].value, 50.0);
    EXPECT_EQ(doc->simulationPortImpedance, 50.0);
    ASSERT_EQ(doc->networkSimulationSet.pointCount, 11);
    EXPECT_NEAR(std::abs(doc->networkSimulationSet.S11[5] - Complex(1.0 / 3, 0)), 0, 1e-12);
    EXPECT_NEAR(std::abs(doc->networkSimulationSet.S21[10] - Complex(2.0 / 3, 0)), 0, 1e-12);

    // A changed type closed with the close box never reaches the document; Close recalculates.
    chooseSectionType(1, kSlotStore0 + 1);
    window->reject();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(doc->calcSlots[1].type, kSlotNone);
    window->show();
    window->itemAs<QPushButton>(Ids::kCloseButton)->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(doc->calcSlots[1].type, kSlotStore0 + 1);
}

TEST_F(NetworkSimulation, NudgesScaleTheValueByTheSensitivity)
{
    chooseSectionType(0, kSlotLadder);
    struct Case {
        int sensitivity;
        bool wheel;
        int delta;
        double from, factor;
    } cases[] = {
        {128, false, -1, 100.0, 1 + 1e-5},
        {128, false, +1, 100.0, 1 - 1e-5},
        {1, false, -1, 100.0, 1 + 1 / std::pow(10.0, 1 / 32.0 + 1)},
        {255, false, +1, 100.0, 1 - 1 / std::pow(10.0, 255 / 32.0 + 1)},
        {128, true, 120, 100.0, 1 + 2.5e-6},
        {128, false, -1, 0.0, 0.0},   // 0 stays 0 and so becomes 1
    };
    for (const Case& c : cases) {
        setElement(3, kComponentInductor, c.from == 0.0 ? "0" : "100");
        window->itemAs<QSlider>(Ids::kNudgeTrackBar)->setValue(c.sensitivity);
        if (c.wheel)
            window->WheelElement(3, c.delta);
        else
            window->NudgeElement(3, c.delta);
        const double expected = c.from == 0.0 ? 1.0 : c.from * c.factor;
        EXPECT_NEAR(window->Sections()[0].components[3].value, expected, 1e-12) << c.sensitivity << " " << c.delta;
        EXPECT_EQ(doc->calcSlots[0].components[3].value, window->Sections()[0].components[3].value)
            << "a nudge recalculates";
    }
}

TEST_F(NetworkSimulation, SaveAndLoadTheSections)
{
    chooseSectionType(0, kSlotLadder);
    setElement(1, kComponentResistor, "0.123456789");
    chooseSectionType(3, kSlotScan);
    const std::string file = path("set.Corvane.sim");
    ui.fileAnswers.push_back(file);
    window->itemAs<QPushButton>(Ids::kSaveButton)->click();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].defaultExtension, "Corvane.sim");
    EXPECT_FALSE(ui.fileRequests[0].confirmOverwrite);
    EXPECT_TRUE(ui.shownIds().empty());

    chooseSectionType(3, kSlotNone);
    setElement(1, kComponentCapacitor, "5");
    ui.fileAnswers.push_back(file);
    window->itemAs<QPushButton>(Ids::kLoadButton)->click();
    EXPECT_EQ(window->Sections()[3].type, kSlotScan);
    EXPECT_EQ(window->Sections()[0].components[1].kind, kComponentResistor);
    EXPECT_EQ(window->Sections()[0].components[1].value, 0.123457);
    EXPECT_EQ(edit(Ids::kElementIds[1].valueEdit)->text(), "0.123457");
    EXPECT_EQ(doc->calcSlots[3].type, kSlotScan) << "a load recalculates";

    // A broken file is refused with a message and changes nothing.
    const std::string broken = path("broken.Corvane.sim");
    ASSERT_TRUE(writeFileAtomically(broken, "[Section 1]\r\nType=1\r\nComponent 1=1, 5\r\n"));
    ui.fileAnswers.push_back(broken);
    window->itemAs<QPushButton>(Ids::kLoadButton)->click();
    EXPECT_EQ(ui.shownIds(), std::vector<int>{349});
    EXPECT_EQ(window->Sections()[3].type, kSlotScan);
    EXPECT_EQ(window->Sections()[0].components[0].kind, 0);

    ui.fileAnswers.push_back(path("no-folder/set.Corvane.sim"));
    window->itemAs<QPushButton>(Ids::kSaveButton)->click();
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{349, 350}));
}

// The frame makes the window once, registers it with the document and shows it; the automation
// members that write the slots reload it.
TEST_F(NetworkSimulation, TheMainFrameKeepsOneWindow)
{
    window.reset();
    RecordingOperations ops;
    CommandRouter router;
    CMainFrame::Setup setup;
    setup.applicationName = "corvane";
    CMainFrame frame(*doc, ops, router, setup);
    EXPECT_EQ(doc->GetNetworkSimulation(), nullptr);
    doc->ShowNetworkSimulation();
    auto* made = dynamic_cast<CDialogNetworkSimulationControl*>(doc->GetNetworkSimulation());
    ASSERT_NE(made, nullptr);
    doc->ShowNetworkSimulation();
    EXPECT_EQ(doc->GetNetworkSimulation(), made);
    frame.ShowWindow(DocumentWindowsPort::Window::NetworkSimulation, true);
    EXPECT_TRUE(made->isVisible());
    doc->calcSlots[2].type = kSlotLadder;
    doc->calcSlots[2].components[4] = {kComponentInductor, 0.47};
    doc->simulationPortImpedance = 12.5;   // as the equivalent-circuit view's Simulate sets it
    made->LoadFromDocument();
    EXPECT_EQ(made->Sections()[2].components[4].value, 0.47);
    EXPECT_EQ(made->PortImpedance(), 12.5);
    EXPECT_EQ(doc->simulationPortImpedance, 12.5);
}

} // namespace
} // namespace corvane::test
