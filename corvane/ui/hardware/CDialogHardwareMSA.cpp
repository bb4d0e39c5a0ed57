/*
 * Edits a private copy of the document's MSA hardware record and writes it back as a whole on OK.
 * Plain fields stay in their controls until readValues collects them, whereas filter additions,
 * edits, moves and deletions change the copy at once and redraw the lists through fillLists. The
 * limits of three frequency bands share one pair of edits, and m_shownBand tells whose values
 * those edits hold. Handlers that redraw the fields from the copy must read them first, or typed
 * values are lost. Cancelling drops the copy, filter changes included.
 */
#include "corvane/ui/hardware/CDialogHardwareMSA.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/ui/dialogs/DialogFields.h"
#include "corvane/ui/hardware/CDialogEditFilter.h"
#include "platform/base/Cfmt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

constexpr int kTemplate = 231;
constexpr int kMenu = 235;
constexpr double kMega = 1e6;
// Limit for offering "Add filter" in the menu. OnAddFilter, which a double-click also reaches,
// checks MsaHardwareRecord::kMaxFilters instead.
constexpr int kMaxMenuAdd = 8;

// Controls.
constexpr int kPllType[3] = {1397, 1401, 1404};
// The arrays are indexed by PLL number less one. PLL2 has no mode control, hence the two single
// mode ids below.
constexpr int kPolarity[3] = {1398, 1402, 1405};
constexpr int kPll1Mode = 1400, kPll3Mode = 1407;
constexpr int kReference[3] = {1399, 1403, 1406};
constexpr int kDds1Centre = 1408, kDds1Bandwidth = 1409, kLo2 = 1412, kDds3Centre = 1410, kDds3Bandwidth = 1411;
// The position in this array is the configuration value stored in the record.
constexpr int kConfiguration[3] = {1029, 1030, 1031};
constexpr int kAdcType = 1245, kTrackingSource = 1022, kMaxPdm = 1017, kDegInv = 1018, kMasterClock = 1414;
constexpr int kBand = 1418, kBandMinimum = 1415, kBandMaximum = 1416;
constexpr int kResolutionList = 1413, kVideoList = 1419;
constexpr int kSetDefaults = 1309;

// Menu commands.
constexpr int kCmdAdd = 32938, kCmdDelete = 32940, kCmdMoveUp = 32939, kCmdMoveDown = 32941, kCmdEdit = 32942;

// The position of a text is the value stored in the record, so reordering a list changes the
// meaning of saved settings. kAdcTypes is the exception: its record value is the position plus
// one. The null entry ends each list.
const char* const kPllTypes[] = {"????", "2325", "2326", "2350", "2353", "4112", nullptr};
const char* const kPolarities[] = {"Non-invert", "Invert", nullptr};
const char* const kModes[] = {"Integer", "Fractional", nullptr};
const char* const kAdcTypes[] = {"16 bit", "10 bit", nullptr};
const char* const kSources[] = {"Original", "DDS3+PLL3", nullptr};
const char* const kBands[] = {"1G", "2G", "3G", nullptr};

QString number(double v) { return QString::number(v, 'g', 12); }

// A list that reports double-clicks and right-clicks on its rows or on empty space (row -1).
class FilterList : public QTreeWidget {
public:
    std::function<void(int row)> doubleClicked, rightClicked;

protected:
    // The base handler is not called, so a double-click does nothing beyond the callback.
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if (doubleClicked)
            doubleClicked(rowAt(e));
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // The base class goes first so that the clicked row is already selected when the callback
        // opens its menu, which blocks until it is closed.
        QTreeWidget::mousePressEvent(e);
        if (e->button() == Qt::RightButton && rightClicked)
            rightClicked(rowAt(e));
    }

private:
    // A scroll area's mouse events carry viewport coordinates, which is what indexAt expects. The
    // lists are flat, so the row is also the index into the filter array.
    int rowAt(QMouseEvent* e) const
    {
        const QModelIndex index = indexAt(e->position().toPoint());
        return index.isValid() ? index.row() : -1;
    }
};

} // namespace

// The band is clamped because it indexes the limit arrays and the band list: a stored 7 is shown
// as 2. The order of the calls matters: showValues needs the controls to exist, and
// applyEnableStates reads the radio buttons that showValues has set.
CDialogHardwareMSA::CDialogHardwareMSA(QWidget* parent, CCorvaneDoc* doc)
    : IdDialog(parent, kTemplate), m_doc(doc), m_copy(doc->msaHardware),
      m_shownBand(std::clamp<int32_t>(doc->msaHardware.frequencyBand, 0, 2)),
      m_runModal([](QDialog& d) { return d.exec(); }), m_menu(new QMenu(this))
{
    setWindowTitle(QStringLiteral("MSA Hardware Settings"));
    setControlId(m_menu, kMenu);
    const struct {
        int id;
        const char* text;
    } items[] = {{kCmdAdd, "Add filter"}, {kCmdDelete, "Delete filter"}, {kCmdMoveUp, "Move filter up"},
                 {kCmdMoveDown, "Move filter down"}, {kCmdEdit, "Edit Filter"}};
    for (const auto& item : items) {
        QAction* a = m_menu->addAction(QString::fromLatin1(item.text));
        // The command id travels with the action; filterMenu and the right-click handler identify
        // entries by it, not by position or text.
        a->setData(item.id);
        // Shown as the default entry because a double-click on a row does the same.
        if (item.id == kCmdEdit)
            m_menu->setDefaultAction(a);
    }
    buildControls();
    showValues();
    fillLists();
    applyEnableStates();
}

// Creates the controls and connects them, but fills in no values. Each control is registered under
// its id, which is how the other methods reach it.
void CDialogHardwareMSA::buildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* pllBox = new QGroupBox(QStringLiteral("PLLs"));
    auto* grid = new QGridLayout(pllBox);
    const char* const pllNames[] = {"PLL1", "PLL2", "PLL3"};
    grid->addWidget(new QLabel(QStringLiteral("Type")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Polarity")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Mode")), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("Reference (MHz)")), 0, 4);
    for (int i = 0; i < 3; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(pllNames[i])), i + 1, 0);
        grid->addWidget(addItem(kPllType[i], makeList(kPllTypes)), i + 1, 1);
        grid->addWidget(addItem(kPolarity[i], makeList(kPolarities)), i + 1, 2);
        if (i != 1)
            grid->addWidget(addItem(i == 0 ? kPll1Mode : kPll3Mode, makeList(kModes)), i + 1, 3);
        grid->addWidget(addItem(kReference[i], new QLineEdit), i + 1, 4);
    }
    layout->addWidget(pllBox);

    auto* row = new QHBoxLayout;
    auto* plan = new QFormLayout;
    plan->addRow(QStringLiteral("DDS1 Centre (MHz)"), addItem(kDds1Centre, new QLineEdit));
    plan->addRow(QStringLiteral("DDS1 Bandwidth (MHz)"), addItem(kDds1Bandwidth, new QLineEdit));
    plan->addRow(QStringLiteral("LO2 (MHz)"), addItem(kLo2, new QLineEdit));
    plan->addRow(QStringLiteral("DDS3 Centre (MHz)"), addItem(kDds3Centre, new QLineEdit));
    plan->addRow(QStringLiteral("DDS3 Bandwidth (MHz)"), addItem(kDds3Bandwidth, new QLineEdit));
    plan->addRow(QStringLiteral("Master Clock (MHz)"), addItem(kMasterClock, new QLineEdit));
    row->addLayout(plan);
    auto* configBox = new QGroupBox(QStringLiteral("Configuration"));
    auto* configColumn = new QVBoxLayout(configBox);
    auto* configs = new QButtonGroup(this);
    const char* const configNames[] = {"Basic MSA", "With Tracking Gen", "With VNA"};
    for (int i = 0; i < 3; ++i) {
        auto* radio = addItem(kConfiguration[i], new QRadioButton(QString::fromLatin1(configNames[i])));
        configs->addButton(radio, i);
        configColumn->addWidget(radio);
        // clicked comes from the user and not from setChecked, so showValues does not set off this
        // handler.
        connect(radio, &QRadioButton::clicked, this, &CDialogHardwareMSA::OnConfigurationChanged);
    }
    auto* other = new QFormLayout;
    other->addRow(QStringLiteral("ADC"), addItem(kAdcType, makeList(kAdcTypes)));
    other->addRow(QStringLiteral("TG Source"), addItem(kTrackingSource, makeList(kSources)));
    other->addRow(QStringLiteral("Max PDM"), addItem(kMaxPdm, new QLineEdit));
    other->addRow(QStringLiteral("Deg Inv."), addItem(kDegInv, new QLineEdit));
    configColumn->addLayout(other);
    row->addWidget(configBox);
    auto* bandBox = new QGroupBox(QStringLiteral("Frequency Band"));
    auto* bandForm = new QFormLayout(bandBox);
    auto* band = addItem(kBand, makeList(kBands));
    bandForm->addRow(QStringLiteral("Band"), band);
    bandForm->addRow(QStringLiteral("Minimum (MHz)"), addItem(kBandMinimum, new QLineEdit));
    bandForm->addRow(QStringLiteral("Maximum (MHz)"), addItem(kBandMaximum, new QLineEdit));
    row->addWidget(bandBox);
    layout->addLayout(row);
    // activated is likewise sent for a user's choice and not for setCurrentIndex, so filling the
    // controls cannot swap band limits.
    connect(band, &QComboBox::activated, this, &CDialogHardwareMSA::OnBandChanged);

    auto* lists = new QHBoxLayout;
    const struct {
        int id;
        bool video;
        QStringList headers;
        std::vector<int> widths;
    } listSpecs[] = {
        {kResolutionList, false, {QStringLiteral("#"), QStringLiteral("Freq (MHz)"), QStringLiteral("BW (kHz)")}, {15, 77, 60}},
        {kVideoList, true, {QStringLiteral("Filter"), QStringLiteral("Cutoff (Hz)")}, {70, 77}},
    };
    for (const auto& spec : listSpecs) {
        auto* list = addItem(spec.id, new FilterList);
        list->setRootIsDecorated(false);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setHeaderLabels(spec.headers);
        for (size_t c = 0; c < spec.widths.size(); ++c)
            list->setColumnWidth(int(c), spec.widths[c]);
        // Copied so that the callbacks hold the flag by value; listSpecs is gone once this method
        // returns.
        const bool video = spec.video;
        list->doubleClicked = [this, video](int r) { OnListDoubleClick(video, r); };
        list->rightClicked = [this, video, list](int r) {
            // exec returns null when the menu is dismissed. The row was fixed at the click, so the
            // chosen command applies to the entry that was under the mouse.
            if (QAction* chosen = filterMenu(video, r)->exec(QCursor::pos())) {
                switch (chosen->data().toInt()) {
                case kCmdAdd: OnAddFilter(video); break;
                case kCmdDelete: OnDeleteFilter(video, r); break;
                case kCmdMoveUp: OnMoveFilter(video, r, -1); break;
                case kCmdMoveDown: OnMoveFilter(video, r, 1); break;
                case kCmdEdit: OnEditFilter(video, r); break;
                default: break;
                }
            }
            (void)list;
        };
        lists->addWidget(list);
    }
    layout->addLayout(lists);
    auto* defaults = addItem(kSetDefaults, new QPushButton(QStringLiteral("Set Defaults")));
    connect(defaults, &QPushButton::clicked, this, &CDialogHardwareMSA::OnSetDefaults);
    layout->addWidget(defaults, 0, Qt::AlignLeft);
    addOkCancel(this, layout);
}

// Writes the copy into the controls. A stored number outside its list selects nothing (-1), and
// readValues then keeps the stored number: a PLL type of 7 shows blank and is still 7 after OK.
void CDialogHardwareMSA::showValues()
{
    const MsaHardwareRecord& r = m_copy;
    const uint8_t types[] = {r.pll1Type, r.pll2Type, r.pll3Type};
    const uint8_t polarities[] = {r.pll1Polarity, r.pll2Polarity, r.pll3Polarity};
    const double references[] = {r.pll1Reference, r.pll2Reference, r.pll3Reference};
    for (int i = 0; i < 3; ++i) {
        itemAs<QComboBox>(kPllType[i])->setCurrentIndex(types[i] <= 5 ? types[i] : -1);
        itemAs<QComboBox>(kPolarity[i])->setCurrentIndex(polarities[i] <= 1 ? polarities[i] : -1);
        itemAs<QLineEdit>(kReference[i])->setText(number(references[i] / kMega));
    }
    itemAs<QComboBox>(kPll1Mode)->setCurrentIndex(r.pll1Mode <= 1 ? r.pll1Mode : -1);
    itemAs<QComboBox>(kPll3Mode)->setCurrentIndex(r.pll3Mode <= 1 ? r.pll3Mode : -1);
    const std::pair<int, double> mhz[] = {{kDds1Centre, r.dds1Centre}, {kDds1Bandwidth, r.dds1Bandwidth},
                                          {kLo2, r.lo2},           {kDds3Centre, r.dds3Centre},
                                          {kDds3Bandwidth, r.dds3Bandwidth}, {kMasterClock, r.masterClock}};
    for (const auto& [id, value] : mhz)
        itemAs<QLineEdit>(id)->setText(number(value / kMega));
    // With a configuration above 2 none of these comparisons holds, and readValues leaves the
    // stored value alone as long as no button is checked.
    for (int i = 0; i < 3; ++i)
        itemAs<QRadioButton>(kConfiguration[i])->setChecked(r.configuration == uint32_t(i));
    // The record counts ADC types from 1, the list from 0.
    itemAs<QComboBox>(kAdcType)->setCurrentIndex(r.adcType >= 1 && r.adcType <= 2 ? int(r.adcType) - 1 : -1);
    itemAs<QComboBox>(kTrackingSource)->setCurrentIndex(r.trackingSource <= 1 ? int(r.trackingSource) : -1);
    itemAs<QLineEdit>(kMaxPdm)->setText(QString::number(r.maxPdm));
    itemAs<QLineEdit>(kDegInv)->setText(QString::number(r.degInv));
    itemAs<QComboBox>(kBand)->setCurrentIndex(m_shownBand);
    itemAs<QLineEdit>(kBandMinimum)->setText(number(r.bandMinimum[size_t(m_shownBand)] / kMega));
    itemAs<QLineEdit>(kBandMaximum)->setText(number(r.bandMaximum[size_t(m_shownBand)] / kMega));
}

// The reverse of showValues: collects the controls into the copy, disabled ones too, as they keep
// their contents. Filters are not touched here because their handlers change the copy directly.
void CDialogHardwareMSA::readValues()
{
    MsaHardwareRecord& r = m_copy;
    // An empty selection returns the fallback, here the value already stored.
    auto index = [this](int id, int fallback) {
        const int i = itemAs<QComboBox>(id)->currentIndex();
        return i < 0 ? fallback : i;
    };
    auto mhz = [this](int id) { return textToDouble(itemAs<QLineEdit>(id)->text()) * kMega; };
    r.pll1Type = uint8_t(index(kPllType[0], r.pll1Type));
    r.pll2Type = uint8_t(index(kPllType[1], r.pll2Type));
    r.pll3Type = uint8_t(index(kPllType[2], r.pll3Type));
    r.pll1Polarity = uint8_t(index(kPolarity[0], r.pll1Polarity));
    r.pll2Polarity = uint8_t(index(kPolarity[1], r.pll2Polarity));
    r.pll3Polarity = uint8_t(index(kPolarity[2], r.pll3Polarity));
    r.pll1Mode = uint8_t(index(kPll1Mode, r.pll1Mode));
    r.pll3Mode = uint8_t(index(kPll3Mode, r.pll3Mode));
    r.pll1Reference = mhz(kReference[0]);
    r.pll2Reference = mhz(kReference[1]);
    r.pll3Reference = mhz(kReference[2]);
    r.dds1Centre = mhz(kDds1Centre);
    r.dds1Bandwidth = mhz(kDds1Bandwidth);
    r.lo2 = mhz(kLo2);
    r.dds3Centre = mhz(kDds3Centre);
    r.dds3Bandwidth = mhz(kDds3Bandwidth);
    r.masterClock = mhz(kMasterClock);
    for (int i = 0; i < 3; ++i)
        if (itemAs<QRadioButton>(kConfiguration[i])->isChecked())
            r.configuration = uint32_t(i);
    const int adc = itemAs<QComboBox>(kAdcType)->currentIndex();
    if (adc >= 0)
        r.adcType = uint32_t(adc + 1);
    r.trackingSource = uint32_t(index(kTrackingSource, int(r.trackingSource)));
    // Clamped before the cast, since converting a double outside the target's range is undefined:
    // -5 becomes 0. The next line does the same for the signed range.
    r.maxPdm = uint32_t(std::clamp(textToDouble(itemAs<QLineEdit>(kMaxPdm)->text()), 0.0, 4294967295.0));
    r.degInv = int32_t(std::clamp(textToDouble(itemAs<QLineEdit>(kDegInv)->text()), -2147483648.0, 2147483647.0));
    // The edits belong to the band last shown; the limits of the other two are already in the
    // copy.
    r.bandMinimum[size_t(m_shownBand)] = mhz(kBandMinimum);
    r.bandMaximum[size_t(m_shownBand)] = mhz(kBandMaximum);
}

// Rebuilds both lists from the copy. Rows follow array order and stop at the count, so a row
// number can be used as an array index and entries kept beyond the count stay hidden.
void CDialogHardwareMSA::fillLists()
{
    auto* resolution = itemAs<QTreeWidget>(kResolutionList);
    resolution->clear();
    for (int i = 0; i < countOf(false); ++i) {
        const MsaFilterEntry& f = m_copy.resolutionFilters[size_t(i)];
        resolution->addTopLevelItem(new QTreeWidgetItem(
            {QString::number(i + 1), QString::fromStdString(cfmt("%f", f.centre / kMega)),
             QString::fromStdString(cfmt("%.3f", f.bandwidth / 1000.0))}));
    }
    auto* video = itemAs<QTreeWidget>(kVideoList);
    video->clear();
    for (int i = 0; i < countOf(true); ++i) {
        const MsaFilterEntry& f = m_copy.videoFilters[size_t(i)];
        video->addTopLevelItem(new QTreeWidgetItem(
            {QString::fromStdString(f.name), QString::fromStdString(cfmt("%.3f", f.bandwidth))}));
    }
}

// The PLL3, DDS3 and tracking source controls need a configuration other than the basic one; the
// PDM limit and the inversion degrees need the VNA one. With no button checked, the basic
// configuration is assumed.
void CDialogHardwareMSA::applyEnableStates()
{
    int configuration = 0;
    for (int i = 0; i < 3; ++i)
        if (itemAs<QRadioButton>(kConfiguration[i])->isChecked())
            configuration = i;
    for (int id : {kPllType[2], kPolarity[2], kPll3Mode, kTrackingSource, kReference[2], kDds3Centre, kDds3Bandwidth})
        item(id)->setEnabled(configuration != 0);
    for (int id : {kMaxPdm, kDegInv})
        item(id)->setEnabled(configuration == 2);
}

void CDialogHardwareMSA::OnConfigurationChanged()
{
    readValues();
    applyEnableStates();
}

// The list already shows the new band while the edits still hold the old one's limits. They must
// therefore be saved under m_shownBand before it changes. Going from 1G to 3G saves both edits to
// index 0, then loads index 2.
void CDialogHardwareMSA::OnBandChanged()
{
    const int band = itemAs<QComboBox>(kBand)->currentIndex();
    if (m_shownBand >= 0 && m_shownBand <= 2) {
        m_copy.bandMinimum[size_t(m_shownBand)] = textToDouble(itemAs<QLineEdit>(kBandMinimum)->text()) * kMega;
        m_copy.bandMaximum[size_t(m_shownBand)] = textToDouble(itemAs<QLineEdit>(kBandMaximum)->text()) * kMega;
    }
    // Without a valid choice the old band stays the shown one and its edits remain.
    if (band < 0 || band > 2)
        return;
    m_shownBand = band;
    itemAs<QLineEdit>(kBandMinimum)->setText(number(m_copy.bandMinimum[size_t(band)] / kMega));
    itemAs<QLineEdit>(kBandMaximum)->setText(number(m_copy.bandMaximum[size_t(band)] / kMega));
}

// The fields are read first because showValues rewrites them from the copy at the end. The
// configuration, the band limits and the filters have no default here and keep their current
// values, including limits just typed.
void CDialogHardwareMSA::OnSetDefaults()
{
    readValues();
    MsaHardwareRecord& r = m_copy;
    // Index 2 in kPllTypes is "2326".
    r.pll1Type = r.pll2Type = r.pll3Type = 2;
    // In kPolarities 1 is "Invert", so PLL2 alone is inverted.
    r.pll1Polarity = 0, r.pll2Polarity = 1, r.pll3Polarity = 0;
    r.pll1Mode = r.pll3Mode = 0;
    r.pll1Reference = r.pll3Reference = 0.974e6;
    r.pll2Reference = 4.0e6;
    r.dds1Centre = r.dds3Centre = 10.7e6;
    r.dds1Bandwidth = r.dds3Bandwidth = 0.015e6;
    r.lo2 = 1024.0e6;
    // Type 1 is "16 bit", as this value counts from 1; the tracking source below counts from 0, so
    // its 1 is "DDS3+PLL3".
    r.adcType = 1;
    r.trackingSource = 1;
    r.maxPdm = 65535;
    r.degInv = 180;
    r.masterClock = 64.0e6;
    showValues();
    applyEnableStates();
}

// With three entries, row 0 can be deleted, edited and moved down, and row 2 moved up but not
// down. Empty space (-1) offers adding alone, and adding is off from eight entries on.
CDialogHardwareMSA::MenuStates CDialogHardwareMSA::menuStates(bool video, int row) const
{
    const int count = countOf(video);
    const bool onEntry = row >= 0 && row < count;
    return {count < kMaxMenuAdd, onEntry, onEntry && row >= 1, onEntry && row < count - 1, onEntry};
}

// One menu serves both lists, so its entries are set afresh for the given list and row before it
// is shown.
QMenu* CDialogHardwareMSA::filterMenu(bool video, int row)
{
    const MenuStates s = menuStates(video, row);
    for (QAction* a : m_menu->actions()) {
        switch (a->data().toInt()) {
        case kCmdAdd: a->setEnabled(s.add); break;
        case kCmdDelete: a->setEnabled(s.remove); break;
        case kCmdMoveUp: a->setEnabled(s.moveUp); break;
        case kCmdMoveDown: a->setEnabled(s.moveDown); break;
        case kCmdEdit: a->setEnabled(s.edit); break;
        default: break;
        }
    }
    return m_menu;
}

// A double-click on an entry edits it; one on empty space, where the row is -1, adds a new one.
void CDialogHardwareMSA::OnListDoubleClick(bool video, int row)
{
    if (row >= 0 && row < countOf(video))
        OnEditFilter(video, row);
    else
        OnAddFilter(video);
}

// A full list takes no entry: the dialog does not open.
void CDialogHardwareMSA::OnAddFilter(bool video)
{
    if (countOf(video) >= MsaHardwareRecord::kMaxFilters)
        return;
    // Locals take the dialog's result, so cancelling leaves the list as it was. The bandwidth
    // starts at 0, which the dialog refuses, so the user has to enter one.
    double centre = 10.7e6, bandwidth = 0.0;
    uint32_t delay = 1;
    std::string name;
    CDialogEditFilter dialog(this, &centre, &bandwidth, &delay, &name, video, false, m_doc->Context().ui);
    if (m_runModal(dialog) != QDialog::Accepted || centre < 0.0)
        return;
    // The slot just past the active entries. The count is raised after the slot is filled, and
    // fillLists then includes it.
    MsaFilterEntry& slot = listOf(video)[size_t(countOf(video))];
    slot.name = name.substr(0, 31);
    slot.centre = centre;
    slot.bandwidth = bandwidth;
    slot.delay = delay;
    ++countOf(video);
    fillLists();
}

void CDialogHardwareMSA::OnDeleteFilter(bool video, int row)
{
    const int count = countOf(video);
    if (row < 0 || row >= count)
        return;
    if (!video) {
        removeAsResolution(video, row);
    } else {
        auto& list = listOf(video);
        // Rotates within the active entries: deleting row 0 of A, B, C gives B, C, A, and the
        // lower count then hides A. Slots beyond the count do not move.
        std::rotate(list.begin() + row, list.begin() + row + 1, list.begin() + count);
        --countOf(video);
    }
    fillLists();
}

// The removed entry goes to the last slot with its path negative: its table stays stored.
void CDialogHardwareMSA::removeAsResolution(bool video, int row)
{
    auto& list = listOf(video);
    // Copied before the rotation moves the entry. The rotation runs to the end of the array, so
    // entries removed earlier shift down by one slot and keep their order before this one.
    MsaFilterEntry removed = list[size_t(row)];
    // The absolute value comes first so that a path already negative stays so: 3 and -3 both end
    // as -3.
    removed.path = int8_t(-std::abs(int(removed.path)));
    std::rotate(list.begin() + row, list.begin() + row + 1, list.end());
    list.back() = removed;
    --countOf(video);
}

// Swaps an entry with its neighbour; delta is -1 for up and 1 for down. Both positions must lie
// within the active entries, so the first cannot move up nor the last down.
void CDialogHardwareMSA::OnMoveFilter(bool video, int row, int delta)
{
    const int other = row + delta;
    if (row < 0 || row >= countOf(video) || other < 0 || other >= countOf(video))
        return;
    std::swap(listOf(video)[size_t(row)], listOf(video)[size_t(other)]);
    fillLists();
}

void CDialogHardwareMSA::OnEditFilter(bool video, int row)
{
    if (row < 0 || row >= countOf(video))
        return;
    // The dialog gets pointers into the copy and writes them when its OnOK accepts, so cancelling
    // leaves the entry unchanged and an accepted edit is already in place.
    MsaFilterEntry& f = listOf(video)[size_t(row)];
    CDialogEditFilter dialog(this, &f.centre, &f.bandwidth, &f.delay, &f.name, video, true, m_doc->Context().ui);
    if (m_runModal(dialog) != QDialog::Accepted)
        return;
    // CDialogEditFilter stores exactly -1.0 for a delete and otherwise accepts bandwidths above 0,
    // so the comparison is unambiguous. After the removal f refers to a different entry and must
    // not be used.
    if (f.bandwidth == -1.0)
        removeAsResolution(video, row);
    fillLists();
}

// The document is replaced in one assignment, so up to this point it holds the old settings.
// readValues does not store the band choice, which is why it is set separately.
bool CDialogHardwareMSA::OnOK()
{
    readValues();
    m_copy.frequencyBand = m_shownBand;
    m_doc->msaHardware = m_copy;
    return true;
}

} // namespace corvane
