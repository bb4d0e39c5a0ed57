/*
 * Builds the settings tree's groups, keeps them filled and passes a chosen item on to ChooseItem.
 * OnInitialUpdate creates the groups and must run before anything relies on groupItem. Selection
 * and expansion signals do not act at once: they queue a call that runs after Qt has finished with
 * the items, because refilling deletes them. m_filling marks changes made by the code itself, and
 * the signal handlers ignore whatever arrives while it is set.
 */
#include "corvane/ui/tree/CLeftView.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/MainFramePort.h"
#include "corvane/document/UiServices.h"
#include "corvane/ui/base/ControlIds.h"
#include "corvane/ui/tree/SettingsTreeEntry.h"
#include "corvane/ui/tree/TreeDocumentLink.h"
#include "platform/base/Log.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QToolTip>

// Resources of a static library must be registered by name, outside any namespace.
static void initTreeResources() { Q_INIT_RESOURCE(tree); }

namespace corvane {

namespace {

// Group records in tree order; a record's value is the group's image, its kind the visibility rule.
constexpr int kGroupRecords[CLeftView::kGroupCount] = {1,   2,  3, 279, 4, 280, 193, 5,  243,
                                                       6,   7,  8, 9,   10, 11, 12, 60, 262};
// Icon resources behind image indices 0-13.
constexpr int kImageResources[14] = {130, 131, 133, 162, 135, 137, 138, 179, 161, 177, 185, 190, 191, 130};

// The pixmap is filled first because a new QPixmap has undefined contents and the icon may not
// cover every pixel.
QPixmap renderIcon(int resource)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::white);
    QSvgRenderer renderer(QStringLiteral(":/tree/icon-%1.svg").arg(resource));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    return pixmap;
}

// A condition outside 1 to 5 hides nothing, so such a group is always shown.
bool hiddenBy(const CCorvaneDoc& d, uint32_t condition)
{
    switch (condition) {
    case 1: return d.hideSwitchAndAttenControls != 0;
    case 2: return d.hideTransverterControls != 0;
    case 3: return d.hideNetworkControls != 0;
    case 4: return d.hideDisplaySets != 0;
    case 5: return d.showDebugControls != 0; // the key holds a hide flag
    default: return false;
    }
}

} // namespace

CLeftView::CLeftView(CCorvaneDoc& doc, TreeDocumentLink& link, QWidget* parent)
    : QTreeWidget(parent), m_doc(doc), m_link(link),
      m_runModal([](QDialog& dialog) { return dialog.exec(); })
{
    initTreeResources();
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    for (size_t i = 0; i < m_images.size(); ++i)
        m_images[i] = renderIcon(kImageResources[i]);
    connect(this, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { onCurrentChanged(current); });
    connect(this, &QTreeWidget::itemExpanded, this, [this] { queueRefresh(); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this] { queueRefresh(); });
    // The class has two bases, so the cast selects the port part of the object; the destructor
    // passes the same pointer to unregister.
    doc.RegisterView(static_cast<LeftViewPort*>(this));
}

CLeftView::~CLeftView()
{
    // Signals that arrive during teardown now return early and queue no work.
    m_filling = true;
    m_doc.UnregisterView(static_cast<LeftViewPort*>(this));
}

int CLeftView::ItemImage(const QTreeWidgetItem* item) { return item ? item->data(0, kImageRole).toInt() : 0; }

// The order matters: groups must exist before they are filled, and the frequency limits are set
// before ApplySettings runs.
void CLeftView::OnInitialUpdate()
{
    m_filling = true;
    for (int g = 0; g < kGroupCount; ++g) {
        const SettingsTreeEntry* e = FindSettingsTreeEntry(kGroupRecords[g]);
        // A hidden group leaves its m_groups slot null, so users of groupItem must allow for that.
        if (hiddenBy(m_doc, e->Kind))
            continue;
        auto* group = new QTreeWidgetItem(this);
        group->setText(0, QString::fromUtf8(e->Label));
        group->setData(0, kDataRole, uint32_t(kGroupRecords[g]));
        group->setData(0, kImageRole, int(e->Value));
        group->setIcon(0, QIcon(m_images[e->Value]));
        // The slot number is also the Group value, so kGroupRecords and the enum must keep the
        // same order.
        m_groups[size_t(g)] = group;
    }
    m_filling = false;

    FillInstrumentModeGroup();
    if (!m_doc.hideDisplaySets)
        FillDisplayGroups();
    FillDisplayLeftGroup();
    FillDisplayRightGroup();
    FillDisplayLeftTimeGroup();
    FillDisplayRightTimeGroup();
    FillDisplayOptionsGroup();
    FillPrintOptionsGroup();
    FillCalibrationGroup();
    FillReferenceGroup();
    FillHardwareGroup();
    FillTraceCalculationGroup();
    FillTransvertersGroup();
    FillNetworkGroup();
    FillSwitchGroup();
    FillLoadStoreGroup();
    FillDebugGroup();
    fillColoursGroup();

    // The baseband's band until a hardware or transverter choice sets another.
    m_doc.lowerFrequencyLimit = m_doc.minFreqBrek;
    m_doc.upperFrequencyLimit = m_doc.maxFreqBrek;
    m_link.ShowScanBar();
    if (MainFramePort* frame = m_doc.GetMainFrame())
        frame->SetScanButtonCaptions(0, 0, 0);
    m_link.ApplySettings(true, true);

    // Without a valid calibration the tree opens on the calibration group; otherwise on the
    // display sets, or on the left display when those are hidden. Selecting a group only opens it,
    // since onCurrentChanged ignores items without a parent.
    Group first = kCalibration;
    if (m_doc.calibration.calibrationValid)
        first = m_doc.hideDisplaySets ? kDisplayLeft : kDisplaySets;
    SelectItem(groupItem(first));
}

// The network, colours and debug groups are not refilled here; they keep the items they got in
// OnInitialUpdate.
void CLeftView::RefreshTree()
{
    if (m_filling)
        return;
    FillInstrumentModeGroup();
    FillDisplayGroups();
    FillDisplayLeftGroup();
    FillDisplayRightGroup();
    FillDisplayLeftTimeGroup();
    FillDisplayRightTimeGroup();
    FillDisplayOptionsGroup();
    FillPrintOptionsGroup();
    FillReferenceGroup();
    FillHardwareGroup();
    FillTransvertersGroup();
    FillSwitchGroup();
    FillCalibrationGroup();
    FillTraceCalculationGroup();
    FillLoadStoreGroup();
}

// Selecting a group opens it and closes the others, as a single-expand tree does.
void CLeftView::SelectItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    // For a child item this signal queues its action, just as a click would, unless m_filling is
    // set or the item is already current.
    setCurrentItem(item);
    if (item->parent())
        return;
    // Without the flag, each group opened or closed below would ask for a refresh of the tree.
    m_filling = true;
    for (QTreeWidgetItem* group : m_groups)
        if (group && group != item)
            group->setExpanded(false);
    item->setExpanded(true);
    m_filling = false;
}

// The tip is the table's text for the item's record, or the item's own text when the table has
// none.
QString CLeftView::InfoTip(const QTreeWidgetItem* item) const
{
    if (!item || !m_doc.displayInfoTips)
        return {};
    const SettingsTreeEntry* e = FindSettingsTreeEntry(ItemRecord(item->data(0, kDataRole).toUInt()));
    if (e && e->Tooltip[0])
        return QString::fromUtf8(e->Tooltip).left(1024);
    return item->text(0);
}

bool CLeftView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = InfoTip(itemAt(help->pos()));
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, viewport());
        // The event is reported as handled even without a tip, so the base class does not show one
        // of its own.
        return true;
    }
    return QTreeWidget::viewportEvent(event);
}

// A choice refills groups, which deletes items that Qt's selection handling is still working on; so
// it runs once that handling has returned, on the item found again by its place, text and data.
void CLeftView::onCurrentChanged(QTreeWidgetItem* current)
{
    if (m_filling || !current || !current->parent())
        return;
    // Ctrl is read now because the key may be up again by the time the queued call runs.
    const bool ctrl = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
    const int group = indexOfTopLevelItem(current->parent());
    const int index = current->parent()->indexOfChild(current);
    const QString text = current->text(0);
    const QVariant data = current->data(0, kDataRole);
    QMetaObject::invokeMethod(
        this,
        [this, group, index, text, data, ctrl] {
            // Qt returns null for a position that no longer exists. If a refill cut the group to
            // two items, index 3 finds nothing and the choice is dropped, as it is when the text
            // or data there has changed.
            QTreeWidgetItem* parent = topLevelItem(group);
            QTreeWidgetItem* item = parent ? parent->child(index) : nullptr;
            if (item && item->text(0) == text && item->data(0, kDataRole) == data)
                ChooseItem(item, ctrl);
        },
        Qt::QueuedConnection);
}

// Expanding or collapsing a group refills the tree after Qt has finished with the item.
void CLeftView::queueRefresh()
{
    // One queued refresh serves all signals that come before it runs, so closing one group and
    // opening another refills the tree once.
    if (m_filling || m_refreshQueued)
        return;
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before the refill, so that a later expansion or collapse can queue a new
            // one.
            m_refreshQueued = false;
            RefreshTree();
        },
        Qt::QueuedConnection);
}

// Without a user interface the message is only logged and the answer is kIdOk, so callers carry on
// as if the user had pressed OK.
int CLeftView::message(int stringId, unsigned style)
{
    if (UiServices* ui = m_doc.Context().ui)
        return ui->ShowMessage(stringId, style);
    logMessage("tree", "message %d", stringId);
    return kIdOk;
}

} // namespace corvane
