/*
 * Works through a list of records by scanning, searching and scanning again, each step set off by
 * the end of the scan before it. Start launches the first pass; when a pass completes, its
 * readings are corrected, turned into display quantities and searched, and then a finer pass, the
 * next record or the end of the run follows. The passes share one scan set and borrow the
 * document's scan start, stop and step count, which the constructor saves and the destructor puts
 * back. EndRun reaches the dialog at most once.
 */
#include "corvane/document/eqcct/EqCctRefinement.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/records/ScanRequest.h"

#include <algorithm>

namespace corvane {

namespace {

constexpr size_t kRefinePoints = kRefineMaxSteps + 1;

// Gives each parameter array room for the longest pass, so StartPass only has to set pointCount
// for a shorter one. The sizing comes after Init so that nothing Init does to the arrays can undo
// it.
void sizeSet(ScanDataSet& set)
{
    set.Init();
    for (std::vector<Complex>* a : {&set.S21, &set.S11, &set.S12, &set.S22})
        a->assign(kRefinePoints, Complex(0.0, 0.0));
}

} // namespace

// The clamp keeps m_dataSource - 1 between 0 and kStoreCount - 1 wherever it serves as a store
// index. The records are a borrowed span: they and the destinations they point to must outlive the
// run.
EqCctRefinement::EqCctRefinement(CCorvaneDoc& doc, std::span<EqCctRefineRecord> records, int dataSource,
                                 int leftType, int rightType, EqCctRefinementUi& ui)
    : m_doc(doc), m_records(records), m_dataSource(std::clamp(dataSource, 0, int(kStoreCount))),
      m_leftType(leftType), m_rightType(rightType), m_ui(ui), m_savedStart(doc.scanStart),
      m_savedStop(doc.scanStop), m_savedSteps(doc.traceSteps)
{
    sizeSet(m_scanSet);
    sizeSet(m_correctedSet);
    m_doc.activeMeasurementDialog = this;
}

// The plan and its calibration mapping go back, and the data source's display arrays are computed
// again from its own data set (the re-scans wrote their quantities there).
EqCctRefinement::~EqCctRefinement()
{
    // A run destroyed midway may still have a sweep writing into m_scanSet, so the thread is ended
    // before the members go.
    if (!m_ended)
        EndSweepThread(true);
    // Only this run's own registration is withdrawn; a dialog registered since then stays.
    if (m_doc.activeMeasurementDialog == this)
        m_doc.activeMeasurementDialog = nullptr;
    m_doc.scanStart = m_savedStart;
    m_doc.scanStop = m_savedStop;
    m_doc.traceSteps = m_savedSteps;
    // Must follow the three assignments above, because the mapping is made for the plan the
    // document holds at that moment.
    m_doc.MapCalibrationToScan();
    if (m_dataSource == 0) {
        auto table = DisplayPointers(m_doc.displayArrays);
        // The step count is itself the last index: 400 steps make points 0 to 400. A store has its
        // own point count, hence pointCount - 1 in the other branch.
        m_doc.ProcessPoints(m_doc.correctedScan, 0, m_savedSteps, table.data(), m_doc.reflectionDataPort, 0, {});
    } else {
        ScanDataSet& store = m_doc.stores[size_t(m_dataSource - 1)];
        auto table = DisplayPointers(m_doc.storeDisplayArrays[size_t(m_dataSource - 1)]);
        m_doc.ProcessPoints(store, 0, store.pointCount - 1, table.data(), m_doc.reflectionDataPort, m_dataSource, {});
    }
}

void EqCctRefinement::Start()
{
    if (m_started)
        return;
    // Set before the scan starts, since OnScanComplete drops a completion that arrives while this
    // is false.
    m_started = true;
    // With no records there is nothing to scan, and the run ends as a success.
    if (m_records.empty()) {
        End(true);
        return;
    }
    StartCriticalScan();
}

void EqCctRefinement::StartCriticalScan()
{
    // The index is valid here: Start turns away an empty list and OnScanComplete tests for the end
    // before it calls.
    const EqCctRefineRecord& record = m_records[size_t(m_currentRecord)];
    StartPass(PlanRefineScan(record.lowFrequency, record.highFrequency, record.kind, m_doc.ddsClockFrequency,
                             m_doc.dds9912 != 0, m_doc.lowerFrequencyLimit, m_doc.upperFrequencyLimit));
}

// The re-scan's grid becomes the plan, with the calibration mapped onto it, for the correction.
void EqCctRefinement::StartPass(const RefineScanPlan& plan)
{
    m_doc.scanStart = plan.start;
    m_doc.scanStop = plan.stop;
    m_doc.traceSteps = plan.steps;
    m_coarseScan = plan.coarse;
    m_scanSet.start = plan.start;
    m_scanSet.stop = plan.stop;
    m_scanSet.pointCount = plan.steps + 1;
    // A pass measures one parameter, S21 in transmission mode and S11 in any other.
    m_scanSet.validity = m_doc.instrumentMode == kModeTransmission ? kValidS21 : kValidS11;
    m_scanSet.axisFlags = 0;
    m_ui.TickRecord(m_currentRecord % 4);
    m_ui.SetProgressRange(plan.steps);
    m_doc.MapCalibrationToScan();
    // A scan that does not start would never end: the run ends at once instead.
    if (!m_doc.StartScan(m_scanSet, kStartedId, kPointId, kEndedId, m_doc.traceAverage, 0, m_doc.rfDdsOffsetInUse != 0))
        End(false);
}

void EqCctRefinement::OnRefineStarted()
{
    // The count restarts with each pass, so a record that needs finer passes fills the bar more
    // than once.
    m_progressCount = 0;
    m_ui.SetProgress(0);
}

void EqCctRefinement::OnRefinePoint()
{
    ++m_progressCount;
    m_ui.SetProgress(m_progressCount);
}

// Picks the same arrays that OnScanComplete has just had filled. An unknown type or an array
// shorter than 51 points gives null, which the search takes as a missing array.
double* EqCctRefinement::DisplayArray(int type)
{
    if (type < 0 || type >= kDisplayQuantityCount)
        return nullptr;
    DisplayArrays& arrays =
        m_dataSource == 0 ? m_doc.displayArrays : m_doc.storeDisplayArrays[size_t(m_dataSource - 1)];
    std::vector<double>& a = arrays[size_t(type)];
    return a.size() >= kRefinePoints ? a.data() : nullptr;
}

void EqCctRefinement::OnScanComplete()
{
    // A completion posted before a cancel can still arrive after it; it must not start another
    // pass.
    if (m_ended || !m_started)
        return;
    if (m_doc.GetScanRequest().status.load() != kScanOk) {
        m_doc.ReportScanError();
        EndSweepThread(true);
        End(false);
        return;
    }
    // The thread is ended before its readings are used and before the next pass reuses m_scanSet.
    // Passing false keeps the registration, which the next pass needs.
    EndSweepThread(false);

    const int count = m_scanSet.pointCount;
    const int last = std::max(count - 1, 0);
    m_doc.CorrectPoints(0, last, m_correctedSet, m_scanSet);
    auto table = DisplayPointers(m_dataSource == 0 ? m_doc.displayArrays
                                                   : m_doc.storeDisplayArrays[size_t(m_dataSource - 1)]);
    // Names just the two quantities the search reads; a type out of range is left out.
    FlagSet128 searched;
    for (int type : {m_leftType, m_rightType})
        if (type >= 0 && type < kDisplayQuantityCount)
            searched.OrAssign(FlagSet128::bit(type));
    m_doc.ProcessPoints(m_correctedSet, 0, last, table.data(), 0, m_dataSource, searched);

    EqCctRefineRecord& record = m_records[size_t(m_currentRecord)];
    const auto found = SearchRefineFeature(record.kind, record.target, DisplayArray(m_leftType),
                                           DisplayArray(m_rightType), count, m_scanSet.start, m_scanSet.stop);
    // When nothing is found the destinations keep their values, and the run goes on. A finer pass
    // overwrites what the coarse pass stored, so if it loses the feature the coarse result
    // remains.
    if (found) {
        if (record.frequency)
            *record.frequency = found->frequency;
        if (record.left)
            *record.left = found->left;
        if (record.right)
            *record.right = found->right;
    }
    // An average has no point index, so there is nothing to zoom in on.
    if (record.kind == kSearchFixedAverage)
        m_coarseScan = false;
    if (m_coarseScan && found) {
        // The new range spans 4 of the 50 coarse steps: 5000 Hz shrinks to 400 Hz, then to 32 Hz
        // if that pass is coarse too. The record repeats until a pass is not coarse, the feature
        // is lost or it lies too near an end.
        if (auto zoom = RefineZoomRange(m_scanSet.start, m_scanSet.stop, count, found->index)) {
            StartPass(PlanRefineScan(zoom->low, zoom->high, record.kind, m_doc.ddsClockFrequency, m_doc.dds9912 != 0,
                                     m_doc.lowerFrequencyLimit, m_doc.upperFrequencyLimit));
            return;
        }
    }
    ++m_currentRecord;
    if (m_currentRecord >= int(m_records.size()))
        End(true);
    else
        StartCriticalScan();
}

void EqCctRefinement::Cancel()
{
    if (m_ended)
        return;
    EndSweepThread(true);
    End(false);
}

void EqCctRefinement::EndSweepThread(bool requestStop)
{
    // The registration goes before the thread is ended, so a stopped run is no longer the
    // document's active dialog while the thread winds up.
    if (requestStop && m_doc.activeMeasurementDialog == this)
        m_doc.activeMeasurementDialog = nullptr;
    int report = 0;
    m_doc.EndScanThread(report);
}

void EqCctRefinement::End(bool ok)
{
    if (m_ended)
        return;
    // Set before the callback, so a Cancel made from inside EndRun returns at once.
    m_ended = true;
    m_ui.EndRun(ok);
}

} // namespace corvane
