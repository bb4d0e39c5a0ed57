// Point buffers and trace pens of the document.

#include "corvane/document/CCorvaneDoc.h"

#include <algorithm>
#include <new>

namespace corvane {

namespace {

// count 0 releases the memory itself, not only the elements.
bool resizeArray(std::vector<double>& a, int count)
{
    if (count == 0) {
        std::vector<double>().swap(a);
        return true;
    }
    try {
        a.resize(size_t(count));
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

bool resizeDisplayArrays(DisplayArrays& arrays, int count)
{
    for (auto& a : arrays)
        if (!resizeArray(a, count))
            return false;
    return true;
}

} // namespace

bool CCorvaneDoc::AllocateBuffers(int count)
{
    if (count < 0)
        return false;
    if (showSimulationData)
        matrixArraysWanted = 1;
    const bool twoPort = twoPortBuffers != 0;
    const bool matrices = matrixArraysWanted != 0;

    ScanDataSet* standards[] = {&calibration.openStandard, &calibration.throughStandard,
                                &calibration.shortStandard, &calibration.loadStandard,
                                &calibration.llcStandard};
    for (ScanDataSet* set : standards)
        if (!set->Allocate(count, true, twoPort, false))
            return false;
    for (ScanDataSet& set : calibration.termSets)
        if (!set.Allocate(count, true, twoPort, false))
            return false;
    if (!rawScan.Allocate(count, true, true, false) || !correctedScan.Allocate(count, true, true, matrices))
        return false;
    for (ScanDataSet& set : calibration.mappedTermSets)
        if (!set.Allocate(count, true, twoPort, false))
            return false;
    for (ScanDataSet& set : stores)
        if (!set.Allocate(count, true, true, matrices))
            return false;
    if (!networkSimulationSet.Allocate(count, true, true, false))
        return false;

    if (!resizeDisplayArrays(displayArrays, count) || !resizeDisplayArrays(workDisplayArrays, count))
        return false;
    for (DisplayArrays& arrays : storeDisplayArrays)
        if (!resizeDisplayArrays(arrays, count))
            return false;
    if (count == 0) {
        std::vector<uint8_t>().swap(pointBytes);
        return true;
    }
    try {
        pointBytes.resize(size_t(count));
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// Widths: pen 0 (border) print + 3 / display + 1; pen 1 (graticule) print / 1; the others print + 1 /
// display. Colours stay as they are.
void CCorvaneDoc::CreateTracePens(bool forPrint)
{
    // The base widths are bounded as the settings are (0 to 255; a negative one draws a hairline), so
    // the sums cannot overflow whatever a profile held.
    const int32_t print = std::clamp(printTracePenWidth, 0, kMaxTracePenWidth);
    const int32_t display = std::clamp(displayTracePenWidth, 0, kMaxTracePenWidth);
    for (size_t i = 0; i < penColours.size(); ++i) {
        int32_t width;
        if (i == 0)
            width = forPrint ? print + 3 : display + 1;
        else if (i == 1)
            width = forPrint ? print : 1;
        else
            width = forPrint ? print + 1 : display;
        penColours[i].width = uint32_t(width);
    }
}

} // namespace corvane
