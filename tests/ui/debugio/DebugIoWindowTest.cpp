// The I/O debug window offscreen, addressed by control ids, on a real document whose facade reaches
// the emulated board (real firmware): the lamps and power text follow the thread, Close joins it,
// and the routes that cannot open say so.
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/debugio/CDialogDebugIO.h"
#include "sim/board/SimBus.h"
#include "sim/board/SimulatedBoard.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// Pumps the UI thread's events until `done` or 5 s.
template <class F> bool pumpUntil(F done)
{
    for (int i = 0; i < 500 && !done(); ++i)
        QTest::qWait(10);
    return done();
}

class DebugIoWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        std::string error;
        ASSERT_TRUE(sim::SimBus::instance().plug("load", &error)) << error;
        board = sim::SimBus::instance().boards().back();
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
    }
    void TearDown() override
    {
        doc.reset();
        sim::SimBus::instance().unplugAll();
    }

    test::TempXdg xdg;
    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
    std::shared_ptr<sim::SimulatedBoard> board;
};

TEST_F(DebugIoWindow, OnUsbTheThreadDrivesTheBoardAndCloseJoinsIt)
{
    doc->interfaceTypeId = kDeviceUsb;
    ASSERT_EQ(doc->GetDevice()->SetMode(kDeviceUsb), 1);
    board->setStatusInput(true);
    CDialogDebugIO window(nullptr, *doc);
    window.itemAs<QCheckBox>(CDialogDebugIO::kFastCheck)->setChecked(true);
    window.show();
    ASSERT_TRUE(window.ThreadActive());
    EXPECT_TRUE(window.Block().fast.load());
    EXPECT_TRUE(window.item(1065)->isEnabled()); // "Switch 1" exists on the board

    window.itemAs<QRadioButton>(1039)->click(); // "DDS Reset" High: PA4
    EXPECT_EQ(window.Block().valueMask[kTargetUsbPortA].load() & 0x10u, 0x10u);
    auto* power = window.itemAs<QLabel>(CDialogDebugIO::kPowerText);
    ASSERT_TRUE(pumpUntil([&] { return power->text() == "VNA Power ON"; }));
    EXPECT_TRUE(pumpUntil([&] { return (board->portLevels(0) & 0x10) != 0; }));
    const int lamp = window.itemAs<QProgressBar>(CDialogDebugIO::kAdc1Lamp)->value();
    EXPECT_TRUE(lamp == 10 || lamp == 100) << lamp;

    window.itemAs<QPushButton>(CDialogDebugIO::kCloseButton)->click();
    EXPECT_FALSE(window.ThreadActive());
    EXPECT_EQ(window.Block().running.load(), 0);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(ui.shownIds().empty());
}

TEST_F(DebugIoWindow, ABoardPulledEndsTheThreadAndTellsTheUser)
{
    doc->interfaceTypeId = kDeviceUsb;
    ASSERT_EQ(doc->GetDevice()->SetMode(kDeviceUsb), 1);
    CDialogDebugIO window(nullptr, *doc);
    window.itemAs<QCheckBox>(CDialogDebugIO::kFastCheck)->setChecked(true);
    window.show();
    ASSERT_TRUE(pumpUntil([&] { return !window.itemAs<QLabel>(CDialogDebugIO::kPowerText)->text().isEmpty(); }));
    sim::SimBus::instance().unplug(board->chip());
    // The thread ends after its last notification; the window may be behind by several.
    ASSERT_TRUE(pumpUntil([&] { return window.Block().running.load() == 0 && !ui.shownIds().empty(); }));
    QTest::qWait(50); // what was still queued
    EXPECT_EQ(ui.shownIds(), std::vector<int>{CDialogDebugIO::kTextNoUsb});
    EXPECT_EQ(window.itemAs<QLabel>(CDialogDebugIO::kPowerText)->text().toStdString(), ">> No VNA Power <<");
    window.OnClose();
    EXPECT_FALSE(window.ThreadActive());
}

TEST_F(DebugIoWindow, RoutesThatCannotOpenStartNoThread)
{
    doc->interfaceTypeId = kDeviceParallel; // no printer-port link to be had
    {
        CDialogDebugIO window(nullptr, *doc, [] { return nullptr; });
        window.show();
        EXPECT_FALSE(window.ThreadActive());
        EXPECT_FALSE(window.item(1065)->isEnabled());
        window.OnClose();
    }
    EXPECT_EQ(ui.shownIds(), std::vector<int>{CDialogDebugIO::kTextNoParallelPort});

    doc->interfaceTypeId = kDeviceNone;
    {
        CDialogDebugIO window(nullptr, *doc);
        window.show();
        EXPECT_FALSE(window.ThreadActive());
        window.OnClose();
    }
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{CDialogDebugIO::kTextNoParallelPort, CDialogDebugIO::kTextNoUsb}));
}

} // namespace
} // namespace corvane
