#pragma once
// The refinement run behind the "Searching for Optimised Solution..." dialog: for each record it
// re-scans the record's range on the instrument (coarse passes first, then finer ones around the
// feature), processes the re-scan into the data source's display arrays, finds the feature and writes
// it to the record's destinations. The document's plan is borrowed and given back, with the data
// source's display arrays, when the run is destroyed. UI thread; the sweep thread writes only the
// run's own scan set between a start and the end it posts; every way out joins it.

#include "corvane/document/MeasurementDialogPort.h"
#include "corvane/document/eqcct/EqCctRefinePlan.h"
#include "corvane/document/eqcct/EqCctRefineRecord.h"
#include "corvane/document/records/ScanDataSet.h"

#include <span>

namespace corvane {

class CCorvaneDoc;

// What the dialog shows of the run.
class EqCctRefinementUi {
public:
    virtual ~EqCctRefinementUi() = default;
    virtual void SetProgressRange(int steps) = 0;
    virtual void SetProgress(int position) = 0;
    // Ticks the status box of record k (k mod 4).
    virtual void TickRecord(int box) = 0;
    // The run is over: ok after the last record, else cancelled (a failed or refused scan).
    virtual void EndRun(bool ok) = 0;
};

class EqCctRefinement : public MeasurementDialogPort {
public:
    // Notification ids of the refinement scans.
    static constexpr int kStartedId = 32777;
    static constexpr int kPointId = 32778;
    static constexpr int kEndedId = 32776;

    // `dataSource` 0 the scan, 1-4 store 1-4; the left and right display types the search reads.
    EqCctRefinement(CCorvaneDoc& doc, std::span<EqCctRefineRecord> records, int dataSource, int leftType,
                    int rightType, EqCctRefinementUi& ui);
    ~EqCctRefinement() override;
    EqCctRefinement(const EqCctRefinement&) = delete;
    EqCctRefinement& operator=(const EqCctRefinement&) = delete;

    // The first scan, once (the dialog's first show).
    void Start();
    // Cancel: the thread stopped and joined, the run ended as cancelled.
    void Cancel();

    // MeasurementDialogPort: the refinement scans' notifications.
    void OnRefineStarted() override;
    void OnRefinePoint() override;
    void OnScanComplete() override;

    int CurrentRecord() const { return m_currentRecord; }
    int ProgressCount() const { return m_progressCount; }
    bool Started() const { return m_started; }
    bool Ended() const { return m_ended; }

private:
    void StartCriticalScan();
    void StartPass(const RefineScanPlan& plan);
    void EndSweepThread(bool requestStop);
    void End(bool ok);
    double* DisplayArray(int type);

    CCorvaneDoc& m_doc;
    std::span<EqCctRefineRecord> m_records;
    int m_dataSource;
    int m_leftType;
    int m_rightType;
    EqCctRefinementUi& m_ui;
    int m_progressCount = 0;
    int m_currentRecord = 0;
    double m_savedStart;
    double m_savedStop;
    int m_savedSteps;
    bool m_started = false;
    bool m_ended = false;
    bool m_coarseScan = false;
    ScanDataSet m_scanSet;
    ScanDataSet m_correctedSet;
};

} // namespace corvane
