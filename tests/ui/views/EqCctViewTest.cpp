// The equivalent-circuit view offscreen over a real document: the fit a paint asks for and runs
// after it, the read-outs and controls, the results log with its label prompt, a printed PDF page,
// and the automation member "Eq Cct Refine" refining on the simulated board through the dialog.
#include "corvane/acquisition/device/CDevice.h"
#include "corvane/acquisition/sweep/SweepThreadProc.h"
#include "corvane/document/AutomationCompletionPort.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/DocumentOperationsImpl.h"
#include "corvane/document/automation/AutomationTable.h"
#include "corvane/document/eqcct/EqCctResultRows.h"
#include "corvane/ui/base/ControlIds.h"
#include "corvane/ui/dialogs/CDialogLogNumber.h"
#include "corvane/ui/tools/CDialogRefineEqCct.h"
#include "corvane/ui/views/CCorvaneEqCctView.h"
#include "platform/notify/NotificationQueue.h"
#include "sim/board/SimBus.h"
#include "tests/document/eqcct/CrystalResponse.h"
#include "tests/support/IdealCalibration.h"
#include "tests/ui/QtTestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace corvane;
using namespace std::chrono_literals;

namespace {

constexpr int kModZ = 4, kAngZ = 5, kGainDb = 42, kGainAng = 43;
constexpr int kPoints = 2001;
constexpr double kStart = 9.9e6, kStop = 10.3e6;

class EqCctViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::qtApp();
        context.applicationName = "CorvaneEqCctViewTest";
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->eqCctViewActive = 1;
    }
    void TearDown() override
    {
        view.reset();
        doc.reset();
    }

    // A processed scan of the crystal alone (reflection) or in a jig of Rl (transmission).
    void LoadCrystal(bool transmission, double rl = 50.0)
    {
        const test::Crystal x;
        const int left = transmission ? kGainDb : kModZ;
        ScanDataSet& set = doc->correctedScan;
        for (int i = 0; i < kPoints; ++i) {
            const Complex z = x.impedance(kStart + i * (kStop - kStart) / (kPoints - 1));
            set.S11[size_t(i)] = cdiv(z - 50.0, z + 50.0);
            set.S21[size_t(i)] = cdiv(Complex(2.0 * rl, 0.0), z + 2.0 * rl);
        }
        set.validity = transmission ? kValidS21 : kValidS11;
        doc->instrumentMode = transmission ? 1 : 0;
        doc->equivalentCircuitJigRl = rl;
        doc->correctedScan.start = doc->scanStart = kStart;
        doc->correctedScan.stop = doc->scanStop = kStop;
        doc->correctedScan.pointCount = kPoints;
        doc->traceSteps = doc->processedPointCount = kPoints - 1;
        doc->scanDataPresent = 1;
        doc->leftDisplayMask = FlagSet128::bit(left);
        doc->rightDisplayMask = FlagSet128::bit(left + 1);
        auto table = DisplayPointers(doc->displayArrays);
        doc->ProcessPoints(set, 0, kPoints - 1, table.data(), 1, 0, FlagSet128::bit(left).Or(FlagSet128::bit(left + 1)));
        view = std::make_unique<CCorvaneEqCctView>(*doc);
        view->resize(1000, 800);
        view->show();
        view->UpdateFromDocument();
    }

    // One paint, then the fit it queued.
    void PaintAndFit()
    {
        view->grab();
        EXPECT_TRUE(view->FitQueued());
        view->RunPendingFit();
    }

    ApplicationContext context;
    std::unique_ptr<CCorvaneDoc> doc;
    std::unique_ptr<CCorvaneEqCctView> view;
    test::TempXdg xdg;
};

std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST_F(EqCctViewTest, PaintQueuesTheFitAndTheRowsShowItsResults)
{
    LoadCrystal(false);
    view->grab();
    // The paint drew without fitting; the fit waits for the event loop.
    EXPECT_TRUE(view->FitQueued());
    EXPECT_EQ(view->ResultMask(), 0u);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view->FitQueued());
    EXPECT_EQ(doc->eqCctRefitNeeded, 0);
    const test::Crystal x;
    ASSERT_NE(view->ResultMask() & (1u << kRowC0), 0u);
    EXPECT_NEAR(view->Result(kRowRm) / x.rm, 1.0, 0.01);
    EXPECT_NEAR(view->Result(kRowLm) / x.lm, 1.0, 0.01);
    EXPECT_NEAR(view->Result(kRowCm) / x.cm, 1.0, 0.01);
    EXPECT_NEAR(view->Result(kRowC0) / x.c0, 1.0, 0.015);
    EXPECT_EQ(view->PictureName(), "4PortXtal.emf");
    EXPECT_EQ(view->LeftAxisType(), kModZ);
    EXPECT_EQ(view->RightAxisType(), kAngZ);

    // Each selection change asks for a new fit and clears the rows until it has run.
    auto* model = findControlAs<QComboBox>(view.get(), CCorvaneEqCctView::kModelCombo);
    ASSERT_EQ(model->count(), 3);
    model->activated(2);
    EXPECT_EQ(view->ResultMask(), 0u);
    EXPECT_EQ(view->PictureName(), "6PortXtal.emf");
    PaintAndFit();
    EXPECT_NE(view->ResultMask() & (1u << kRowR0), 0u);
    // A store without data: no fit, no rows.
    findControlAs<QComboBox>(view.get(), CCorvaneEqCctView::kSourceCombo)->activated(2);
    PaintAndFit();
    EXPECT_EQ(view->ResultMask(), 0u);
}

TEST_F(EqCctViewTest, ControlsFollowTheInstrumentMode)
{
    LoadCrystal(false);
    auto* jig = findControlAs<QComboBox>(view.get(), CCorvaneEqCctView::kJigRlCombo);
    EXPECT_FALSE(jig->isEnabled());
    EXPECT_EQ(findControl(view.get(), CCorvaneEqCctView::kDeviceCombo)->geometry().topLeft(), QPoint(10, 30));
    EXPECT_EQ(findControl(view.get(), CCorvaneEqCctView::kRefineButton)->geometry().topLeft(), QPoint(10, 250));
    EXPECT_EQ(findControl(view.get(), CCorvaneEqCctView::kPicture)->geometry(), QRect(10, 400, 440, 360));
    view.reset();
    LoadCrystal(true, 12.5);
    jig = findControlAs<QComboBox>(view.get(), CCorvaneEqCctView::kJigRlCombo);
    EXPECT_TRUE(jig->isEnabled());
    EXPECT_EQ(jig->itemText(0), "12.50");
    EXPECT_EQ(jig->itemText(1), "50.0");
    EXPECT_EQ(findControlAs<QComboBox>(view.get(), CCorvaneEqCctView::kModelCombo)->count(), 2);
    // Choosing 50 ohms refits in the new jig; a typed text that is no number sets 0.
    jig->activated(1);
    EXPECT_EQ(doc->equivalentCircuitJigRl, 50.0);
    PaintAndFit();
    EXPECT_EQ(view->Result(kRowJigRl), 50.0);
    jig->setEditText("abc");
    jig->lineEdit()->textEdited("abc");
    EXPECT_EQ(doc->equivalentCircuitJigRl, 0.0);
}

TEST_F(EqCctViewTest, LogResultsWithTheLabelPrompt)
{
    LoadCrystal(false);
    PaintAndFit();
    const std::string log = xdg.root + "/results.csv";
    view->SetLogFileName(log);
    // A cancelled prompt logs nothing.
    view->SetDialogRunner([](QDialog&) { return int(QDialog::Rejected); });
    view->OnLogResultsButton();
    EXPECT_FALSE(std::filesystem::exists(log));
    doc->autonumberLogEntries = 1;
    doc->lastLogNumber = 6;
    view->SetDialogRunner([](QDialog& d) {
        d.accept();
        return d.result();
    });
    view->OnLogResultsButton();
    EXPECT_EQ(doc->lastLogNumber, 7);
    view->LogResults("auto");
    const uint32_t mask = view->ResultMask();
    EqCctResults results = view->Fit().results;
    EXPECT_EQ(readAll(log), EqCctLogHeader(mask) + "\r\n" + EqCctLogDataLine("7", results, mask) + "\r\n" +
                                EqCctLogDataLine("auto", results, mask) + "\r\n");
}

TEST_F(EqCctViewTest, PrintedPdfPageHoldsPlotRowsAndPicture)
{
    LoadCrystal(false);
    PaintAndFit();
    const std::string pdf = xdg.root + "/page.pdf";
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setResolution(72);
    view->Print(printer);
    const std::string png = xdg.root + "/page";
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-r", "36", "-png", "-singlefile", QString::fromStdString(pdf),
                                             QString::fromStdString(png)}),
              0);
    QImage page(QString::fromStdString(png + ".png"));
    ASSERT_FALSE(page.isNull());
    auto ink = [&](double x0, double y0, double x1, double y1) {
        int n = 0;
        for (int y = int(y0 * page.height()); y < int(y1 * page.height()); ++y)
            for (int x = int(x0 * page.width()); x < int(x1 * page.width()); ++x)
                n += qGray(page.pixel(x, y)) < 200;
        return n;
    };
    // The view is 1000 x 800 on a 297 x 210 page: the printed area is the page's full height and 5/4
    // of it wide, about 0.88 of the width.
    EXPECT_GT(ink(0.45, 0.06, 0.85, 0.49), 0);  // plot frame and traces
    EXPECT_GT(ink(0.44, 0.51, 0.85, 0.75), 0);  // result rows
    EXPECT_GT(ink(0.0, 0.5, 0.42, 0.95), 0);    // circuit picture
    EXPECT_EQ(ink(0.0, 0.0, 0.42, 0.45), 0);    // no labels or controls are printed
    EXPECT_EQ(ink(0.9, 0.0, 1.0, 1.0), 0);      // beyond the printed area
}

namespace {

class Completions : public AutomationCompletionPort {
public:
    void PostCompletion(uint32_t, uint32_t message, uint32_t, uint32_t) override { messages.push_back(message); }
    std::vector<uint32_t> messages;
};

} // namespace

// The automation member asks for a refined fit; the paint queues it, the dialog re-scans on the board
// and the client hears the completion once the fit has used what the re-scans found.
TEST_F(EqCctViewTest, AutomationRefineRunsTheDialogOnTheSimulatedBoard)
{
    std::string error;
    ASSERT_TRUE(sim::SimBus::instance().plug("crystal-1port:10:159.15e-6:1.5915e-12:40e-12", &error)) << error;
    NotificationQueue ids;
    context.mainWindow = &ids;
    doc = std::make_unique<CCorvaneDoc>(context);
    doc->eqCctViewActive = 1;
    doc->SetSweepProcedures(SweepProcedures{SweepThreadProc, nullptr, nullptr});
    doc->interfaceTypeId = kDeviceUsb;
    ASSERT_EQ(doc->GetDevice()->SetMode(kDeviceUsb), 1);
    doc->adcCurrentMode = 10;
    doc->traceAverage = 1;
    doc->adcVoltsPerCount = 1.0 / (0.5 * 268435456.0);
    test::idealCalibration(*doc, 1e6, 20e6, 20);
    LoadCrystal(false); // the scan as a 2001-point trace; the re-scans measure the board
    Completions completions;
    doc->RegisterAutomationCompletion(&completions);
    findControlAs<QComboBox>(view.get(), CCorvaneEqCctView::kModelCombo)->activated(kModelSixTerm);
    int dialogs = 0;
    view->SetDialogRunner([&](QDialog& d) {
        ++dialogs;
        auto& dialog = static_cast<CDialogRefineEqCct&>(d);
        dialog.open();
        while (dialog.isVisible()) {
            QCoreApplication::processEvents();
            ids.pumpUntil(EqCctRefinement::kEndedId, 50ms, [&](int id) { doc->OnForwardedNotification(id); });
        }
        EXPECT_TRUE(dialog.itemAs<QCheckBox>(CDialogRefineEqCct::kFrequency1)->isChecked());
        return dialog.result();
    });
    DocumentOperationsImpl ops(*doc);
    AutomationCall call{*doc, ops};
    const AutomationResult r = AutomationTable::Document().Invoke(
        call, "Eq Cct Refine", {int32_t(1234), int32_t(1), int32_t(1), int32_t(0)});
    ASSERT_EQ(r.status, AutomationStatus::Ok);
    EXPECT_EQ(std::get<int32_t>(r.result), 0);
    EXPECT_TRUE(completions.messages.empty());
    PaintAndFit();
    EXPECT_EQ(dialogs, 4);
    EXPECT_EQ(completions.messages, std::vector<uint32_t>{1234});
    EXPECT_NEAR(view->Result(kRowRm) / 10.0, 1.0, 0.01);
    EXPECT_NEAR(view->Result(kRowLm) / 159.15e-6, 1.0, 0.01);
    EXPECT_NEAR(view->Result(kRowCm) / 1.5915e-12, 1.0, 0.01);
    EXPECT_NEAR(view->Result(kRowC0) / 40e-12, 1.0, 0.01);
    EXPECT_EQ(doc->traceSteps, kPoints - 1);
    doc->UnregisterAutomationCompletion(&completions);
    view.reset();
    doc.reset();
    sim::SimBus::instance().unplugAll();
}

// Simulate copies the fitted crystal into section 1: Rm, Lm (uH), Cm (pF) in the series path and C0
// across; reflection grounds port 2 through 0 ohms, transmission terminates in the jig's Rl.
TEST_F(EqCctViewTest, SimulateCopiesTheCrystalIntoTheFirstSection)
{
    for (bool transmission : {false, true}) {
        SCOPED_TRACE(transmission);
        view.reset();
        doc->simulationPortImpedance = 75.0;
        doc->calcSlots[2].type = kSlotLadder;
        LoadCrystal(transmission, 12.5);
        PaintAndFit();
        ASSERT_NE(view->ResultMask(), 0u);
        const auto fitted = view->Fit().results;
        doc->equivalentCircuitJigRl = 25.0; // a fit now would give other rows
        view->OnSimulate();
        // The recompute asks for a fit; it keeps the results the simulation was made from.
        PaintAndFit();
        EXPECT_EQ(view->Fit().results, fitted);
        EXPECT_NE(view->ResultMask(), 0u);
        const TraceCalcSlot& slot = doc->calcSlots[0];
        EXPECT_EQ(slot.type, kSlotLadder);
        EXPECT_EQ(doc->calcSlots[2].type, kSlotNone);
        EXPECT_EQ(slot.components[1].kind, kComponentResistor);
        EXPECT_EQ(slot.components[1].value, view->Result(kRowRm));
        EXPECT_EQ(slot.components[3].kind, kComponentInductor);
        EXPECT_DOUBLE_EQ(slot.components[3].value, view->Result(kRowLm) * 1e6);
        EXPECT_DOUBLE_EQ(slot.components[5].value, view->Result(kRowCm) * 1e12);
        EXPECT_DOUBLE_EQ(slot.components[7].value, view->Result(kRowC0) * 1e12);
        EXPECT_EQ(slot.components[6].kind, transmission ? 0 : int(kComponentResistor));
        EXPECT_EQ(doc->simulationPortImpedance, transmission ? 25.0 : 75.0);
        EXPECT_EQ(doc->showSimulationData, 1);
    }
}
