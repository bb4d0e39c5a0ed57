/*
 * Gives each test a settings tree driven without a user. A test sets document fields, calls
 * build(), chooses items by group and label, then compares the document, the items and what was
 * recorded. Value prompts are answered from `entry`, and calls that leave the tree land in the
 * link. A fill may replace rows, so items are looked up by text at the time of use.
 */
#pragma once
// A settings tree over a real document with scripted UI services and a recording document link.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/base/IdDialog.h"
#include "corvane/ui/tree/CLeftView.h"
#include "corvane/ui/tree/TreeDocumentLink.h"
#include "tests/ui/QtTestSupport.h"

#include <QLineEdit>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace corvane::test {

// Calls are recorded or ignored and nothing is scanned; tests steer the answers through `running`
// and `switchLines`. Recomputes have their own list, so they can be compared apart from the other
// calls.
struct RecordingLink : TreeDocumentLink {
    void ApplySettings(bool reprocess, bool recorrect) override { applied.push_back({reprocess, recorrect}); }
    bool IsScanRunning() const override { return running; }
    void StopScan() override { calls.push_back("StopScan"); }
    void OnClearAllScanData() override { calls.push_back("OnClearAllScanData"); }
    void ShowScanBar() override {}
    void ReadScanBar() override { calls.push_back("ReadScanBar"); }
    void LoadConfiguration() override { calls.push_back("LoadConfiguration"); }
    void WriteConfigurationFile() override { calls.push_back("WriteConfigurationFile"); }
    bool ReadMsaPathFile() override { return false; }
    void ExportMsaPathFile() override {}
    std::optional<int> ReadSampleLimit() override { return std::nullopt; }
    std::optional<int> ReadSwitchLineCount() override
    {
        // The counter tells a fresh request from a remembered count, which the returned value
        // could not show.
        ++switchQueries;
        return switchLines;
    }

    std::vector<std::pair<bool, bool>> applied;
    std::vector<std::string> calls;
    bool running = false;
    std::optional<int> switchLines = 2;
    int switchQueries = 0;
};

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qtApp();
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
    }
    void TearDown() override
    {
        // The tree was built on a reference to the document, so it goes first.
        tree.reset();
        doc.reset();
    }
    // Builds the tree; settings that decide group visibility must be set before.
    CLeftView& build()
    {
        tree = std::make_unique<CLeftView>(*doc, link);
        // Prompts take `entry` and press OK; other modal dialogs are cancelled.
        tree->setModalRunner([this](QDialog& dialog) {
            dialogs.push_back(dialog.objectName().toInt());
            auto* d = dynamic_cast<IdDialog*>(&dialog);
            // Template 146 with edit 1015 is the value prompt. OnOK() may refuse the text, and the
            // prompt then counts as cancelled.
            if (auto* edit = d ? d->itemAs<QLineEdit>(1015) : nullptr; edit && d->templateId() == 146) {
                edit->setText(QString::fromStdString(entry));
                return d->OnOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            }
            if (d && d->templateId() == 227 && acceptOnce)
                return d->OnOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
            return int(QDialog::Rejected);
        });
        tree->OnInitialUpdate();
        // Recomputes asked for during the first fill are dropped, which leaves the test's own.
        link.applied.clear();
        return *tree;
    }
    QTreeWidgetItem* group(CLeftView::Group g) { return tree->groupItem(g); }
    QStringList texts(CLeftView::Group g)
    {
        QStringList out;
        for (int i = 0; i < group(g)->childCount(); ++i)
            out << group(g)->child(i)->text(0);
        return out;
    }
    // The whole label has to match, value included, and the group itself must exist.
    QTreeWidgetItem* find(CLeftView::Group g, const QString& text)
    {
        for (int i = 0; i < group(g)->childCount(); ++i)
            if (group(g)->child(i)->text(0) == text)
                return group(g)->child(i);
        return nullptr;
    }
    // Equation k holds `formula`, compiled by the document's parser as the recompute does.
    void compileEquation(int k, const std::string& formula)
    {
        doc->equations[size_t(k)] = formula;
        // A failed ASSERT_TRUE leaves this helper but not the calling test.
        ASSERT_TRUE(doc->equationParsers[size_t(k)].SetEquation(formula)) << formula;
    }
    int image(CLeftView::Group g, const QString& text) { return CLeftView::ItemImage(find(g, text)); }
    void choose(CLeftView::Group g, const QString& text, bool ctrl = false)
    {
        QTreeWidgetItem* item = find(g, text);
        ASSERT_NE(item, nullptr) << text.toStdString();
        // ChooseItem() runs the action at once, without the deferral that a real selection goes
        // through.
        tree->ChooseItem(item, ctrl);
    }

    TempXdg xdg;
    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
    RecordingLink link;
    std::unique_ptr<CLeftView> tree;
    std::string entry;
    bool acceptOnce = false;
    std::vector<int> dialogs;
};

} // namespace corvane::test
