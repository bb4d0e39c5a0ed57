/*
 * Fills a read-only table from the document and turns menu and frame commands into clipboard
 * copies or printing. SetupColumns comes first: it has the column plan built, resets the model to
 * the planned rows and writes the frequencies. The plan kept in m_columns then tells FillRows,
 * AddScanPoint and the context menu which data belongs to which column. Cells are written quietly
 * and announced with one CellsChanged per batch, so a write without that call would not be
 * announced to the table. Menu entries go through OnCommand, the same entry point the command
 * route uses.
 */
#include "corvane/ui/views/CCorvaneReportView.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/base/ControlIds.h"
#include "corvane/ui/graph/core/GraphTables.h"
#include "corvane/ui/views/ReportTableModel.h"
#include "platform/base/Cfmt.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMimeData>

#include <algorithm>

namespace corvane {

namespace {

constexpr int kCmdFilePrint = 57607;
constexpr int kCmdFilePrintDirect = 57608;
constexpr int kCmdFilePrintPreview = 57609;
// The fixed entry of the report's context menu.
constexpr const char* kCopyAllColumnsText = "Copy All Columns to Clipboard";

QAction* commandAction(QMenu* menu, const std::string& text, int id)
{
    // The menu owns the action, so deleting the menu also removes its entries and their
    // connections. The id is stored as data and as object name, which lets an entry be found by
    // its command.
    QAction* action = menu->addAction(qtext(text));
    action->setData(id);
    action->setObjectName(QString::number(id));
    return action;
}

} // namespace

CCorvaneReportView::CCorvaneReportView(CCorvaneDoc& doc, QWidget* parent)
    : QTableView(parent), m_doc(doc), m_model(new ReportTableModel(this))
{
    setModel(m_model);
    // Whole-row selection is what CopyColumn and IsRowSelected depend on, as Qt reports a row
    // there only when all its columns are selected.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsMovable(true);
    // No columns are planned yet, so this menu holds just the fixed entry; contextMenuEvent uses
    // m_menu without a null test and needs one from the start.
    RebuildContextMenu();
    // Registration comes last, when the model and menu that the port's methods work on exist.
    m_doc.RegisterView(static_cast<ReportViewPort*>(this));
}

CCorvaneReportView::~CCorvaneReportView() { m_doc.UnregisterView(static_cast<ReportViewPort*>(this)); }

void CCorvaneReportView::SetupColumns()
{
    // The low four bits are kept, one per store, so 0x13 becomes 0x3. FillRows uses this copy,
    // which keeps it in line with the columns even if the document's choice changes before the
    // next rebuild.
    m_storesShown = unsigned(m_doc.storesShown) & 0xFu;
    m_columns = BuildReportColumns(m_doc, m_storesShown, m_doc.showSimulationData != 0);
    RebuildContextMenu();

    QStringList titles;
    for (const std::string& t : m_columns.titles)
        titles << qtext(t);
    const std::vector<double> rows =
        ReportRowFrequencies(m_doc.scanStart, m_doc.scanStop, m_doc.traceSteps, m_doc.logarithmicScan != 0);
    m_model->Reset(titles, int(rows.size()));
    // Frequencies are shown in millions: 5000000 becomes 5.000000 with a leading blank.
    for (size_t i = 0; i < rows.size(); ++i)
        m_model->SetCellQuiet(int(i), 0, qtext(cfmt(" %f", rows[i] / 1e6)));
    m_model->CellsChanged(0, int(rows.size()) - 1);
    for (int c = 0; c < int(titles.size()); ++c)
        horizontalHeader()->resizeSection(c, kColumnWidth);
    horizontalHeader()->setSectionsMovable(true);
}

void CCorvaneReportView::RebuildContextMenu()
{
    delete m_menu;
    m_menu = new QMenu(this);
    connect(commandAction(m_menu, kCopyAllColumnsText, kCopyAllColumnsCommand), &QAction::triggered, this,
            [this] { OnCommand(kCopyAllColumnsCommand); });
    for (size_t c = 0; c < m_columns.menuTexts.size(); ++c) {
        const int id = CopyCommandId(int(c));
        // An id of 0 means the column has no copy command; the loop stops there, so later columns
        // get no entry either.
        if (id == 0)
            break;
        connect(commandAction(m_menu, m_columns.menuTexts[c], id), &QAction::triggered, this,
                [this, id] { OnCommand(id); });
    }
}

// Values of points 0..steps go into the rows that exist; a shorter array ends the column early.
void CCorvaneReportView::WriteValues(const std::vector<double>* values, int column, int steps)
{
    if (!values || column < 0)
        return;
    // The smallest limit wins: 200 steps, 201 rows and 150 values give a last index of 149. An
    // empty array gives -1 and nothing is written.
    const int last = std::min({steps, m_model->rowCount() - 1, int(values->size()) - 1});
    for (int i = 0; i <= last; ++i)
        m_model->SetCellQuiet(i, column, qtext(cfmt(" %f", (*values)[size_t(i)])));
}

// Each group writes into the columns the rebuild made for its entries, so that values stay under
// their own titles whatever else is on ("Tdr Enable Flags" moves no column).
void CCorvaneReportView::FillRows()
{
    const std::vector<ReportColumnSource>& sources = m_columns.sources;
    bool scanWritten = false;
    const ScanDataSet& scan = m_doc.correctedScan;
    if (m_doc.scanDataPresent && m_doc.processedPointCount >= 2) {
        for (size_t i = 0; i < sources.size(); ++i) {
            // A negative column means the quantity has none in this plan. One shared bit between
            // validity and the required flags is enough to pass.
            if (m_columns.scanColumn[i] < 0 || !(scan.validity & RequiredDataFlags(sources[i].type)))
                continue;
            WriteValues(sources[i].scan, m_columns.scanColumn[i], m_doc.processedPointCount);
            scanWritten = true;
        }
    }

    auto storeUsable = [this](int k, uint32_t need) {
        const ScanDataSet& store = m_doc.stores[size_t(k)];
        // At least three points are needed. WriteValues takes a last index, not a count, which is
        // why 201 points are passed on as 200.
        return store.pointCount - 1 >= 2 && (store.validity & need);
    };
    // Without scan values the equation columns would stay empty, so they are filled from a store
    // instead. Column 0 holds the frequencies, so 0 can stand for no equation column.
    if (!scanWritten && m_columns.firstEquationColumn != 0) {
        for (int k = 0; k < kReportStoreCount; ++k) {
            if (!(m_storesShown & (1u << k)))
                continue;
            for (size_t i = 0; i < sources.size(); ++i)
                if (IsEquationType(sources[i].type) && storeUsable(k, RequiredDataFlags(sources[i].type)))
                    WriteValues(sources[i].store[size_t(k)], m_columns.scanColumn[i],
                                m_doc.stores[size_t(k)].pointCount - 1);
            // Only the first shown store is considered, even if its data is unusable: with a mask
            // of 0110 that is store 1, and store 2 is not tried.
            break;
        }
    }

    for (int k = 0; k < kReportStoreCount; ++k) {
        const std::vector<int>& columns = m_columns.storeColumn[size_t(k)];
        for (size_t i = 0; i < sources.size(); ++i)
            if (columns[i] >= 0 && storeUsable(k, RequiredDataFlags(sources[i].type)))
                WriteValues(sources[i].store[size_t(k)], columns[i], m_doc.stores[size_t(k)].pointCount - 1);
    }

    const ScanDataSet& simulation = m_doc.networkSimulationSet;
    for (size_t i = 0; i < sources.size(); ++i)
        if (m_columns.simulationColumn[i] >= 0 && simulation.pointCount - 1 >= 2 &&
            (simulation.validity & RequiredDataFlags(sources[i].type)))
            WriteValues(sources[i].simulation, m_columns.simulationColumn[i], simulation.pointCount - 1);

    m_model->CellsChanged(0, m_model->rowCount() - 1);
}

// Only the newest row's cells are written (two leading blanks, as the running scan shows them).
void CCorvaneReportView::AddScanPoint()
{
    // The first received point gives row 0; with none received the row is -1 and nothing is
    // written.
    const int row = m_doc.pointsReceived - 1;
    if (row < 0 || row >= m_model->rowCount())
        return;
    const std::vector<ReportColumnSource>& sources = m_columns.sources;
    auto write = [this, row](const std::vector<double>* values, int column) {
        if (values && column >= 0 && size_t(row) < values->size())
            m_model->SetCellQuiet(row, column, qtext(cfmt("  %f", (*values)[size_t(row)])));
    };
    for (size_t i = 0; i < sources.size(); ++i) {
        if (m_columns.scanColumn[i] < 0 || !(m_doc.correctedScan.validity & RequiredDataFlags(sources[i].type)))
            continue;
        write(sources[i].scan, m_columns.scanColumn[i]);
        write(sources[i].simulation, m_columns.simulationColumn[i]);
    }
    m_model->CellsChanged(row, row);
}

int CCorvaneReportView::RowCount() const { return m_model->rowCount(); }

int CCorvaneReportView::ColumnCount() const { return m_model->columnCount(); }

QString CCorvaneReportView::HeaderText(int column) const { return m_model->Title(column); }

std::vector<int> CCorvaneReportView::ColumnOrder() const
{
    std::vector<int> order;
    const QHeaderView* header = horizontalHeader();
    for (int v = 0; v < header->count(); ++v)
        order.push_back(header->logicalIndex(v));
    return order;
}

bool CCorvaneReportView::IsRowSelected(int row) const
{
    return selectionModel() && selectionModel()->isRowSelected(row, QModelIndex());
}

std::string CCorvaneReportView::ItemText(int row, int column) const
{
    return m_model->Cell(row, column).toStdString();
}

bool CCorvaneReportView::CopyColumn(int column)
{
    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->clear();
    if (column < 0 || column >= horizontalHeader()->count())
        return false;
    std::vector<int> rows;
    if (selectionModel())
        for (const QModelIndex& index : selectionModel()->selectedRows())
            rows.push_back(index.row());
    // Qt gives no guarantee about the order of selected rows, so sorting makes the copied lines
    // follow the table from top to bottom.
    std::sort(rows.begin(), rows.end());
    if (rows.empty())
        for (int r = 0; r < m_model->rowCount(); ++r)
            rows.push_back(r);
    QString text;
    for (int r : rows)
        text += m_model->Cell(r, column).trimmed() + QStringLiteral("\r\n");
    // The clipboard takes ownership in setMimeData, so this object must not be deleted here.
    auto* data = new QMimeData;
    data->setData(QStringLiteral("text/csv"), text.toUtf8());
    data->setText(text);
    clipboard->setMimeData(data);
    return true;
}

bool CCorvaneReportView::HasCommandHandler(int id) const
{
    // Must accept the same ids as OnCommand; an id added to one has to be added to the other.
    return id == kCmdFilePrint || id == kCmdFilePrintDirect || id == kCmdFilePrintPreview ||
           id == kCopyAllColumnsCommand || CopyCommandColumn(id) >= 0;
}

bool CCorvaneReportView::OnCommand(int id)
{
    switch (id) {
    case kCmdFilePrint:
    case kCmdFilePrintDirect:
        PrintCommand(id == kCmdFilePrint);
        return true;
    case kCmdFilePrintPreview:
        PrintPreview();
        return true;
    case kCopyAllColumnsCommand:
        m_doc.OnEditCopy();
        return true;
    default:
        break;
    }
    const int column = CopyCommandColumn(id);
    if (column < 0)
        return false;
    CopyColumn(column);
    // The command counts as handled even when CopyColumn fails, for example because the column no
    // longer exists.
    return true;
}

void CCorvaneReportView::contextMenuEvent(QContextMenuEvent* event)
{
    // This blocks until the menu closes, and the chosen entry's command runs before it returns.
    m_menu->exec(event->globalPos());
    event->accept();
}

} // namespace corvane
