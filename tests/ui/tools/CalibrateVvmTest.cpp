// The VVM calibration dialog on the emulated board: a row measured under the progress window, rows
// edited and added in display units, the file out and back in, a hostile file refused, and OK or
// Cancel deciding what the document keeps.
#include "corvane/document/tools/VvmCalibrationTable.h"
#include "corvane/ui/tools/CDialogCalibrateVVM.h"
#include "tests/ui/tools/InstrumentToolsFixture.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <fstream>

namespace corvane {
namespace {

class CalibrateVvm : public test::ToolsOnBoard {
protected:
    void SetUp() override
    {
        plug("series-r:25"); // ADC1 reads 0.2 V, ADC2 0.8 V
        if (HasFatalFailure())
            return;
        dialog = std::make_unique<CDialogCalibrateVVM>(nullptr, *doc);
        doc->activeMeasurementDialog = dialog.get();
        dialog->setModalRunner([this](QDialog& d) { return answer(d); });
        dialog->show();
        choose(CDialogCalibrateVVM::kAveraging, "10");
    }
    void TearDown() override
    {
        dialog.reset();
        doc.reset();
        test::ToolsOnBoard::TearDown();
    }
    // The progress window runs until the readings close it; the row editor takes `edit`.
    int answer(QDialog& d)
    {
        if (auto* editor = qobject_cast<CDialogEditVvmDataEntry*>(&d)) {
            const int ids[4] = {CDialogEditVvmDataEntry::kFrequency, CDialogEditVvmDataEntry::kActual,
                                CDialogEditVvmDataEntry::kAdc1, CDialogEditVvmDataEntry::kAdc2};
            for (int i = 0; i < 4; ++i)
                if (!edit[i].empty())
                    editor->itemAs<QLineEdit>(ids[i])->setText(QString::fromStdString(edit[i]));
            editor->accept();
            return static_cast<QDialog*>(editor)->result();
        }
        d.show();
        if (switchOffWhileMeasuring)
            board->setStatusInput(false);
        for (int i = 0; i < 2000 && d.isVisible(); ++i) {
            ids.pump([this](int id) { doc->OnForwardedNotification(id); });
            QTest::qWait(5);
        }
        return d.result();
    }
    void choose(int id, const char* text)
    {
        auto* combo = dialog->itemAs<QComboBox>(id);
        combo->setCurrentText(QString::fromUtf8(text));
        Q_EMIT combo->activated(combo->currentIndex());
    }
    QString cell(int row, int column) const
    {
        return dialog->itemAs<QTreeWidget>(CDialogCalibrateVVM::kList)->topLevelItem(row)->text(column);
    }
    bool menuEnabled(int row, int id)
    {
        for (QAction* a : dialog->PopupMenu(row)->actions())
            if (a->data().toInt() == id)
                return a->isEnabled();
        return false;
    }

    std::unique_ptr<CDialogCalibrateVVM> dialog;
    std::array<std::string, 4> edit;
    bool switchOffWhileMeasuring = false;
};

TEST_F(CalibrateVvm, MeasuringARowAveragesItsReadings)
{
    ASSERT_EQ(dialog->RowCount(), 12);
    EXPECT_EQ(cell(2, 0), "1.000000");
    EXPECT_EQ(cell(2, 1), "0.070711 V");
    EXPECT_EQ(cell(2, 2), "Not Measured Yet");
    dialog->MeasureRow(2);
    EXPECT_FALSE(dialog->Measuring());
    EXPECT_FALSE(doc->SweepThreadHeld());
    EXPECT_NEAR(dialog->Rows()[2].adc1, 0.2, 1e-4);
    EXPECT_NEAR(dialog->Rows()[2].adc2, 0.8, 1e-4);
    EXPECT_EQ(cell(2, 2), "0.200000 V");
    EXPECT_EQ(dialog->Rows()[2].frequency, 1e6); // frequency and actual untouched
    EXPECT_EQ(dialog->Rows()[2].actual, 0.07071067811865475);

    // "ADC1 only" leaves the row's ADC2 as it was.
    dialog->itemAs<QRadioButton>(CDialogCalibrateVVM::kAdc1Only)->click();
    dialog->MeasureRow(3);
    EXPECT_NEAR(dialog->Rows()[3].adc1, 0.2, 1e-4);
    EXPECT_EQ(dialog->Rows()[3].adc2, kVvmNotMeasured);
    EXPECT_TRUE(ui.shownIds().empty());

    // Cancel discards the copy; OK writes it back.
    EXPECT_EQ(doc->vvmCalibrationData[2].adc1, kVvmNotMeasured);
    ASSERT_TRUE(dialog->OnOK());
    EXPECT_NEAR(doc->vvmCalibrationData[2].adc1, 0.2, 1e-4);
    EXPECT_EQ(doc->vvmCalibrationData[12].frequency, -1.0);
}

TEST_F(CalibrateVvm, AThreadThatFailsClosesTheProgressWindow)
{
    // The instrument reports itself switched off once the run is on, long before the count is reached.
    choose(CDialogCalibrateVVM::kAveraging, "1000");
    switchOffWhileMeasuring = true;
    dialog->MeasureRow(0);
    EXPECT_FALSE(dialog->Measuring());
    EXPECT_EQ(dialog->Rows()[0].adc1, kVvmNotMeasured);
    EXPECT_EQ(ui.shownIds(), std::vector<int>{334});
}

TEST_F(CalibrateVvm, EditingAndAddingInDisplayUnits)
{
    choose(CDialogCalibrateVVM::kUnits, "Power, dBm and dB");
    EXPECT_EQ(cell(2, 1), "-10.000 dBm"); // 100 mV peak into 50 ohms
    EXPECT_TRUE(menuEnabled(2, CDialogCalibrateVVM::kMenuEdit));
    EXPECT_FALSE(menuEnabled(-1, CDialogCalibrateVVM::kMenuEdit));
    EXPECT_TRUE(menuEnabled(-1, CDialogCalibrateVVM::kMenuAdd));

    // An edit to 0 MHz is refused and the row kept.
    edit = {"0", "", "", ""};
    dialog->EditRow(2);
    EXPECT_EQ(dialog->RowCount(), 12);
    EXPECT_EQ(dialog->Rows()[2].frequency, 1e6);

    // 0 dBm is sqrt(0.001 x 50) V; -400 dBm is "not measured".
    edit = {"1.5", "0", "-400", "-10"};
    dialog->EditRow(2);
    ASSERT_EQ(dialog->RowCount(), 12);
    EXPECT_EQ(dialog->Rows()[2].frequency, 1.5e6);
    EXPECT_NEAR(dialog->Rows()[2].actual, 0.22360679774997896, 1e-15);
    EXPECT_EQ(dialog->Rows()[2].adc1, kVvmNotMeasured);
    EXPECT_EQ(cell(2, 2), "Not Measured Yet");
    EXPECT_EQ(cell(2, 3), "-10.000 dBm");

    // Adding at a frequency in the table replaces that row; below the first row, at the top.
    edit = {"1.5", "-3", "", ""};
    dialog->AddRow();
    EXPECT_EQ(dialog->RowCount(), 12);
    EXPECT_EQ(cell(2, 1), "-3.000 dBm");
    edit = {"0.01", "", "", ""};
    dialog->AddRow();
    EXPECT_EQ(dialog->RowCount(), 13);
    EXPECT_EQ(cell(0, 0), "0.010000");
    dialog->DeleteRow(0);
    EXPECT_EQ(dialog->RowCount(), 12);

    dialog->reject(); // Cancel: the document keeps its table
    EXPECT_EQ(doc->vvmCalibrationData[2].frequency, 1e6);
}

TEST_F(CalibrateVvm, ExportImportAndAHostileFile)
{
    const std::string path = xdg.root + "/table.CorvaneVVM.cal";
    ui.fileAnswers.push_back(path);
    dialog->ExportFile();
    EXPECT_TRUE(ui.shownIds().empty());
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].defaultExtension, "CorvaneVVM.cal");

    // A file of garbage with a NUL byte in it: refused, the rows as they were.
    const std::string hostile = xdg.root + "/hostile.CorvaneVVM.cal";
    std::ofstream(hostile, std::ios::binary) << std::string("2e6, 0.1, 0.1, 0.1\n\0\xff\xfe", 23);
    ui.fileAnswers.push_back(hostile);
    dialog->ImportFile();
    EXPECT_EQ(ui.shownIds(), std::vector<int>{835});
    EXPECT_EQ(dialog->RowCount(), 12);

    for (int i = 0; i < 10; ++i)
        dialog->DeleteRow(0);
    ASSERT_EQ(dialog->RowCount(), 2);
    ui.fileAnswers.push_back(path);
    dialog->ImportFile();
    EXPECT_EQ(dialog->RowCount(), 12);
    EXPECT_EQ(cell(11, 0), "60.000000");

    ui.shown.clear();
    ui.fileAnswers.push_back(std::nullopt); // cancelled choosers
    dialog->ImportFile();
    ui.fileAnswers.push_back(std::nullopt);
    dialog->ExportFile();
    EXPECT_EQ(ui.shownIds(), (std::vector<int>{836, 350}));
}

} // namespace
} // namespace corvane
