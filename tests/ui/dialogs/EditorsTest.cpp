// The print-notes window and the trace-label editor against a real document.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/dialogs/CEditNotes.h"
#include "corvane/ui/dialogs/CEditTraceLabels.h"
#include "tests/ui/QtTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

namespace corvane {
namespace {

// Covers two ways of editing a document. CEditNotes is bound to strings and flags by pointer and
// writes each change through with no OK step, while CEditTraceLabels keeps changes in its controls
// until OnOK() copies them, so reject() drops them, even after OnReset(). Each test gets its own
// document from the fixture, and its dialogs are locals, destroyed before that document.
class Editors : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
    }
    test::TempXdg xdg;
    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
};

TEST_F(Editors, NotesReachTheDocumentAsTheyAreTyped)
{
    std::string body = "old body";
    CEditNotes notes;
    // The order is header, body, footer, then the date flags for header and footer. The window
    // keeps these pointers, so body is declared before notes and is destroyed after it.
    notes.BindToDocument(&doc->headerText, &body, &doc->footerText, &doc->putDateInHeader, &doc->putDateInFooter);
    EXPECT_EQ(notes.itemAs<QPlainTextEdit>(1016)->toPlainText().toStdString(), "old body");
    notes.itemAs<QPlainTextEdit>(1016)->setPlainText(QStringLiteral("new body"));
    notes.itemAs<QPlainTextEdit>(1015)->setPlainText(QStringLiteral("Header"));
    EXPECT_EQ(body, "new body");
    EXPECT_EQ(doc->headerText, "Header");

    notes.itemAs<QCheckBox>(1126)->click();
    EXPECT_EQ(doc->putDateInFooter, 1);
    // The header's flag staying 0 shows that the two date pointers are not swapped.
    EXPECT_EQ(doc->putDateInHeader, 0);
    notes.show();
    notes.OnClose();
    EXPECT_FALSE(notes.isVisible());
    EXPECT_GE(notes.minimumHeight(), CEditNotes::kMinimumHeight);
}

TEST_F(Editors, TraceLabelsWriteShownLinksAndSizesOnOk)
{
    doc->stores[0].label.text = "store one";
    doc->stores[0].label.shown = 1;
    CEditTraceLabels dialog(nullptr, *doc);
    EXPECT_TRUE(dialog.itemAs<QCheckBox>(1212)->isChecked());

    // Emptying a store's text clears its box; checking it again does not show an empty label.
    dialog.itemAs<QLineEdit>(1015)->clear();
    // QLineEdit emits textEdited for user typing and not for clear() or setText(), so the handler
    // is called by hand. Index 1 is the row of stores[0]; index 5 below is the row of
    // annotations[0].
    dialog.OnTextEdited(1);
    EXPECT_FALSE(dialog.itemAs<QCheckBox>(1212)->isChecked());
    dialog.itemAs<QCheckBox>(1212)->setChecked(true);
    // The scan label is written as checked even with an empty text.
    dialog.itemAs<QCheckBox>(1211)->setChecked(true);
    // Store 2 linked to "|Zs|" (display type 4).
    dialog.itemAs<QLineEdit>(1016)->setText(QStringLiteral("Zs"));
    // Three entries come before the display types, so type n sits at index 3 + n. Index 7 is type
    // 4, which OnOK() splits into layoutA = 3 and layoutB = 4.
    dialog.itemAs<QComboBox>(1227)->setCurrentIndex(3 + 4);
    EXPECT_EQ(dialog.itemAs<QComboBox>(1227)->currentText().toStdString(), "|Zs|");
    dialog.itemAs<QCheckBox>(1032)->setChecked(true);
    dialog.itemAs<QComboBox>(1217)->setCurrentIndex(2);
    // Annotation 1 with a colour.
    dialog.itemAs<QLineEdit>(1039)->setText(QStringLiteral("note"));
    dialog.OnTextEdited(5);
    // Annotations count from 0 here, unlike the row index passed to OnTextEdited().
    dialog.SetAnnotationColour(0, 0x0000FF);
    dialog.itemAs<QCheckBox>(1213)->setChecked(true);
    ASSERT_TRUE(dialog.OnOK());

    EXPECT_EQ(doc->stores[0].label.shown, 0);
    EXPECT_EQ(doc->correctedScan.label.shown, 1);
    const TraceLabelRecord& linked = doc->stores[1].label;
    EXPECT_EQ(linked.text, "Zs");
    EXPECT_EQ(linked.shown, 1);
    EXPECT_EQ(linked.layoutA, 3); // link mode: a display type
    EXPECT_EQ(linked.layoutB, 4);
    EXPECT_EQ(linked.layoutFlag, 0); // not drawn as a free label
    EXPECT_EQ(linked.size, 2);
    EXPECT_EQ(doc->annotations[0].text, "note");
    EXPECT_EQ(doc->annotations[0].shown, 1);
    EXPECT_EQ(doc->annotations[0].colour, 0x0000FFu);
    EXPECT_EQ(doc->colourLabels, 1);
}

TEST_F(Editors, ResetThenCancelLeavesTheDocumentAlone)
{
    doc->stores[2].label.text = "kept";
    doc->stores[2].label.shown = 1;
    doc->annotations[1].colour = 0x123456;
    {
        CEditTraceLabels dialog(nullptr, *doc);
        dialog.OnReset();
        EXPECT_TRUE(dialog.itemAs<QLineEdit>(1017)->text().isEmpty());
        EXPECT_EQ(dialog.itemAs<QComboBox>(1218)->currentIndex(), 1);
        // A picked colour also waits for OK: 0xFF must not replace 0x123456 in the document.
        dialog.SetAnnotationColour(1, 0xFF);
        dialog.reject();
    }
    // Read after the dialog is destroyed, so a write made while it closes would show up too.
    EXPECT_EQ(doc->stores[2].label.text, "kept");
    EXPECT_EQ(doc->stores[2].label.shown, 1);
    EXPECT_EQ(doc->annotations[1].colour, 0x123456u);
}

TEST_F(Editors, TimeDomainAndEquationLinkTitles)
{
    doc->equationLabels[1] = "Eq";
    doc->calcDisplayTypeFlags[1] = 1;
    CEditTraceLabels dialog(nullptr, *doc);
    auto* link = dialog.itemAs<QComboBox>(1224);
    // Types 0 to 66 follow the three leading entries, so the last title is at index 69 of 70. The
    // label in equationLabels[1] titles two types, 49 as "|Eq|" and 50 as "<Eq".
    ASSERT_EQ(link->count(), 3 + 67);
    EXPECT_EQ(link->itemText(3 + 49).toStdString(), "|Eq|");
    EXPECT_EQ(link->itemText(3 + 50).toStdString(), "<Eq");
    EXPECT_EQ(link->itemText(3 + 57).toStdString(), "t (S11)");
    EXPECT_EQ(link->itemText(3 + 66).toStdString(), "t (Zs port 2)");
}

} // namespace
} // namespace corvane
