#include "corvane/ui/graph/DocumentMarkerServices.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/MainFramePort.h"

namespace corvane {

namespace {

constexpr int kStatusPane = 0;
constexpr int kSimulationSource = 5;

} // namespace

// Sources: 0 the corrected scan, 1-4 the stores, 5 the simulation set (its work display arrays). The
// store selector follows the document's own callers: the store's index 0-3, 0 for the other sets.
void DocumentMarkerServices::ProcessMarkerPoint(int source, int point, const FlagSet128& types)
{
    ScanDataSet* set = nullptr;
    DisplayArrays* arrays = nullptr;
    int selector = 0;
    if (source == 0) {
        set = &m_doc.correctedScan;
        arrays = &m_doc.displayArrays;
    } else if (source >= 1 && source <= int(kStoreCount)) {
        selector = source - 1;
        set = &m_doc.stores[size_t(selector)];
        arrays = &m_doc.storeDisplayArrays[size_t(selector)];
    } else if (source == kSimulationSource) {
        set = &m_doc.networkSimulationSet;
        arrays = &m_doc.workDisplayArrays;
    }
    if (!set || point < 0 || point >= set->pointCount)
        return;
    // Processing writes the point into every array it is given (empty ones are left out): one that
    // is shorter than the set cannot take it.
    for (const std::vector<double>& a : *arrays)
        if (!a.empty() && size_t(point) >= a.size())
            return;
    auto table = DisplayPointers(*arrays);
    m_doc.ProcessPoints(*set, point, point, table.data(), m_doc.reflectionDataPort, selector, types);
}

void DocumentMarkerServices::SetStatusText(const std::string& text)
{
    if (MainFramePort* frame = m_doc.GetMainFrame())
        frame->SetPaneText(kStatusPane, text);
}

void DocumentMarkerServices::UpdateMarkedTraces() { m_doc.UpdateMarkedTraces(); }

void DocumentMarkerServices::UpdateAllViews() { m_doc.UpdateAllViews(); }

bool DocumentMarkerServices::ChooseMeasurementTypes(std::array<FlagSet128, 5>& sets, int titleId)
{
    return m_chooser && m_chooser(sets, titleId);
}

} // namespace corvane
