// The document's point processing, memory stores, time-domain transform, trace equations and
// calculation slots over the processing kernels; and what the scan handlers call per point and at
// the end of a pass. UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/UiServices.h"

namespace corvane {

namespace {

// The kernels' questions as message boxes; without a user interface they answer No.
class DocumentPrompts : public ProcessingPrompts {
public:
    // The interface is borrowed and may be null. The prompts live on the stack of one call, so a
    // kernel must not keep them.
    explicit DocumentPrompts(UiServices* ui) : m_ui(ui) {}
    bool askYesNo(int messageId) override
    {
        return m_ui && m_ui->ShowMessage(messageId, kMbYesNo | kMbIconQuestion) == kIdYes;
    }
    void showMessage(int messageId) override
    {
        if (m_ui)
            m_ui->ShowMessage(messageId, kMbOk);
    }

private:
    UiServices* m_ui;
};

constexpr int kMsgBufferAllocationFailed = 356;
constexpr int kMsgStoreMismatch = 947;

} // namespace

// An empty array is entered as null, because data() of an empty vector need not be null. The
// pointers go stale when an array is resized, so callers build the table afresh for each use.
std::array<double*, kDisplayQuantityCount> DisplayPointers(DisplayArrays& arrays)
{
    std::array<double*, kDisplayQuantityCount> table{};
    for (size_t q = 0; q < table.size(); ++q)
        table[q] = arrays[q].empty() ? nullptr : arrays[q].data();
    return table;
}

// The context holds pointers, not copies: into storeTable, the prompts, the parsers and the raw
// scan. The caller therefore owns the table and must keep it and the prompts alive as long as the
// context is used.
ProcessingContext CCorvaneDoc::MakeProcessingContext(ProcessingPrompts* prompts, StoreDisplayTable& storeTable)
{
    for (size_t s = 0; s < kStoreCount; ++s)
        for (size_t q = 0; q < size_t(kDisplayQuantityCount); ++q) {
            const std::vector<double>& a = storeDisplayArrays[s][q];
            // The table is flat, one run of quantities per store: quantity 5 of store 2 sits at 2
            // * kDisplayQuantityCount + 5.
            storeTable[s * kDisplayQuantityCount + q] = a.empty() ? nullptr : a.data();
        }
    ProcessingContext c;
    ProcessingSettings& p = c.settings;
    p.systemReferenceZ = systemReferenceZ;
    p.invertRlDisplay = invertRlDisplay;
    p.offsetReflectionReferencePlane = offsetReflectionReferencePlane != 0;
    p.reflectionModeReferencePlaneCableLoss = refPlaneCableLoss;
    p.reflectionModeReferencePlaneCableLength = refPlaneCableLength;
    p.reflectionModeReferencePlaneCableVelocityFactor = refPlaneCableVelocityFactor;
    p.tdrModeOnly = tdrModeOnly != 0;
    p.minimumFrequency = minimumFrequency;
    p.maximumFrequency = maximumFrequency;
    p.tdr.tdrEnableFlags = tdrEnableFlags;
    // The time-domain settings carry their own copies of impedance and selection, so a new value
    // must be set in both places.
    p.tdr.systemReferenceZ = systemReferenceZ;
    p.tdr.displayStartFreq = displayStartFreq;
    p.tdr.displayStopFrequency = displayStopFrequency;
    p.tdr.pointCapacity = pointCapacity;
    p.tdr.displaySelection = displayedTypes;
    c.displaySelection = displayedTypes;
    for (size_t e = 0; e < kEquationCount; ++e)
        c.equations[e] = &equationParsers[e];
    c.storeDisplays = storeTable.data();
    c.rawScan = &rawScan;
    c.scanPresent = &scanDataPresent;
    c.prompts = prompts;
    return c;
}

void CCorvaneDoc::ProcessPoints(ScanDataSet& set, int first, int last, double* const* display, int reflectionPort,
                                int selector, FlagSet128 extra)
{
    DocumentPrompts prompts(m_context.ui);
    StoreDisplayTable storeTable{};
    ProcessingContext context = MakeProcessingContext(&prompts, storeTable);
    // The qualification reaches the kernel function; the bare name would find this member instead.
    corvane::ProcessPoints(set, first, last, display, reflectionPort, selector, extra, context);
}

int CCorvaneDoc::TdrTransform(ScanDataSet& set, int first, int last, double* const* display)
{
    StoreDisplayTable storeTable{};
    // Only the time-domain part of the settings is used, hence no prompts. The temporary context
    // lasts until the call returns, so the reference into it stays valid.
    return corvane::TdrTransform(set, first, last, display, MakeProcessingContext(nullptr, storeTable).settings.tdr);
}

// Returns 0 when the transform is off and 1 otherwise, whatever the individual transforms
// returned.
int CCorvaneDoc::RecomputeTdr()
{
    if (tdrEnableFlags == 0)
        return 0;
    if (scanDataPresent) {
        auto table = DisplayPointers(displayArrays);
        TdrTransform(correctedScan, 0, correctedScan.pointCount - 1, table.data());
    }
    for (size_t k = 0; k < kStoreCount; ++k) {
        auto table = DisplayPointers(storeDisplayArrays[k]);
        // The last index is inclusive, so an empty store passes -1, a range without points.
        TdrTransform(stores[k], 0, stores[k].pointCount - 1, table.data());
    }
    return 1;
}

bool CCorvaneDoc::CheckTdrGrid(double& start, double& stop, int& steps, bool offerFit, double lowest, double highest)
{
    DocumentPrompts prompts(m_context.ui);
    return corvane::CheckTdrGrid(start, stop, steps, offerFit, lowest, highest, &prompts);
}

// The processed store, its simulation and the bookkeeping the next settings application reads.
int CCorvaneDoc::CopyToStore(const ScanDataSet& source, int store)
{
    // The result is 0 here as on each other path of this method, so it does not tell whether the
    // store was filled.
    if (store < 0 || store >= int(kStoreCount))
        return 0;
    ScanDataSet& target = stores[size_t(store)];
    if (!corvane::CopyToStore(source, target)) {
        ShowMessage(kMsgBufferAllocationFailed);
        return 0;
    }
    // The store now holds measured or copied data, so the name of a file it was loaded from no
    // longer applies.
    storeFileNames[size_t(store)].clear();
    if (source.pointCount > 0) {
        auto table = DisplayPointers(storeDisplayArrays[size_t(store)]);
        ProcessPoints(target, 0, target.pointCount - 1, table.data(), reflectionDataPort, 0, {});
        if (showSimulationData)
            RunSimulation(target.pointCount - 1, networkSimulationSet);
        // Bit k stands for store k, so store 2 sets 4. The first two masks gather stores, while
        // storesToRecompute is overwritten and names only the latest one.
        storesHoldingData |= 1u << store;
        storesShown |= 1 << store; // a filled store is drawn
        storesToRecompute = 1u << store;
    }
    return 0;
}

int CCorvaneDoc::AverageIntoStore(const ScanDataSet& source, int store)
{
    if (store < 0 || store >= int(kStoreCount))
        return 0;
    ScanDataSet& target = stores[size_t(store)];
    // A store without averaged scans has nothing to average with, so the first scan goes in as a
    // plain copy.
    if (target.averagedScanCount == 0)
        return CopyToStore(source, store);
    const int result = corvane::AverageIntoStore(source, target);
    // A failed average leaves before the file name, display arrays and masks are touched, and the
    // caller gets the kernel's code.
    if (result != 0)
        return result;
    storeFileNames[size_t(store)].clear();
    auto table = DisplayPointers(storeDisplayArrays[size_t(store)]);
    ProcessPoints(target, 0, target.pointCount - 1, table.data(), reflectionDataPort, 0, {});
    if (showSimulationData)
        RunSimulation(target.pointCount - 1, networkSimulationSet);
    storesHoldingData |= 1u << store;
    storesShown |= 1 << store;
    storesToRecompute = 1u << store;
    return 0;
}

// An equation that reads a store of another length than the scan loses its two traces everywhere.
void CCorvaneDoc::PruneEquationDisplays()
{
    for (size_t e = 0; e < kEquationCount; ++e) {
        const uint32_t used = equationParsers[e].storesUsed;
        for (size_t k = 0; k < kStoreCount; ++k) {
            // A scan has one point more than steps: with 200 steps only a store of 201 points
            // matches. Stores the equation does not read are skipped.
            if (!(used & (1u << k)) || stores[k].pointCount == traceSteps + 1)
                continue;
            // Each equation owns two neighbouring quantities: equation 0 has 47 and 48, equation 2
            // has 51 and 52.
            const int qa = 47 + 2 * int(e);
            for (DisplaySelectionRecord& mode : viewData) {
                for (int q : {qa, qa + 1}) {
                    mode.leftSelection.ClearBit(q);
                    mode.rightSelection.ClearBit(q);
                }
            }
            // Reset because the traces just cleared may have included the highest selected one.
            highestSelectedQuantity = -1;
        }
    }
}

// Text and parser share an index. The parsers are what MakeProcessingContext hands to the kernels
// and what PruneEquationDisplays asks for the stores in use.
void CCorvaneDoc::CompileEquations()
{
    for (size_t e = 0; e < kEquationCount; ++e)
        equationParsers[e].SetEquation(equations[e]);
}

// Clears sources, components and synthesis of the slots before the kernel's own initialisation,
// which InitCalcSlots runs without this clearing.
void CCorvaneDoc::ResetCalculationSlots()
{
    for (TraceCalcSlot& slot : calcSlots) {
        slot.type = kSlotNone;
        slot.storeSource = 0;
        slot.scanSource = 0;
        slot.storeNumber = 0;
        slot.components = {};
        slot.synthesis = {};
    }
    corvane::InitCalcSlots(calcSlots);
}

// Scan and stores are passed by address, so the result must not outlive the document and sees
// later changes to them; steps and limits are copies of the moment.
SimulationSources CCorvaneDoc::MakeSimulationSources()
{
    SimulationSources s;
    s.scan = &correctedScan;
    for (size_t k = 0; k < kStoreCount; ++k)
        s.stores[k] = &stores[k];
    s.traceSteps = traceSteps;
    s.scanStart = scanStart;
    s.scanStop = scanStop;
    s.logarithmicScan = logarithmicScan != 0;
    return s;
}

void CCorvaneDoc::InitCalcSlots()
{
    corvane::InitCalcSlots(calcSlots);
}

int CCorvaneDoc::BuildSectionMatrices()
{
    // Only a store mismatch is told to the user; other results of the kernel are dropped and the
    // method returns 0.
    if (corvane::BuildSectionMatrices(calcSlots, MakeSimulationSources()) == kMsgStoreMismatch)
        ShowMessage(kMsgStoreMismatch);
    return 0;
}

void CCorvaneDoc::RunSimulation(int last, ScanDataSet& destination)
{
    DocumentPrompts prompts(m_context.ui);
    StoreDisplayTable storeTable{};
    ProcessingContext context = MakeProcessingContext(&prompts, storeTable);
    // The kernel gets the work arrays, not the display arrays of the scan or the stores.
    auto work = DisplayPointers(workDisplayArrays);
    corvane::RunSimulation(calcSlots, last, destination, MakeSimulationSources(), simulationPortImpedance,
                           work.data(), reflectionDataPort, context);
}

// The scan-present byte travels as bit 0 of the extra request, as the point handler always passed it.
void CCorvaneDoc::CorrectAndProcessScanPoint(int point)
{
    // Correction comes first because the processing reads the corrected set that this call fills
    // for the point.
    CorrectPoints(point, point, correctedScan, rawScan);
    auto table = DisplayPointers(displayArrays);
    FlagSet128 extra;
    if (scanDataPresent)
        extra.SetBit(0);
    ProcessPoints(correctedScan, point, point, table.data(), reflectionDataPort, 0, extra);
}

void CCorvaneDoc::CorrectAndProcessScan()
{
    // Both ends are inclusive, so 200 steps cover points 0 to 200. The simulation runs here for
    // the whole pass and is left out of the handling of single points.
    CorrectPoints(0, traceSteps, correctedScan, rawScan);
    auto table = DisplayPointers(displayArrays);
    ProcessPoints(correctedScan, 0, traceSteps, table.data(), reflectionDataPort, 0, {});
    if (showSimulationData)
        RunSimulation(traceSteps, networkSimulationSet);
}

} // namespace corvane
