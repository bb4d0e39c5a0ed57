/*
 * Runs a modeless window that shows values at the ticked markers and copies them to the clipboard.
 * The marker ticks exist as check boxes, as bool members and as bits in the borrowed settings.
 * Handlers read the boxes into the members, and changes to what is measured then go through
 * AfterSelectionChange, which requests a new placement, rebuilds the table with blank cells and
 * repaints the views. The values come back from marker placement through SetCell. The shown flag
 * is raised by RebuildTable and dropped by done, so it follows the window's showing and hiding.
 */
#include "corvane/ui/graph/markers/CMarkerMeasurementDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>

namespace corvane {

namespace {

constexpr int kSelectTitleText = 1144; // "Select measurement parameters to display"
constexpr int kColumnWidth = 100;

} // namespace

// The settings, both flags and the services are held by reference and must outlive the window.
// Construction sets up the widgets and ticks only; the table gets its columns and rows from
// RebuildTable, which showEvent calls.
CMarkerMeasurementDialog::CMarkerMeasurementDialog(QWidget* parent, DocumentSettings& settings, uint8_t& shownFlag,
                                                   int32_t& placementPending, MarkerServices& services)
    : IdDialog(parent, kTemplateId), m_settings(settings), m_shown(shownFlag), m_placementPending(placementPending),
      m_services(services)
{
    setWindowTitle(QStringLiteral("Marker Measurements"));
    setModal(false);
    setSizeGripEnabled(true);
    setMinimumHeight(kMinimumHeight);

    auto* buttons = new QHBoxLayout;
    auto* close = addItem(1, new QPushButton(QStringLiteral("Close"), this));
    auto* configure = addItem(kConfigure, new QPushButton(QStringLiteral("Configure"), this));
    auto* copy = addItem(kCopy, new QPushButton(QStringLiteral("Copy"), this));
    buttons->addWidget(close);
    buttons->addWidget(configure);
    buttons->addWidget(copy);
    auto* ticks = new QHBoxLayout;
    for (size_t i = 0; i < m_tickBoxes.size(); ++i) {
        m_tickBoxes[i] = addItem(kMarkerTicks[i], new QCheckBox(QString::number(i + 1), this));
        // Bit i belongs to marker i + 1, so a flag value of 5 ticks markers 1 and 3.
        m_ticks[i] = (m_settings.markerMeasurementFlags >> i) & 1;
        ticks->addWidget(m_tickBoxes[i]);
    }
    m_traceBox = addItem(kShowOnTraceDisplay, new QCheckBox(QStringLiteral("Show on trace display"), this));
    m_printBox = addItem(kShowOnPrintout, new QCheckBox(QStringLiteral("Show on printout"), this));
    ticks->addWidget(m_traceBox);
    ticks->addWidget(m_printBox);
    m_list = addItem(kList, new QTableWidget(this));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->verticalHeader()->hide();
    // The user may drag columns into another order; CopyText follows that order, while cell
    // addresses keep the original one.
    m_list->horizontalHeader()->setSectionsMovable(true);

    // The list fills the lower part, 10 pixels from the window's edges.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addLayout(buttons);
    layout->addLayout(ticks);
    layout->addWidget(m_list, 1);
    WriteTicks();

    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(configure, &QPushButton::clicked, this, &CMarkerMeasurementDialog::OnConfigure);
    connect(copy, &QPushButton::clicked, this, &CMarkerMeasurementDialog::OnCopy);
    // Qt emits clicked for user actions and not for setChecked, so WriteTicks can set the boxes
    // without starting these handlers again.
    for (QCheckBox* box : m_tickBoxes)
        connect(box, &QCheckBox::clicked, this, &CMarkerMeasurementDialog::OnMarkerTicks);
    connect(m_traceBox, &QCheckBox::clicked, this, &CMarkerMeasurementDialog::OnShowOnTraceDisplay);
    connect(m_printBox, &QCheckBox::clicked, this, &CMarkerMeasurementDialog::OnShowOnPrintout);
}

// Handlers call this before anything else, because WriteTicks later copies the members back to the
// boxes and would undo a click that had not been read.
void CMarkerMeasurementDialog::ReadTicks()
{
    for (size_t i = 0; i < m_tickBoxes.size(); ++i)
        m_ticks[i] = m_tickBoxes[i]->isChecked();
    m_showOnTraceDisplay = m_traceBox->isChecked();
    m_showOnPrintout = m_printBox->isChecked();
}

void CMarkerMeasurementDialog::WriteTicks()
{
    for (size_t i = 0; i < m_tickBoxes.size(); ++i)
        m_tickBoxes[i]->setChecked(m_ticks[i]);
    m_traceBox->setChecked(m_showOnTraceDisplay);
    m_printBox->setChecked(m_showOnPrintout);
}

void CMarkerMeasurementDialog::RebuildTable()
{
    // The mask keeps the nine marker bits and drops whatever else the flag word holds.
    m_table.Rebuild(m_settings.markerMeasurementFlags & 0x1FF, m_settings.markerMeasurementTypes);
    const std::vector<std::string>& headers = m_table.Headers();
    m_list->clear();
    // The counts are set before the items, since an item can only be put into a cell that exists.
    // The table widget owns the items it is given.
    m_list->setColumnCount(int(headers.size()));
    m_list->setRowCount(m_table.RowCount());
    for (size_t c = 0; c < headers.size(); ++c) {
        m_list->setHorizontalHeaderItem(int(c), new QTableWidgetItem(qtext(headers[c])));
        m_list->setColumnWidth(int(c), kColumnWidth);
    }
    for (int r = 0; r < m_table.RowCount(); ++r)
        for (size_t c = 0; c < headers.size(); ++c)
            m_list->setItem(r, int(c), new QTableWidgetItem(qtext(m_table.Cell(r, int(c)))));
    m_shown = 1;
}

// The table model formats and stores the text and the widget shows the same string. A position
// with no item is skipped and the result is still 0.
int CMarkerMeasurementDialog::SetCell(int row, int column, bool placed, double value)
{
    const std::string text = m_table.SetCell(row, column, placed, value);
    if (QTableWidgetItem* item = m_list->item(row, column))
        item->setText(qtext(text));
    return 0;
}

// Every change of what is measured: place again, refresh the marked traces, rebuild, repaint.
void CMarkerMeasurementDialog::AfterSelectionChange()
{
    // PlaceMarkers returns at once unless this request is set. Without it the rebuilt table would
    // stay blank, because its values are filled in during placement.
    m_placementPending = 1;
    m_services.UpdateMarkedTraces();
    RebuildTable();
    WriteTicks();
    m_services.UpdateAllViews();
}

void CMarkerMeasurementDialog::OnMarkerTicks()
{
    ReadTicks();
    // Packs the ticks the way the constructor unpacks them: markers 1 and 3 give 1 + 4 = 5.
    int flags = 0;
    for (size_t i = 0; i < m_ticks.size(); ++i)
        if (m_ticks[i])
            flags |= 1 << i;
    m_settings.markerMeasurementFlags = flags;
    AfterSelectionChange();
}

void CMarkerMeasurementDialog::OnShowOnTraceDisplay()
{
    ReadTicks();
    AfterSelectionChange();
}

// Only the member changes, to be read through ShowOnPrintout; neither the table nor the views are
// refreshed.
void CMarkerMeasurementDialog::OnShowOnPrintout() { ReadTicks(); }

void CMarkerMeasurementDialog::OnConfigure()
{
    std::array<FlagSet128, 5> sets;
    // Each group starts from the present selection, and a cancelled chooser leaves the settings
    // untouched. Set 2 is left out of the union below, since it starts as a copy of the old
    // selection and could bring back types just removed.
    sets.fill(m_settings.markerMeasurementTypes);
    if (!m_services.ChooseMeasurementTypes(sets, kSelectTitleText))
        return;
    // The chooser fills sets 0, 1, 3 and 4 (reflection, transmission, S-parameter, level groups).
    FlagSet128 chosen = sets[0];
    chosen.OrAssign(sets[1]);
    chosen.OrAssign(sets[3]);
    chosen.OrAssign(sets[4]);
    m_settings.markerMeasurementTypes = chosen;
    AfterSelectionChange();
}

std::string CMarkerMeasurementDialog::CopyText() const
{
    // Row selection yields one index for each cell, so the set reduces them to single row numbers
    // in ascending order. An empty set makes the table copy every row.
    std::set<int> selected;
    for (const QModelIndex& index : m_list->selectionModel()->selectedIndexes())
        selected.insert(index.row());
    const std::vector<int> rows(selected.begin(), selected.end());
    std::vector<int> order;
    const QHeaderView* header = m_list->horizontalHeader();
    // Maps positions on screen to original columns: with the second column dragged to the front,
    // the order starts 1, 0.
    for (int v = 0; v < m_list->columnCount(); ++v)
        order.push_back(header->logicalIndex(v));
    return m_table.CopyText(rows, order);
}

void CMarkerMeasurementDialog::OnCopy()
{
    const QByteArray text = QByteArray::fromStdString(CopyText());
    auto* data = new QMimeData;
    // The same text is offered in two formats, so the receiving program can pick either. The
    // clipboard takes ownership of the data object.
    data->setData(QStringLiteral("text/csv"), text);
    data->setText(QString::fromUtf8(text));
    QApplication::clipboard()->setMimeData(data);
    m_list->setFocus();
}

void CMarkerMeasurementDialog::showEvent(QShowEvent* event)
{
    IdDialog::showEvent(event);
    m_placementPending = 1;
    m_services.UpdateMarkedTraces();
    m_services.UpdateAllViews();
    RebuildTable();
}

// "Close" and Cancel hide the window; the object stays for the next showing.
void CMarkerMeasurementDialog::done(int result)
{
    // The flag is cleared before the views update, so that a repaint already finds the window
    // marked as closed.
    m_shown = 0;
    m_services.UpdateAllViews();
    IdDialog::done(result);
}

} // namespace corvane
