/*
 * Writes the time-domain quantities of a scan as comma-separated text. The list of quantities is
 * settled once from the compute set and then drives both the header and each row, so the columns
 * stay aligned. Saving formats the whole text in memory before the file is written.
 */
#include "corvane/document/files/TdrExport.h"

#include "corvane/document/files/DataSetWriter.h"
#include "corvane/document/files/DisplayQuantityNames.h"
#include "corvane/document/records/DisplayQuantities.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"

#include <limits>
#include <vector>

namespace corvane {

namespace {

void removeTrailingSeparator(std::string& out)
{
    // The size test keeps the unsigned subtraction from wrapping on a short string. With no
    // quantity selected, the separator removed from the header is the one after the time title.
    if (out.size() >= 2 && out.compare(out.size() - 2, 2, ", ") == 0)
        out.resize(out.size() - 2);
}

} // namespace

std::string FormatTdrFile(const ScanDataSet& set, const double* const* display, const FlagSet128& computeSet)
{
    std::vector<int> quantities;
    // The S-parameter forms; the port impedances are not exported.
    for (int q = kFirstTdrQuantity; q <= kLastTdrSParameterQuantity; ++q) {
        if (computeSet.TestBit(q))
            quantities.push_back(q);
    }

    std::string out = "\"Corvane TDR data file\"\r\n Time (us), ";
    for (int q : quantities) {
        out += DisplayQuantityName(q);
        out += ", ";
    }
    removeTrailingSeparator(out);
    out += "\r\n";

    // Time in picoseconds, accumulated point by point; written in microseconds.
    const int count = set.pointCount;
    // A single point would divide by zero, so its step is 0. Five points from 0 to 1000 ps give
    // 250 ps, and the second row's time reads 0.000250.
    const double step = count > 1 ? (set.tdrEndTime - set.tdrStartTime) / (count - 1) : 0.0;
    double t = set.tdrStartTime;
    for (int i = 0; i < count; ++i) {
        out += cfmt("%0*.6f, ", 8, t / 1000000.0);
        for (int q : quantities) {
            // A missing array is passed on as NaN for each point, so its column is not skipped.
            double v = (display && display[q]) ? display[q][i] : std::numeric_limits<double>::quiet_NaN();
            AppendRangedValue(out, v);
        }
        removeTrailingSeparator(out);
        out += "\r\n";
        t += step;
    }
    return out;
}

bool SaveTdrFile(const std::string& path, const ScanDataSet& set, const double* const* display,
                 const FlagSet128& computeSet, std::string* error)
{
    return writeFileAtomically(path, FormatTdrFile(set, display, computeSet), error);
}

} // namespace corvane
