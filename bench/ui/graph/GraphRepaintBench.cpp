// A full repaint of the rectangular chart (grid, scales, captions, four 2001-point traces) into a
// 1600 x 1000 image as the window repaints it (the traces over its kept grid layer), against bare
// QPainter polylines of the same points in the same run. Read the ratio FullRepaint / BarePolylines;
// the goal is at most 2. FullRepaintGridRedrawn draws the grid layer anew as well, as the first
// repaint after a change to the axes, settings or size does.
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/base/QtChartPainter.h"
#include "corvane/ui/graph/KeptChartLayer.h"
#include "corvane/ui/graph/core/GraphViewCore.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace corvane;

namespace {

constexpr int kW = 1600;
constexpr int kH = 1000;
constexpr int kPoints = 2001;
constexpr int kTypes[4] = {25, 23, 27, 26}; // S11 dB, |S11| left; S21 dB, |S21| right

void EnsureApplication()
{
    // Never destroyed: tearing it down in the exit handlers crashes Qt once the reporters' statics go.
    static QGuiApplication* app = nullptr;
    if (app)
        return;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "bench_ui_graph";
    static char* argv[] = {name, nullptr};
    app = new QGuiApplication(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
}

double Value(int type, int i)
{
    const double u = double(i) / (kPoints - 1);
    switch (type) {
    case 25: return -40.0 + 30.0 * std::sin(6.0 * u);
    case 23: return 0.5 + 0.4 * std::cos(9.0 * u);
    case 27: return -60.0 + 50.0 * u * u;
    default: return 0.2 + 0.7 * u;
    }
}

// A document in a throw-away profile with the four traces in the processed scan.
struct Scene {
    std::filesystem::path root;
    std::unique_ptr<CCorvaneDoc> doc;
    std::unique_ptr<GraphViewCore> core;

    Scene()
    {
        root = std::filesystem::temp_directory_path() / ("corvane-graph-bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root);
        ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
        ::setenv("XDG_DATA_HOME", root.c_str(), 1);
        ApplicationContext context;
        context.applicationName = "CorvaneGraphBench";
        doc = std::make_unique<CCorvaneDoc>(context);
        doc->leftSingleTypes.SetBit(kTypes[0]);
        doc->rightSingleTypes.SetBit(kTypes[2]);
        for (int k = 0; k < 4; ++k) {
            (k < 2 ? doc->leftDisplayMask : doc->rightDisplayMask).SetBit(kTypes[k]);
            std::vector<double>& a = doc->displayArrays[size_t(kTypes[k])];
            a.resize(kPoints);
            for (int i = 0; i < kPoints; ++i)
                a[size_t(i)] = Value(kTypes[k], i);
        }
        ScanDataSet& scan = doc->correctedScan;
        scan.start = doc->scanStart = 1e6;
        scan.stop = doc->scanStop = 60e6;
        scan.pointCount = kPoints;
        scan.validity = kValidS11 | kValidS21;
        doc->traceSteps = doc->processedPointCount = kPoints - 1;
        doc->scanDataPresent = 1;
        doc->snapTo125OnAutoscale = 0;
        core = std::make_unique<GraphViewCore>(*doc);
        core->UpdateFromDocument();
        core->AutoscaleAxes();
    }
    ~Scene()
    {
        core.reset();
        doc.reset();
        std::filesystem::remove_all(root);
    }
};

Scene& TheScene()
{
    EnsureApplication();
    static Scene scene;
    return scene;
}

void FullRepaint(benchmark::State& state)
{
    Scene& scene = TheScene();
    QImage image(kW, kH, QImage::Format_RGB32);
    KeptChartLayer grid;
    for (auto _ : state) {
        QPainter painter(&image);
        QtChartPainter chart(painter);
        grid.SetOutput(&painter);
        scene.core->DrawChart(chart, {0, 0, kW, kH}, 16, &grid);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["grid_redraws"] = grid.Redraws();
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMillisecond);

void FullRepaintGridRedrawn(benchmark::State& state)
{
    Scene& scene = TheScene();
    QImage image(kW, kH, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        QtChartPainter chart(painter);
        scene.core->DrawChart(chart, {0, 0, kW, kH}, 16);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(FullRepaintGridRedrawn)->Unit(benchmark::kMillisecond);

// The same four traces as precomputed polylines, drawn with the same pens on a white image.
void BarePolylines(benchmark::State& state)
{
    Scene& scene = TheScene();
    const CCorvaneDoc& doc = *scene.doc;
    QPolygon lines[4];
    for (int k = 0; k < 4; ++k) {
        const double bottom = k < 2 ? doc.leftAxisBottom : doc.rightAxisBottom;
        const double top = k < 2 ? doc.leftAxisTop : doc.rightAxisTop;
        for (int i = 0; i < kPoints; ++i) {
            const double u = double(i) / (kPoints - 1);
            const double v = (Value(kTypes[k], i) - bottom) / (top - bottom);
            lines[k] << QPoint(int((0.1 + 0.8 * u) * kW), int((0.1 + 0.8 * (1 - v)) * kH));
        }
    }
    QImage image(kW, kH, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter painter(&image);
        painter.fillRect(0, 0, kW, kH, Qt::white);
        for (int k = 0; k < 4; ++k) {
            painter.setPen(QPen(QColor(255, 0, 0), 1));
            painter.drawPolyline(lines[k]);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BarePolylines)->Unit(benchmark::kMillisecond);

} // namespace
