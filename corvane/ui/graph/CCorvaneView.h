#pragma once
// The graph view: the right-hand pane that shows the rectangular chart, or the Smith or polar chart,
// with the markers drawn over either through the layers it installs in its core. It repaints
// double-buffered into a retained image in one pass (the traces over the kept grid layer; printing
// draws everything anew), draws new scan points into that image during a scan, and serves the
// document's GraphViewPort. UI thread; a Qt child of the frame's splitter; registers with the document
// while it exists.

#include "corvane/document/GraphViewPort.h"
#include "corvane/ui/base/CommandRouter.h"
#include "corvane/ui/graph/DocumentMarkerServices.h"
#include "corvane/ui/graph/KeptChartLayer.h"
#include "corvane/ui/graph/core/GraphViewCore.h"
#include "corvane/ui/graph/markers/MarkerLayers.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

class QMenu;
class QPainter;
class QPrinter;

namespace corvane {
class IdDialog;
}

namespace corvane {

class CCorvaneDoc;

class CCorvaneView : public QWidget, public GraphViewPort, public CommandTarget {
    Q_OBJECT
public:
    // Full repaints asked for within one screen refresh of the last are merged into one, in ms.
    static constexpr int kRefreshIntervalMs = 16;
    static constexpr int kDefaultFontPixelHeight = 16;

    explicit CCorvaneView(CCorvaneDoc& doc, QWidget* parent = nullptr);
    ~CCorvaneView() override;

    GraphViewCore& Core() { return m_core; }
    // The circular-chart and marker layers (marker points, polar read-out units, print output).
    MarkerLayers& Layers() { return m_layers; }
    DocumentMarkerServices& Services() { return m_services; }
    // Marks the picture stale and schedules one full repaint.
    void Invalidate();
    // Renders the whole picture into the retained image now (what a repaint shows).
    const QImage& RenderNow();
    const QImage& Image() const { return m_image; }
    // The grid layer the repaints draw the traces over.
    const KeptChartLayer& GridLayer() const { return m_gridLayer; }
    // Height of the output font in pixels; the derived label fonts follow it.
    void SetFontPixelHeight(int pixels);

    // GraphViewPort
    void UpdateFromDocument() override;
    void AutoscaleAxes() override;
    void DrawNewPoints() override;
    void SetLogFrequencyScale(bool logarithmic) override;
    void UpdateLogAxisLimits() override;
    bool IsLogVertical() const override;
    void SetLockLeftAxis(int state) override;
    void SetLockRightAxis(int state) override;
    void SetLockFrequencyAxis(int state) override;
    void SetLogVerticalScale(int state) override;
    void OnSetVerticalAxis() override;
    void OnSetFrequencyAxis() override;
    void OnSetScanToDisplay() override;
    void OnLockScanToDisplay() override;
    void OnBringMarkersOnscreen() override;
    void OnLogFrequencyScale() override;
    void OnEditTraceLabels() override;
    void OnShowPrintNotes() override;
    void OnResetLabelPositions() override;
    void OnConfigureTdr() override;
    void OnShowMarkerMeasurements() override;
    void OnZoomIn() override;
    void OnZoomOut() override;
    void OnZoomReset() override;

    double NiceStep(double x) const { return m_core.NiceStep(x); }

    // CommandTarget: the context-menu commands of both charts (GraphViewCommands.cpp).
    bool OnCommand(int id) override;
    bool HasCommandHandler(int id) const override;
    // Cursor 0..2 placed at CursorPoint (GraphViewMouse.cpp); other numbers do nothing.
    void PutHorizontalCursor(int n);
    void PutVerticalCursor(int n);
    void OnEditCursors();
    void OnMarkerUnits(int marker, int unit);
    // The context menu of the chart shown, with its check marks and enables (not yet shown).
    QMenu* PrepareContextMenu();
    // How the commands run their modal dialogs (exec() unless replaced; tests answer without a loop).
    using DialogRunner = std::function<bool(IdDialog&)>;
    void SetDialogRunner(DialogRunner runner) { m_dialogRunner = std::move(runner); }

    // Printing and the clipboard picture (GraphPrinting.cpp): every page is laid out anew.
    void PrintTo(QPrinter& printer);
    // File > Print (57607, the print dialog first; 57608 at once) and Print Preview (57609).
    void PrintCommand(bool withDialog);
    void PrintPreview();
    // The chart on the clipboard as an image; with the document's print-notes flag, laid out with the
    // notes as the printed page is, cut at the footer. False when there is no clipboard.
    bool CopyToClipboard();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct PageLayout;
    void Render();
    void Redraw();
    void OnLButtonDown(PixelPoint point, bool ctrl);
    void OnMouseMove(PixelPoint point, bool buttonDown);
    void OnLButtonUp();
    void OnLButtonDblClk(PixelPoint point);
    void ShowReadout(PixelPoint point);
    void DragFrequency(int kind, int dx);
    void HideCursors(bool horizontal, bool vertical);
    bool RunDialog(IdDialog& dialog);
    // Lays the page out in `painter` over `page` and returns the chart's rectangle (GraphPrinting.cpp).
    PageLayout LayOutPage(QPainter& painter, const QRect& page, bool printing);
    void DrawPage(QPainter& painter, const QRect& page, bool printing);
    ChartArea ClientArea() const;

    CCorvaneDoc& m_doc;
    GraphViewCore m_core;
    DocumentMarkerServices m_services;
    MarkerLayers m_layers;
    QImage m_image;
    KeptChartLayer m_gridLayer;
    bool m_dirty = true;
    QElapsedTimer m_sinceRender;
    QTimer m_coalesce;
    int m_fontPixelHeight = kDefaultFontPixelHeight;
    QMenu* m_contextMenu = nullptr;
    DialogRunner m_dialogRunner;
};

} // namespace corvane
