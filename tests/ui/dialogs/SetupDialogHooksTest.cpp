// The TDR, reference plane and equation dialogs opened from the settings tree's Trace Calculation
// items: OK writes and recomputes, Cancel neither.

#include "corvane/ui/dialogs/CDialogEditEquation.h"
#include "tests/ui/tree/TreeFixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace corvane {
namespace {

// Opens three setup dialogs from the settings tree and checks that OK changes the document and
// applies it, while Cancel does neither. runDialogs gives the tree a runner used in place of a
// modal loop; it records each dialog's template id and parent, edits it, and calls OnOK only when
// the run accepts. The test then compares the document and the link's list of applied settings.
class SetupDialogHooks : public test::TreeTest {
protected:
    // The tree's dialogs: `edit` changes the dialog, then OK when `accept`, else Cancel.
    void runDialogs(bool accept, std::function<void(IdDialog&)> edit)
    {
        tree->setModalRunner([this, accept, edit](QDialog& dialog) {
            auto& d = dynamic_cast<IdDialog&>(dialog);
            opened.push_back(d.templateId());
            parents.push_back(d.parentWidget());
            edit(d);
            // The && skips OnOK altogether on a Cancel run, so nothing the edit changed is stored.
            return accept && d.OnOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
    }
    std::vector<int> opened;
    std::vector<QWidget*> parents;
};

using G = CLeftView::Group;

TEST_F(SetupDialogHooks, TraceCalculationItemsOpenTheirDialogsAndRecomputeOnOk)
{
    build();
    // One function serves all three dialogs. Controls are found by id, but an id can appear in
    // more than one dialog, so two of the edits also check the template id.
    const auto untickEnable = [](IdDialog& d) {
        if (auto* enable = d.itemAs<QCheckBox>(1023); enable && d.templateId() == 240)
            enable->setChecked(false);
        if (auto* length = d.itemAs<QLineEdit>(1456); length && d.templateId() == 248)
            length->setText(QStringLiteral("2.5"));
        if (auto* formula = d.itemAs<QPlainTextEdit>(1269))
            formula->setPlainText(QStringLiteral("1+2"));
    };
    doc->tdrEnableFlags = 1;
    // Cancel runs first, while the document still holds its starting values; after an OK run there
    // would be no untouched state to compare with.
    for (bool accept : {false, true}) {
        runDialogs(accept, untickEnable);
        link.applied.clear();
        tree->ChooseItem(group(G::kTraceCalculation)->child(2), false);
        choose(G::kTraceCalculation, QStringLiteral("TDR configuration"));
        choose(G::kTraceCalculation, QStringLiteral("Refl. mode Ref. Offset Setup"));
        EXPECT_EQ(opened, (std::vector<int>{214, 240, 248}));
        EXPECT_EQ(parents[0], tree->window());
        EXPECT_EQ(parents[1], tree.get());
        // One apply for each of the three accepted dialogs.
        EXPECT_EQ(link.applied.size(), accept ? 3u : 0u);
        for (const auto& a : link.applied)
            EXPECT_EQ(a, std::make_pair(true, true));
        // Child 2 of the group edits the equation with index 2.
        EXPECT_EQ(doc->equations[2], accept ? "1+2" : "");
        EXPECT_EQ(doc->tdrEnableFlags, accept ? 0 : 1);
        EXPECT_EQ(doc->refPlaneCableLength, accept ? 2.5 : 0.0);
        EXPECT_EQ(tree->currentItem(), group(G::kTraceCalculation));
        opened.clear();
        parents.clear();
    }
}

} // namespace
} // namespace corvane
