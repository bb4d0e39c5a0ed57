// The averaging window over a real document: reset and accumulate per store, the counts shown, the
// auto-accumulate ticks driving the mask, and the counts shown again when the document asks.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/dialogs/CDialogAverageControl.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace corvane {
namespace {

using D = CDialogAverageControl;

class AverageControl : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
    }
    void scan(double s11)
    {
        ScanDataSet& set = doc->correctedScan;
        set.Allocate(5, true, false, false);
        set.pointCount = 5;
        set.start = 1e6;
        set.stop = 2e6;
        set.validity = kValidS11;
        for (size_t i = 0; i < 5; ++i)
            set.S11[i] = Complex(s11, 0.0);
    }
    std::string count(const D& dialog, int store) const
    {
        return dialog.itemAs<QLineEdit>(D::kCounts[size_t(store)])->text().toStdString();
    }

    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
};

TEST_F(AverageControl, ResetAndAccumulateAverageTheScanIntoTheStore)
{
    D dialog(nullptr, *doc);
    EXPECT_EQ(count(dialog, 2), "0");
    scan(0.2);
    dialog.itemAs<QPushButton>(D::kResetButtons[2])->click();
    scan(0.4);
    dialog.itemAs<QPushButton>(D::kAccumulateButtons[2])->click();
    EXPECT_EQ(count(dialog, 2), "2");
    EXPECT_NEAR(doc->stores[2].S11[3].real(), 0.3, 1e-12);
    EXPECT_TRUE(doc->storesHoldingData & (1u << 2));
    // Reset starts the average again from the scan alone.
    dialog.itemAs<QPushButton>(D::kResetButtons[2])->click();
    EXPECT_EQ(count(dialog, 2), "1");
    EXPECT_NEAR(doc->stores[2].S11[0].real(), 0.4, 1e-12);
    EXPECT_EQ(count(dialog, 0), "0");

    // A scan over another plan is refused and said; the store keeps its average.
    doc->correctedScan.stop = 3e6;
    dialog.itemAs<QPushButton>(D::kAccumulateButtons[2])->click();
    EXPECT_EQ(count(dialog, 2), "1");
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_NE(ui.shown[0].text.find("store 3"), std::string::npos);
}

TEST_F(AverageControl, TicksChooseTheStoresAFinishedScanFeeds)
{
    doc->averagedStoresMask = 0x4;
    auto* dialog = new D(nullptr, *doc);
    doc->RegisterToolWindow(ToolWindowKind::AverageControl, dialog);
    EXPECT_TRUE(dialog->itemAs<QCheckBox>(D::kAutoAccumulate[2])->isChecked());
    dialog->itemAs<QCheckBox>(D::kAutoAccumulate[0])->setChecked(true);
    dialog->itemAs<QCheckBox>(D::kAutoAccumulate[2])->setChecked(false);
    EXPECT_EQ(doc->averagedStoresMask, 0x1u);

    // What the document fed in itself is shown when it asks.
    scan(0.5);
    doc->AverageIntoStore(doc->correctedScan, 0);
    doc->AverageIntoStore(doc->correctedScan, 0);
    doc->GetToolWindow(ToolWindowKind::AverageControl)->RefreshFromDocument();
    EXPECT_EQ(count(*dialog, 0), "2");
    EXPECT_EQ(count(*dialog, 2), "0");
    doc->RegisterToolWindow(ToolWindowKind::AverageControl, nullptr);
    delete dialog;
}

} // namespace
} // namespace corvane
