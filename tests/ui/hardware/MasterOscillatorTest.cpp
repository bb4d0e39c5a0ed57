// The master-oscillator calibration over a document without an interface (nothing is sent): when
// "Set Clock" is offered, and the clock it sets.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/hardware/CDialogCalibrateMasterOsc.h"
#include "tests/ui/QtTestSupport.h"

#include <QLineEdit>
#include <gtest/gtest.h>

namespace corvane {
namespace {

using D = CDialogCalibrateMasterOsc;

// Runs the calibration dialog over a document whose interface type is 0 and whose clock starts at
// 180 MHz. The tests type an expected and a measured frequency, watch which buttons are enabled,
// and let OnOK scale the document's clock. The document is declared last and so destroyed first,
// while the ui it points to still exists.
class MasterOscillator : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->interfaceTypeId = 0;
        doc->ddsClockFrequency = 180e6;
    }
    // The handler is called by hand because setText emits textChanged but not textEdited, so the
    // test need not depend on which signal is connected.
    void type(D& dialog, int id, const char* text)
    {
        dialog.itemAs<QLineEdit>(id)->setText(QString::fromLatin1(text));
        id == D::kExpected ? dialog.OnExpectedChanged() : dialog.OnMeasuredChanged();
    }
    test::TempXdg xdg;
    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
};

TEST_F(MasterOscillator, SetClockScalesTheClockByTheCountersReading)
{
    D dialog(nullptr, doc.get());
    EXPECT_EQ(dialog.itemAs<QLineEdit>(D::kExpected)->text(), QStringLiteral("5000000"));
    EXPECT_FALSE(dialog.item(D::kSetClock)->isEnabled());
    EXPECT_FALSE(dialog.item(D::kSetDds)->isEnabled());
    type(dialog, D::kMeasured, "5600000"); // 12 % off
    EXPECT_FALSE(dialog.item(D::kSetClock)->isEnabled());
    type(dialog, D::kMeasured, "5000250"); // 0.005 % above
    EXPECT_TRUE(dialog.item(D::kSetClock)->isEnabled());
    ASSERT_TRUE(dialog.OnOK());
    // 180 MHz / 5 MHz is a factor of 36, and 36 x 5000250 gives a new clock of 180009000 Hz.
    EXPECT_DOUBLE_EQ(doc->ddsClockFrequency, 180e6 / 5e6 * 5000250.0);
}

TEST_F(MasterOscillator, ANewExpectedFrequencyWaitsForSetDds)
{
    D dialog(nullptr, doc.get());
    type(dialog, D::kExpected, "10000000");
    EXPECT_TRUE(dialog.item(D::kSetDds)->isEnabled());
    // This is only 0.001 % off, closer than the reading accepted in the test above, so the
    // deviation cannot be what keeps the button disabled.
    type(dialog, D::kMeasured, "10000100");
    EXPECT_FALSE(dialog.item(D::kSetClock)->isEnabled()) << "the outputs are not at the new frequency yet";
    dialog.OnSetDds();
    EXPECT_FALSE(dialog.item(D::kSetDds)->isEnabled());
    // The measured value was typed before OnSetDds and counts afterwards without being typed
    // again.
    EXPECT_TRUE(dialog.item(D::kSetClock)->isEnabled());
    EXPECT_DOUBLE_EQ(dialog.expectedHz(), 10e6);
}

} // namespace
} // namespace corvane
