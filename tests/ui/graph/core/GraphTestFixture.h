#pragma once
// A document in a temporary profile with one graph core over it, and helpers that fill the processed
// scan with a trace of one display type.

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/graph/core/GraphViewCore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace corvane::test {

class GraphFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        m_root = fs::temp_directory_path() /
                 ("corvane-graph-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "config");
        fs::create_directories(m_root / "data");
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (m_root / "data").c_str(), 1);
        ApplicationContext context;
        context.applicationName = "CorvaneGraphTest";
        context.programFolder = (m_root / "program").string() + "/";
        doc = std::make_unique<CCorvaneDoc>(context);
        core = std::make_unique<GraphViewCore>(*doc);
    }
    void TearDown() override
    {
        core.reset();
        doc.reset();
        std::filesystem::remove_all(m_root);
    }

    // Shows `type` on the left (side 0) or right axis and fills the processed scan with n points
    // from startHz to stopHz whose values are value(i).
    void ShowScanTrace(int side, int type, int n, double startHz, double stopHz,
                       const std::function<double(int)>& value)
    {
        (side ? doc->rightSingleTypes : doc->leftSingleTypes).SetBit(type);
        (side ? doc->rightDisplayMask : doc->leftDisplayMask).SetBit(type);
        ScanDataSet& scan = doc->correctedScan;
        scan.start = startHz;
        scan.stop = stopHz;
        scan.pointCount = n;
        scan.validity = kValidS11 | kValidS21 | kValidS12 | kValidS22;
        doc->scanStart = startHz;
        doc->scanStop = stopHz;
        doc->traceSteps = n - 1;
        doc->processedPointCount = n - 1;
        doc->scanDataPresent = 1;
        std::vector<double>& a = doc->displayArrays[size_t(type)];
        a.assign(size_t(n), 0.0);
        for (int i = 0; i < n; ++i)
            a[size_t(i)] = value(i);
    }

    std::unique_ptr<CCorvaneDoc> doc;
    std::unique_ptr<GraphViewCore> core;

private:
    std::filesystem::path m_root;
};

} // namespace corvane::test
