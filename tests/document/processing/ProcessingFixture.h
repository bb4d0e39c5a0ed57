#pragma once
// Shared fixture of the processing tests: a data set over a linear plan and its 67 display arrays.

#include "corvane/document/processing/PointProcessing.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace corvane::testing {

struct DisplayBank {
    explicit DisplayBank(int points) : data(kDisplayQuantityCount, std::vector<double>(points, -12345.0))
    {
        for (auto& d : data)
            ptrs.push_back(d.data());
    }
    double at(int q, int p) const { return data[q][p]; }
    std::vector<std::vector<double>> data;
    std::vector<double*> ptrs;
};

// A set of `points` points from start to stop (Hz), all four arrays allocated and valid.
inline void makeSet(ScanDataSet& set, int points, double start, double stop)
{
    set.Init();
    set.Allocate(points, true, true, false);
    set.start = start;
    set.stop = stop;
    set.pointCount = points;
    set.validity = kValidS11 | kValidS21 | kValidS12 | kValidS22;
    set.tdrEnable = 0;
}

// Output of a command, or nullopt-like empty with ok false when it cannot run or fails.
inline bool runCommand(const std::string& command, std::string& output)
{
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return false;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe.get())) > 0)
        output.append(buffer, n);
    return pclose(pipe.release()) == 0;
}

} // namespace corvane::testing
