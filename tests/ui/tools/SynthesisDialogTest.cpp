// The synthesis dialog offscreen over the simulation window: defaults for a section never designed,
// the labels of the reactance entries, OK and its refusal, Update and nudges pushing designs into the
// simulation.
#include "ToolsFixture.h"

#include "corvane/document/processing/NetworkSynthesis.h"
#include "corvane/ui/tools/CDialogSynthesizeNetwork.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

namespace corvane::test {
namespace {

using Synthesis = CDialogSynthesizeNetwork;

// Tests the synthesis dialog through the window that owns it. Each test hands run() a script that
// fills in the entries and returns a dialog result; afterwards the test looks at the window's
// sections and the document's slots. The two are separate: OK changes the section only, while
// Update also reaches the document.
class SynthesisDialog : public ToolsFixture {
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        // Makes section 0 a ladder and the edited section, which is the one the synthesis reads
        // and writes.
        chooseSectionType(0, kSlotLadder);
    }
    // The dialog as the simulation window opens it, run by `script` in place of exec().
    void run(const std::function<int(Synthesis&)>& script)
    {
        // The runner holds script by reference, which works because RunSynthesis() calls it before
        // run() returns. The script's return value takes the place of the result of exec(), so it
        // decides whether the window sees OK or Cancel.
        window->setModalRunner([&script](QDialog& dialog) {
            auto& synthesis = static_cast<Synthesis&>(dialog);
            synthesis.show();
            const int result = script(synthesis);
            synthesis.hide();
            return result;
        });
        window->RunSynthesis();
    }
    // Sends no textEdited; the dialog reads the entries when it is asked for a design.
    static void setText(Synthesis& d, int id, const char* text)
    {
        d.itemAs<QLineEdit>(id)->setText(QString::fromUtf8(text));
    }
};

TEST_F(SynthesisDialog, UnsetEntriesStartFromThePlanAndThePortImpedance)
{
    run([](Synthesis& d) {
        EXPECT_EQ(d.itemAs<QLineEdit>(Synthesis::kFrequencyEdit)->text(), "11");   // (1 + 21) / 2 MHz
        EXPECT_EQ(d.itemAs<QLineEdit>(Synthesis::kInputREdit)->text(), "50");
        EXPECT_EQ(d.itemAs<QLineEdit>(Synthesis::kOutputREdit)->text(), "50");
        // Q is open only for network types that leave it free, and the reactance only once the
        // side is no longer purely resistive.
        EXPECT_FALSE(d.item(Synthesis::kQEdit)->isEnabled());
        EXPECT_FALSE(d.item(Synthesis::kInputXEdit)->isEnabled());

        d.itemAs<QRadioButton>(1031)->click();   // input capacitive, in parallel
        EXPECT_EQ(d.itemAs<QLabel>(Synthesis::kInputXLabel)->text(), "Cp");
        EXPECT_EQ(d.itemAs<QLabel>(Synthesis::kInputXUnit)->text(), "pF");
        // The suffix follows the connection, p for parallel and s for series. Each side has its
        // own setting, so the output below still reads Xp.
        d.itemAs<QCheckBox>(Synthesis::kInputSeriesCheck)->click();
        EXPECT_EQ(d.itemAs<QLabel>(Synthesis::kInputXLabel)->text(), "Cs");
        d.itemAs<QRadioButton>(1036)->click();   // output X
        EXPECT_EQ(d.itemAs<QLabel>(Synthesis::kOutputXLabel)->text(), "Xp");
        EXPECT_EQ(d.itemAs<QLabel>(Synthesis::kOutputXUnit)->text(), "Ohms");
        d.itemAs<QComboBox>(Synthesis::kTypeList)->setCurrentIndex(8);
        // setCurrentIndex does not emit activated, which Qt reserves for a choice by the user, so
        // the signal is sent by hand.
        Q_EMIT d.itemAs<QComboBox>(Synthesis::kTypeList)->activated(8);
        EXPECT_TRUE(d.item(Synthesis::kQEdit)->isEnabled());
        return int(QDialog::Rejected);
    });
    // -1 marks an entry never set. The 50 shown in the dialog was only a default and must not be
    // stored by a cancelled dialog.
    EXPECT_EQ(window->Sections()[0].synthesis.InputResistance, -1.0) << "Cancel writes nothing";
}

// 50 to 12.5 ohms at 10 MHz, low-pass L: the section gets C at 3 and L at 4 with their entries.
TEST_F(SynthesisDialog, OkWritesTheDesignIntoTheSection)
{
    run([this](Synthesis& d) {
        setText(d, Synthesis::kFrequencyEdit, "10");
        setText(d, Synthesis::kOutputREdit, "12.5");
        d.itemAs<QComboBox>(Synthesis::kTypeList)->setCurrentIndex(3);   // CLCL: equal R is refused
        setText(d, Synthesis::kOutputREdit, "50");
        // Returns the message id without showing it; OnOK() shows it, which is why just one
        // message is recorded after both calls.
        EXPECT_EQ(d.SynthesizeNetwork(), kMsgNoMatchPossible);
        EXPECT_FALSE(d.OnOK());
        EXPECT_EQ(ui.shownIds(), std::vector<int>{kMsgNoMatchPossible});
        // The refusal leaves the dialog usable, so the same instance can be corrected and
        // accepted.
        setText(d, Synthesis::kOutputREdit, "12.5");
        d.itemAs<QComboBox>(Synthesis::kTypeList)->setCurrentIndex(0);
        EXPECT_TRUE(d.OnOK());
        return int(QDialog::Accepted);
    });
    const TraceCalcSlot& section = window->Sections()[0];
    EXPECT_EQ(section.synthesis.OutputResistance, 12.5);
    EXPECT_EQ(section.synthesis.SynthesisFrequency, 10e6);
    // An L match has no free Q: it follows from the resistances as sqrt(50 / 12.5 - 1) = sqrt(3),
    // about 1.73.
    EXPECT_NEAR(section.synthesis.MatchQ, std::sqrt(3.0), 1e-12);
    EXPECT_EQ(section.components[2].kind, kComponentCapacitor);
    EXPECT_EQ(section.components[3].kind, kComponentInductor);
    // The series reactance is Q times the smaller resistance, 1.732 * 12.5 = 21.65 ohms, which at
    // 10 MHz is about 0.345 microhenries, the unit of the stored value.
    EXPECT_NEAR(section.components[3].value, std::sqrt(3.0) * 12.5 / (2 * M_PI * 1e7) * 1e6, 1e-12);
    EXPECT_EQ(list(Ids::kElementIds[3].kindList)->currentIndex(), kComponentInductor) << "rows shown after OK";
    EXPECT_EQ(doc->calcSlots[0].components[3].kind, 0) << "the document waits for a recalculation";
}

TEST_F(SynthesisDialog, UpdateAndNudgesPushDesignsIntoTheSimulation)
{
    run([this](Synthesis& d) {
        setText(d, Synthesis::kFrequencyEdit, "10");
        d.itemAs<QComboBox>(Synthesis::kTypeList)->setCurrentIndex(8);   // T (series L)
        setText(d, Synthesis::kOutputREdit, "12.5");
        // A T network takes Q from the entry, but not below the L match's sqrt(3); 3 leaves room.
        setText(d, Synthesis::kQEdit, "3");
        d.itemAs<QPushButton>(Synthesis::kUpdateButton)->click();
        EXPECT_EQ(doc->calcSlots[0].components[2].kind, kComponentCapacitor);
        const double before = doc->calcSlots[0].components[2].value;

        // A nudge designs again and pushes the result without Update being pressed, so the
        // capacitor in the document changes too.
        d.NudgeValue(Synthesis::Nudged::OutputR, 1.0);   // 12.5 x (1 + 1e-5)
        EXPECT_NEAR(d.Parameters().OutputResistance, 12.5 * (1 + 1e-5), 1e-12);
        EXPECT_NE(doc->calcSlots[0].components[2].value, before);

        // With 50 and 12.5 ohms the lower limit is about 1.73, so 0.5 yields no design and the
        // document must keep the last good one.
        setText(d, Synthesis::kQEdit, "0.5");   // below sqrt(4 - 1): no design, nothing copied
        const double kept = doc->calcSlots[0].components[2].value;
        d.itemAs<QPushButton>(Synthesis::kUpdateButton)->click();
        EXPECT_EQ(doc->calcSlots[0].components[2].value, kept);
        return int(QDialog::Rejected);
    });
    // Rejected does not roll back: Update had already written the parameters into the section.
    EXPECT_EQ(window->Sections()[0].synthesis.NetworkType, 8) << "Cancel keeps what Update wrote";
}

} // namespace
} // namespace corvane::test
