// The analyser's hardware dialog and its edit-filter dialog: the copy, "Set Defaults", the band
// pairs, the enable states, the filter lists' limits and their add, delete, move and edit.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/headless/HeadlessUi.h"
#include "corvane/ui/hardware/CDialogEditFilter.h"
#include "corvane/ui/hardware/CDialogHardwareMSA.h"
#include "tests/ui/QtTestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace corvane {
namespace {

// Exercises the analyser's hardware dialog and the filter editor that it opens. The hardware
// dialog edits a copy of the document's record: the tests change controls or call its handlers,
// inspect that copy, and see the document change on OnOK. Filter edits pass through a modal
// runner, which lets a test answer the editor without a user. SetUp points the configuration and
// data directories at a temporary folder before it creates the document, and TearDown destroys the
// document before it removes the folder.
class MsaHardwareDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_root = std::filesystem::temp_directory_path() / ("corvane-msadialog-" + std::to_string(::getpid()));
        std::filesystem::create_directories(m_root);
        ::setenv("XDG_CONFIG_HOME", m_root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_root.c_str(), 1);
        context.applicationName = "CorvaneMsaDialogTest";
        context.ui = &ui;
        doc = std::make_unique<CCorvaneDoc>(context);
    }
    void TearDown() override
    {
        // The document goes first, so that its destructor still finds the folder in place.
        doc.reset();
        std::filesystem::remove_all(m_root);
    }
    QLineEdit* edit(CDialogHardwareMSA& d, int id) { return d.itemAs<QLineEdit>(id); }
    int rows(CDialogHardwareMSA& d, int list) { return d.itemAs<QTreeWidget>(list)->topLevelItemCount(); }

    std::filesystem::path m_root;
    HeadlessUi ui;
    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
};

TEST_F(MsaHardwareDialog, DefaultsBandsEnablingAndOk)
{
    CDialogHardwareMSA dialog(nullptr, doc.get());
    EXPECT_EQ(dialog.templateId(), 231);
    EXPECT_EQ(edit(dialog, 1412)->text(), "1024");            // LO2 in MHz
    EXPECT_EQ(dialog.itemAs<QComboBox>(1397)->currentText(), "????");
    EXPECT_FALSE(dialog.item(1404)->isEnabled());              // PLL3: basic configuration
    dialog.itemAs<QRadioButton>(1031)->click();                // "With VNA"
    EXPECT_TRUE(dialog.item(1404)->isEnabled());
    EXPECT_TRUE(dialog.item(1017)->isEnabled());
    dialog.itemAs<QRadioButton>(1030)->click();
    EXPECT_FALSE(dialog.item(1017)->isEnabled());               // "Max PDM" only with the VNA

    dialog.itemAs<QPushButton>(1309)->click();
    EXPECT_EQ(dialog.itemAs<QComboBox>(1401)->currentText(), "2326");
    EXPECT_EQ(dialog.itemAs<QComboBox>(1402)->currentText(), "Invert");
    EXPECT_EQ(edit(dialog, 1399)->text(), "0.974");
    EXPECT_EQ(dialog.itemAs<QComboBox>(1245)->currentText(), "16 bit");

    // "1G" edited, "2G" shown, "1G" again: the edit is kept.
    edit(dialog, 1416)->setText("950");
    // Selecting an index from code does not emit the combo box's activated signal, so
    // OnBandChanged is called explicitly. It has to keep the pair on show before it loads the
    // other band's.
    dialog.itemAs<QComboBox>(1418)->setCurrentIndex(1);
    dialog.OnBandChanged();
    EXPECT_EQ(edit(dialog, 1415)->text(), "1000");
    dialog.itemAs<QComboBox>(1418)->setCurrentIndex(0);
    dialog.OnBandChanged();
    EXPECT_EQ(edit(dialog, 1416)->text(), "950");

    // "Set Defaults" and the edits above have reached the dialog's copy alone.
    EXPECT_EQ(doc->msaHardware.pll2Type, 0); // a copy until OK
    ASSERT_TRUE(dialog.OnOK());
    const MsaHardwareRecord& r = doc->msaHardware;
    EXPECT_EQ(r.pll1Type, 2);
    EXPECT_EQ(r.adcType, 1u);
    EXPECT_EQ(r.configuration, 1u);
    // The fields are in MHz and the record in Hz: "0.974" becomes 974000 and "950" becomes 950e6.
    EXPECT_DOUBLE_EQ(r.pll1Reference, 974000.0);
    EXPECT_DOUBLE_EQ(r.bandMaximum[0], 950e6);
    EXPECT_EQ(r.frequencyBand, 0);
}

TEST_F(MsaHardwareDialog, FilterListsLimitsAndChanges)
{
    MsaHardwareRecord& r = doc->msaHardware;
    // The record is filled before the dialog is built, because the dialog takes its copy then and
    // would not see later changes.
    r.resolutionFilterCount = 5;
    for (int i = 0; i < 5; ++i) {
        r.resolutionFilters[size_t(i)].centre = 10.7e6;
        // Each filter gets its own bandwidth and path, 1000 Hz with path 1 up to 5000 Hz with path
        // 5, so a row can still be recognised after it has moved.
        r.resolutionFilters[size_t(i)].bandwidth = 1000.0 * (i + 1);
        r.resolutionFilters[size_t(i)].path = int8_t(i + 1);
    }
    CDialogHardwareMSA dialog(nullptr, doc.get());
    int runs = 0;
    std::function<void(CDialogEditFilter&)> answer;
    // Stands in for the modal loop: it applies the current answer, then presses OK and returns the
    // result. `answer` is captured by reference, so assigning it later changes what the next
    // editor receives. The cast is unchecked and holds only while the dialogs opened in this test
    // are filter editors.
    dialog.setModalRunner([&](QDialog& d) {
        ++runs;
        auto& edit = static_cast<CDialogEditFilter&>(d);
        if (answer)
            answer(edit);
        return edit.OnOK() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    EXPECT_EQ(rows(dialog, 1413), 5);
    // Column 2 shows kHz with three decimals, so 2000 Hz reads "2.000".
    EXPECT_EQ(dialog.itemAs<QTreeWidget>(1413)->topLevelItem(1)->text(2), "2.000");
    EXPECT_EQ(rows(dialog, 1419), 3);

    // Row -1 means that no filter is selected, which leaves only Add. The first row cannot move up
    // and the last of five, row 4, cannot move down.
    const struct {
        int row;
        CDialogHardwareMSA::MenuStates states;
    } menus[] = {{-1, {true, false, false, false, false}},
                 {0, {true, true, false, true, true}},
                 {4, {true, true, true, false, true}}};
    for (const auto& m : menus) {
        const auto s = dialog.menuStates(false, m.row);
        EXPECT_EQ(s.add, m.states.add);
        EXPECT_EQ(s.remove, m.states.remove) << m.row;
        EXPECT_EQ(s.moveUp, m.states.moveUp) << m.row;
        EXPECT_EQ(s.moveDown, m.states.moveDown) << m.row;
        EXPECT_EQ(s.edit, m.states.edit) << m.row;
    }

    // Deleting the third of five: four left, the removed one in slot 10 with a negative path.
    dialog.OnDeleteFilter(false, 2);
    // The rows behind the deleted one close up, so the 4000 Hz filter moves from slot 3 to slot 2.
    // The deleted filter had path 3, which is kept as -3 in the last slot.
    EXPECT_EQ(dialog.copy().resolutionFilterCount, 4);
    EXPECT_EQ(dialog.copy().resolutionFilters[2].bandwidth, 4000.0);
    EXPECT_EQ(dialog.copy().resolutionFilters[9].bandwidth, 3000.0);
    EXPECT_EQ(dialog.copy().resolutionFilters[9].path, -3);

    // Adds by double-click on empty space up to ten; the menu's Add goes at eight.
    answer = [](CDialogEditFilter& e) { e.itemAs<QLineEdit>(1016)->setText("3"); };
    for (int i = 0; i < 8; ++i)
        dialog.OnListDoubleClick(false, -1);
    // Four filters and eight double-clicks: six fill the list to ten, and the last two must return
    // without opening an editor, hence six runs.
    EXPECT_EQ(dialog.copy().resolutionFilterCount, 10);
    EXPECT_EQ(runs, 6);
    EXPECT_FALSE(dialog.menuStates(false, -1).add);
    EXPECT_EQ(dialog.copy().resolutionFilters[4].bandwidth, 3000.0);
    EXPECT_EQ(dialog.copy().resolutionFilters[4].delay, 0u); // 1 us shown as 0 ms

    // A step of 1 moves the row down, so the 1000 Hz filter changes places with the 2000 Hz one.
    dialog.OnMoveFilter(false, 0, 1);
    EXPECT_EQ(dialog.copy().resolutionFilters[0].bandwidth, 2000.0);
    dialog.OnMoveFilter(false, 0, -1); // nothing above the first
    EXPECT_EQ(dialog.copy().resolutionFilters[0].bandwidth, 2000.0);

    // Editing a video filter, then deleting one through its dialog.
    answer = [](CDialogEditFilter& e) { e.itemAs<QLineEdit>(1016)->setText("50"); };
    dialog.OnListDoubleClick(true, 1);
    // Video bandwidths are entered in Hz, so "50" is stored as 50, whereas "3" for a resolution
    // filter became 3000.
    EXPECT_EQ(dialog.copy().videoFilters[1].bandwidth, 50.0);
    answer = [](CDialogEditFilter& e) { e.OnDeleteFilter(); };
    // The runner still calls OnOK after this answer, and the deletion must hold all the same. The
    // filter edited to 50 Hz then moves from slot 1 to slot 0.
    dialog.OnEditFilter(true, 0);
    EXPECT_EQ(dialog.copy().videoFilterCount, 2);
    EXPECT_EQ(dialog.copy().videoFilters[0].bandwidth, 50.0);
}

TEST_F(MsaHardwareDialog, EditFilterChecksGuessesAndStores)
{
    // Centre and bandwidth are in Hz and the delay in microseconds; the editor shows MHz, kHz and
    // ms for a resolution filter.
    double centre = 10.7e6, bandwidth = 3000.0;
    uint32_t delay = 1;
    std::string name;
    CDialogEditFilter resolution(nullptr, &centre, &bandwidth, &delay, &name, false, false, &ui);
    EXPECT_EQ(resolution.windowTitle(), "Add Filter");
    EXPECT_FALSE(resolution.item(1309)->isEnabled());
    EXPECT_EQ(resolution.itemAs<QLineEdit>(1016)->text(), "3");
    resolution.OnGuessDelay();
    EXPECT_EQ(resolution.itemAs<QLineEdit>(1017)->text(), "1"); // 1/3 ms truncated to 0, then the minimum
    // A zero centre and a negative bandwidth are each refused with a message of their own, and the
    // editor stays usable for another try.
    resolution.itemAs<QLineEdit>(1015)->setText("0");
    EXPECT_FALSE(resolution.OnOK());
    resolution.itemAs<QLineEdit>(1015)->setText("10.7");
    resolution.itemAs<QLineEdit>(1016)->setText("-1");
    EXPECT_FALSE(resolution.OnOK());
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{1219, 1220}));
    resolution.itemAs<QLineEdit>(1016)->setText("0.5");
    ASSERT_TRUE(resolution.OnOK());
    EXPECT_DOUBLE_EQ(bandwidth, 500.0);
    // The guessed 1 ms is stored as 1000 microseconds, replacing the 1 that was passed in.
    EXPECT_EQ(delay, 1000u);

    double vc = 0, vb = 10.0;
    uint32_t vd = 0;
    std::string vn = "Narrow";
    CDialogEditFilter video(nullptr, &vc, &vb, &vd, &vn, true, true, &ui);
    EXPECT_TRUE(video.item(1015)->isHidden());
    EXPECT_FALSE(video.item(1425)->isHidden());
    video.OnGuessDelay();
    // 1000 / 10 Hz gives 100 ms; the same rule gave 1000 / 3000, or 0 before the minimum, for the
    // resolution filter.
    EXPECT_EQ(video.itemAs<QLineEdit>(1017)->text(), "100");
    video.itemAs<QLineEdit>(1425)->setText("A very long filter name");
    ASSERT_TRUE(video.OnOK());
    // The name is cut to 15 characters rather than refused.
    EXPECT_EQ(vn, "A very long fil");
    EXPECT_EQ(vd, 100000u);
}

} // namespace
} // namespace corvane
