// The group fillers of the settings tree (except the display groups): each deletes its group's
// items and inserts them again from the document.

#include "corvane/ui/tree/CLeftView.h"

#include "corvane/acquisition/device/CDevice.h"
#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/records/InstrumentMode.h"
#include "corvane/ui/tree/RecordFields.h"
#include "corvane/ui/tree/SettingsTreeEntry.h"
#include "corvane/ui/tree/TreeDocumentLink.h"
#include "platform/base/Cfmt.h"

#include <functional>

namespace corvane {

namespace {

constexpr int kUnticked = 0;
constexpr int kTicked = 1;
constexpr int kConfigImage = 2;
constexpr int kToolImage = 4;
constexpr int kLoadImage = 6;
constexpr int kSaveImage = 7;
constexpr int kInfoImage = 9;

// The lookup's result is dereferenced unchecked, so each record number used in the fillers must
// have an entry in the settings tree table. A number added to a list without a table entry would
// break the fill.
const SettingsTreeEntry& entry(int record) { return *FindSettingsTreeEntry(record); }
QString label(int record) { return QString::fromUtf8(entry(record).Label); }
QString withText(int record, const std::string& suffix) { return label(record) + QString::fromUtf8(suffix.c_str()); }

int tick(const SettingRef& f) { return f.isOn() ? kTicked : kUnticked; }
// A record with no integer field behind it reads as 0, so the fillers can format a value without
// testing the reference first.
int valueOf(const SettingRef& f) { return f.integer ? *f.integer : 0; }

} // namespace

// Empties a group ahead of its refill. m_filling is raised while items vanish and then put back to
// its former value rather than to false, so a caller that had already raised it keeps it raised.
void CLeftView::clearGroup(QTreeWidgetItem* group)
{
    const bool was = m_filling;
    m_filling = true;
    // takeChild detaches the item and hands its ownership over, so it must be deleted here. Taking
    // index 0 until the count is zero avoids stepping an index through a shrinking list.
    while (group->childCount() > 0)
        delete group->takeChild(0);
    m_filling = was;
}

// Creating the item with the group as parent appends it, so the order of the calls is the order on
// screen. The image number is kept in kImageRole beside the icon, and code that changes one must
// change the other, as FillLoadStoreGroup does.
QTreeWidgetItem* CLeftView::addItem(QTreeWidgetItem* group, const QString& text, int image, uint32_t data)
{
    auto* item = new QTreeWidgetItem(group);
    item->setText(0, text);
    item->setData(0, kDataRole, data);
    item->setData(0, kImageRole, image);
    // An image number outside the list falls back to icon 0. A negative one does so too, since -1
    // cast to size_t becomes a huge value. kImageRole still holds the number as passed.
    item->setIcon(0, QIcon(m_images[size_t(image) < m_images.size() ? size_t(image) : 0]));
    return item;
}

// Packs the record number and a sub-index into the item's data. The sub-index tells apart several
// items of one record, such as the four stores in FillLoadStoreGroup.
QTreeWidgetItem* CLeftView::addRecord(QTreeWidgetItem* group, int record, const QString& text, int image, int sub)
{
    return addItem(group, text, image, MakeItemData(record, sub));
}

void CLeftView::FillInstrumentModeGroup()
{
    QTreeWidgetItem* g = groupItem(kInstrumentMode);
    if (!g)
        return;
    clearGroup(g);
    // The lists set the order on screen as well as the choice of records. Any hardware type other
    // than kHardwareAnalyser gets the longer VNA list.
    static const std::vector<int> analyser{13, 14, 16, 17, 190, 99, 31, 165, 108};
    static const std::vector<int> vna{13, 14, 15, 77, 17, 84, 190, 87, 78, 98, 59, 99, 50, 31, 165, 108, 284, 295};
    for (int r : m_doc.hardwareType == kHardwareAnalyser ? analyser : vna) {
        const SettingsTreeEntry& e = entry(r);
        const SettingRef f = GetRecordField(m_doc, r);
        // The Kind bits are tested in order and the first match wins, so an entry with both 0x04
        // and 0x10 gets a tick and no number. An entry with none of the tested bits is an
        // instrument mode, ticked when its Value equals the document's current mode.
        if (e.Kind & (0x04 | 0x80))
            addRecord(g, r, label(r), tick(f));
        else if (e.Kind & 0x10)
            addRecord(g, r, withText(r, cfmt(" %d", valueOf(f))), kUnticked);
        else if (e.Kind & 0x20)
            addRecord(g, r, label(r), kLoadImage);
        else if (e.Kind & 0x40)
            addRecord(g, r, label(r), kSaveImage);
        else
            addRecord(g, r, label(r), m_doc.instrumentMode == int(e.Value) ? kTicked : kUnticked);
    }
}

// Display Options and Print Options share one rule: 0x02 a tick, 0x01 the value after the label.
static void fillOptions(std::initializer_list<int> records, CCorvaneDoc& doc,
                        const std::function<void(int, const QString&, int)>& add)
{
    for (int r : records) {
        const SettingsTreeEntry& e = entry(r);
        const SettingRef f = GetRecordField(doc, r);
        // The tick is tested first, so a record with both bits shows no number. A 0x01 record
        // without a field behind it gets the bare label instead of a misleading 0.
        if (e.Kind & 0x02)
            add(r, label(r), tick(f));
        else if ((e.Kind & 0x01) && f.exists())
            add(r, withText(r, cfmt(" %d", valueOf(f))), kUnticked);
        else
            add(r, label(r), kUnticked);
    }
}

void CLeftView::FillDisplayOptionsGroup()
{
    QTreeWidgetItem* g = groupItem(kDisplayOptions);
    if (!g)
        return;
    clearGroup(g);
    // fillOptions is a free function, so it adds items through this callback. It calls the
    // callback only while it runs, which is why capturing the local g by reference is sound.
    fillOptions({18, 19, 20, 21, 22, 23, 192, 24, 25, 26, 27, 28, 29, 30, 55, 57, 33, 100, 189, 228, 277}, m_doc,
                [&](int r, const QString& t, int i) { addRecord(g, r, t, i); });
}

void CLeftView::FillPrintOptionsGroup()
{
    QTreeWidgetItem* g = groupItem(kPrintOptions);
    if (!g)
        return;
    clearGroup(g);
    fillOptions({32, 72, 187, 188, 242, 244, 278}, m_doc, [&](int r, const QString& t, int i) { addRecord(g, r, t, i); });
}

void CLeftView::FillCalibrationGroup()
{
    QTreeWidgetItem* g = groupItem(kCalibration);
    if (!g)
        return;
    clearGroup(g);
    static const std::vector<int> analyser{240, 241, 92, 93, 231, 184, 186, 54, 191, 230};
    static const std::vector<int> vna{89, 73, 90, 91, 76, 95, 92, 93, 231, 184, 186, 54, 88, 80, 81, 82, 83, 191,
                                      227, 230};
    // Indexed by the entry's Value for file items: Value 2 gives the info image and Value 5 the
    // save image. A Value of 6 or more has no slot and shows kUnticked.
    static const int fileImages[6] = {kLoadImage, kSaveImage, kInfoImage, kLoadImage, kLoadImage, kSaveImage};
    for (int r : m_doc.hardwareType == kHardwareAnalyser ? analyser : vna) {
        const SettingsTreeEntry& e = entry(r);
        const SettingRef f = GetRecordField(m_doc, r);
        // The Kind bits have their own meaning in each group. Here 0x04 puts a number after the
        // label, while in FillInstrumentModeGroup the same bit means a tick, so tests can't be
        // copied between fillers.
        if (e.Kind & 0x01)
            addRecord(g, r, label(r), m_doc.sParamCalibrationMode == int(e.Value) ? kTicked : kUnticked);
        else if (e.Kind & 0x02)
            addRecord(g, r, label(r), tick(f));
        else if (e.Kind & 0x04)
            addRecord(g, r, withText(r, cfmt(" %d", valueOf(f))), kUnticked);
        else if (e.Kind & 0x08)
            addRecord(g, r, label(r), kUnticked);
        else
            addRecord(g, r, label(r), e.Value < 6 ? fileImages[e.Value] : kUnticked);
    }
}

void CLeftView::FillReferenceGroup()
{
    QTreeWidgetItem* g = groupItem(kReference);
    if (!g)
        return;
    clearGroup(g);
    std::vector<int> records;
    // Records 209 to 224 run in sequence and 285 follows them, which gives 17 candidates in this
    // order.
    for (int r = 209; r <= 224; ++r)
        records.push_back(r);
    records.push_back(285);
    for (int r : records) {
        const SettingsTreeEntry& e = entry(r);
        const SettingRef f = GetRecordField(m_doc, r);
        const double v = f.real ? *f.real : 0.0;
        // Kind is compared as a whole number here and not bit by bit, so an entry whose Kind
        // combines two values, such as 3, matches no case and gets no item.
        switch (e.Kind) {
        case 1: addRecord(g, r, label(r), e.Value == 0 ? kLoadImage : kSaveImage); break;
        // Values above 1 get two decimals and the rest four, so small ones keep their digits: 50
        // shows as 50.00, 0.025 as 0.0250, and exactly 1 as 1.0000.
        case 2: addRecord(g, r, withText(r, cfmt(v > 1.0 ? " %0.2f" : " %0.4f", v)), kUnticked); break;
        case 4: addRecord(g, r, label(r), tick(f)); break;
        case 8: addRecord(g, r, label(r), m_doc.llcQMode == int(e.Value) ? kTicked : kUnticked); break;
        case 16: addRecord(g, r, withText(r, cfmt(" %g", v)), kUnticked); break;
        default: break;
        }
    }
}

void CLeftView::FillHardwareGroup()
{
    QTreeWidgetItem* g = groupItem(kHardware);
    if (!g)
        return;
    clearGroup(g);
    static const std::vector<int> analyser{234, 235, 38, 39, 85, 79, 44, 206, 294};
    static const std::vector<int> vna{234, 235, 38, 39, 85, 40, 79, 296, 44, 45, 46, 94, 206, 97, 58, 294};
    for (int r : m_doc.hardwareType == kHardwareAnalyser ? analyser : vna) {
        const SettingsTreeEntry& e = entry(r);
        const SettingRef f = GetRecordField(m_doc, r);
        // A value is printed only when the bit is set and the matching field exists. Otherwise the
        // record drops through to the later tests and may end as a bare label.
        if ((e.Kind & 0x01) && f.integer)
            addRecord(g, r, withText(r, cfmt(" %d", *f.integer)), kUnticked);
        else if ((e.Kind & 0x02) && f.real)
            addRecord(g, r,
                      withText(r, (e.Kind & 0x08) ? cfmt(" %0.10g MHz", *f.real / 1e6) : cfmt(" %0.2f", *f.real)),
                      kUnticked);
        else if (e.Kind & 0x04)
            addRecord(g, r, label(r), tick(f));
        else
            addRecord(g, r, label(r), kUnticked);
    }
}

void CLeftView::FillTraceCalculationGroup()
{
    QTreeWidgetItem* g = groupItem(kTraceCalculation);
    if (!g)
        return;
    clearGroup(g);
    // Equation items stand for no table record. They carry data 0 and only their text and place
    // tell them apart.
    for (const std::string& name : m_doc.equationLabels)
        addItem(g, QString::fromUtf8(name.c_str()), kUnticked, 0);
    for (int r : {207, 208, 229, 245, 254, 261, 289, 288}) {
        const uint32_t kind = entry(r).Kind;
        int image = kUnticked;
        // The tool bits outrank the tick bit 0x02, so an entry with both shows the tool image
        // whatever its setting is.
        if (kind & (0x01 | 0x08 | 0x10 | 0x20))
            image = kToolImage;
        else if (kind & 0x02)
            image = tick(GetRecordField(m_doc, r));
        addRecord(g, r, label(r), image);
    }
}

void CLeftView::FillTransvertersGroup()
{
    QTreeWidgetItem* g = groupItem(kTransverters);
    if (!g)
        return;
    clearGroup(g);
    // The first two items have fixed places: chooseTransverter takes position 0 as the management
    // dialog and position 1 as transverter 0. Anything inserted ahead of them would shift both
    // meanings.
    addItem(g, label(34), kConfigImage, 0);
    addItem(g, label(35), m_doc.selectedTransverter == 0 ? kTicked : kUnticked, 1);
    // Disabled transverters are left out, so an item's row does not give its index. With 1
    // disabled and 2 enabled, transverter 2 sits where 1 would otherwise be. That is why
    // chooseTransverter finds these by name.
    for (int i = 1; i < int(kTransverterCount); ++i) {
        const TransverterRecord& t = m_doc.transverters[size_t(i)];
        if (t.enabled)
            addItem(g, QString::fromUtf8(t.name.c_str()), m_doc.selectedTransverter == i ? kTicked : kUnticked, 0);
    }
}

void CLeftView::FillNetworkGroup()
{
    QTreeWidgetItem* g = groupItem(kNetwork);
    if (!g)
        return;
    clearGroup(g);
    addItem(g, QStringLiteral("Configure remote access"), kUnticked, 0);
    addItem(g, QStringLiteral("Accept Remote Connections"), kUnticked, 0);
}

// While a run is active the sweep thread owns the device, so the count read before the run is used.
int CLeftView::switchLineCount()
{
    // The count is cached in m_switchLines for use during a run. A read that gives no answer
    // stores 1, so at least the first line stays available.
    if (!m_link.IsScanRunning())
        m_switchLines = m_link.ReadSwitchLineCount().value_or(1);
    return m_switchLines;
}

void CLeftView::FillSwitchGroup()
{
    QTreeWidgetItem* g = groupItem(kSwitches);
    if (!g)
        return;
    clearGroup(g);
    addRecord(g, 71, QStringLiteral("Configure Settings"), kConfigImage);
    // Read once per fill, so the switch items and the settings tied to them are judged by the same
    // count.
    const int lines = switchLineCount();
    auto lineShown = [&](int v) {
        return v < lines && v < int(kSwitchCount) && m_doc.switches[size_t(v)].shown &&
               !(m_doc.interfaceTypeId == kDeviceParallel && v == 1);
    };
    for (int r : {61, 62, 291, 292, 293}) {
        const int v = int(entry(r).Value);
        if (lineShown(v))
            addRecord(g, r, QString::fromUtf8(m_doc.switches[size_t(v)].name.c_str()),
                      m_doc.switches[size_t(v)].state ? kTicked : kUnticked);
    }
    // Each entry's Value indexes the attenuator array and must lie within it. The tick marks the
    // one whose index equals currentAttenuator, the field chooseSwitch sets.
    for (int r = 63; r <= 70; ++r) {
        const int v = int(entry(r).Value);
        if (m_doc.attenuators[size_t(v)].inUse)
            addRecord(g, r, QString::fromUtf8(m_doc.attenuators[size_t(v)].name.c_str()),
                      m_doc.currentAttenuator == v ? kTicked : kUnticked);
    }
    for (int r : {74, 75, 185, 286, 287}) {
        const SettingsTreeEntry& e = entry(r);
        const SettingRef f = GetRecordField(m_doc, r);
        // Entries with 0x08 depend on no switch line, so they appear even when the lines are
        // hidden.
        if (e.Kind & 0x08) {
            addRecord(g, r, label(r), tick(f));
            continue;
        }
        const int v = int(e.Value);
        // The label holds a %s that is replaced by the switch's name. When the line is hidden, its
        // setting is cleared to 0, so it can't stay on with no item left to turn it off. Filling
        // this group can therefore change the document.
        if (lineShown(v)) {
            QString text = label(r);
            text.replace(QStringLiteral("%s"), QString::fromUtf8(m_doc.switches[size_t(v)].name.c_str()));
            addRecord(g, r, text, tick(f));
        } else if (f.integer) {
            *f.integer = 0;
        }
    }
}

void CLeftView::FillLoadStoreGroup()
{
    QTreeWidgetItem* g = groupItem(kLoadStore);
    if (!g)
        return;
    clearGroup(g);
    std::vector<int> records{47, 48, 51, 49, 53, 52, 56, 96, 183, 260, 232, 233, 259, 107};
    // Position 12, counted from 0, is record 259, which is shown only when tdrEnableFlags is
    // nonzero. Inserting or removing a record earlier in the list means changing this index too.
    if (!m_doc.tdrEnableFlags)
        records.erase(records.begin() + 12);
    for (int r : records) {
        const SettingsTreeEntry& e = entry(r);
        // The label is a format string that takes the store number from 1 to 4, while the
        // sub-index packed into the item runs from 0 to 3.
        if (e.Kind & 0x01) {
            for (int s = 0; s < 4; ++s)
                addRecord(g, r, QString::fromUtf8(cfmt(e.Label, s + 1).c_str()), int(e.Value), s);
        } else if (e.Kind & 0x40) {
            // clearGroup has just deleted the items that m_storeItems pointed to, so the pointers
            // must be replaced in every fill before the loop at the end uses them.
            for (int s = 0; s < 4; ++s)
                m_storeItems[size_t(s)] = addRecord(g, r, QString::fromUtf8(cfmt(e.Label, s + 1).c_str()), kUnticked, s);
        } else if (e.Kind & 0x200) {
            addRecord(g, r, label(r), tick(GetRecordField(m_doc, r)));
        } else {
            addRecord(g, r, label(r), int(e.Value));
        }
    }
    // Bit s of storesShown ticks store s + 1: a value of 5, binary 0101, ticks stores 1 and 3. The
    // loop needs all four pointers set, so the 0x40 record must remain in the list.
    for (int s = 0; s < 4; ++s) {
        const int image = (m_doc.storesShown >> s) & 1 ? kTicked : kUnticked;
        m_storeItems[size_t(s)]->setData(0, kImageRole, image);
        m_storeItems[size_t(s)]->setIcon(0, QIcon(m_images[size_t(image)]));
    }
}

void CLeftView::FillDebugGroup()
{
    QTreeWidgetItem* g = groupItem(kDebug);
    if (!g)
        return;
    clearGroup(g);
    // For these records the entry's Kind is itself the image number, not a set of flags.
    for (int r = 263; r <= 276; ++r)
        addRecord(g, r, label(r), int(entry(r).Kind));
}

void CLeftView::fillColoursGroup()
{
    QTreeWidgetItem* g = groupItem(kColours);
    if (!g)
        return;
    clearGroup(g);
    addItem(g, QStringLiteral("Border"), kUnticked, 0);
    addItem(g, QStringLiteral("Graticule"), kUnticked, 0);
    // All colour items carry data 0, so a trace or marker can be identified only by its text or
    // its row. Changing a text or the order affects whatever reads them.
    for (int i = 1; i <= 8; ++i)
        addItem(g, QString::fromUtf8(cfmt("Trace %d", i).c_str()), kUnticked, 0);
    for (int i = 1; i <= 9; ++i)
        addItem(g, QString::fromUtf8(cfmt("Marker %d", i).c_str()), kUnticked, 0);
    addItem(g, QStringLiteral("Background Colour"), kUnticked, 0);
}

} // namespace corvane
