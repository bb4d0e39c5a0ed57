// The display groups of the settings tree: their items and ticks, and what choosing one does to the
// present instrument mode's display record.

#include "corvane/ui/tree/CLeftView.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/records/DisplayQuantities.h"
#include "corvane/document/records/InstrumentMode.h"
#include "corvane/ui/tree/DisplayChoice.h"
#include "corvane/ui/tree/SettingsTreeEntry.h"
#include "corvane/ui/tree/TreeDocumentLink.h"

namespace corvane {

namespace {

// Fills the display groups with the quantities that suit the present mode and view, ticks those in
// the mode's display record, and changes that record when an item is chosen. Filling asks for a
// list of records from a context built from the document, then inserts them as pairs or singles.
// chooseDisplay decides the same way between pairs and singles, so the two must agree on when a
// polar chart turns the axis groups into pairs. After a change, equations are checked against the
// stores they use.
constexpr int kMsgEqCctShown = 578;
constexpr int kMsgEquationStore = 865;

// A mode number outside the known range falls back to the reflection record, so the index stays
// valid. The result is a reference into the document, so changes made through it are kept.
DisplaySelectionRecord& modeRecord(CCorvaneDoc& d)
{
    const int mode = d.instrumentMode >= 0 && d.instrumentMode < int(kInstrumentModeCount) ? d.instrumentMode
                                                                                      : kModeReflection;
    return d.viewData[size_t(mode)];
}

} // namespace

// The equation records are labelled with the equation's name; the singles mark magnitude and angle
// or real and imaginary part.
QString CLeftView::displayLabel(int record) const
{
    // A negative result means the record is not an equation and takes its label from the table.
    // The entry is used without a null test, so callers must pass records that have one.
    const int k = EquationOfRecord(record);
    if (k < 0)
        return QString::fromUtf8(FindSettingsTreeEntry(record)->Label);
    const QString name = QString::fromUtf8(m_doc.equationLabels[size_t(k)].c_str());
    if (record >= 202)
        return name;
    // True for the first quantity of an equation's pair. Offset 0 from the first equation quantity
    // is labelled as magnitude or real part, offset 1 as angle or imaginary part.
    const bool odd = (FindSettingsTreeEntry(record)->Value - kFirstEquationQuantity) % 2 == 0;
    if (m_doc.calcDisplayTypeFlags[size_t(k)])
        return odd ? QStringLiteral("|") + name + QStringLiteral("|") : QStringLiteral("<") + name;
    return name + (odd ? QStringLiteral(" Real") : QStringLiteral(" Imag"));
}

void CLeftView::InsertSingleDisplayItems(const std::vector<int>& records, bool rightAxis, QTreeWidgetItem* parent)
{
    const DisplaySelectionRecord& mode = modeRecord(m_doc);
    const FlagSet128& set = rightAxis ? mode.rightSelection : mode.leftSelection;
    for (int r : records) {
        // An equation that is not compiled gets no item, so it cannot be chosen.
        const int k = EquationOfRecord(r);
        if (k >= 0 && !m_doc.equationParsers[size_t(k)].compiled)
            continue;
        addRecord(parent, r, displayLabel(r), set.TestBit(int(FindSettingsTreeEntry(r)->Value)) ? 1 : 0);
    }
}

void CLeftView::InsertPairDisplayItems(const std::vector<int>& records, QTreeWidgetItem* parent)
{
    const DisplaySelectionRecord& mode = modeRecord(m_doc);
    for (int r : records) {
        const int k = EquationOfRecord(r);
        if (k >= 0 && !m_doc.equationParsers[size_t(k)].compiled)
            continue;
        // The tick of a pair depends on both axes, so both selection sets are passed.
        const bool ticked = PairTicked(FindSettingsTreeEntry(r)->Value, mode.leftSelection, mode.rightSelection);
        addRecord(parent, r, displayLabel(r), ticked ? 1 : 0);
    }
}

// The last member is true only when the TDR flags are nonzero and tdrModeOnly is 0; with flags 1
// and tdrModeOnly 1 it is false.
static DisplayListContext listContext(const CCorvaneDoc& d)
{
    return {d.instrumentMode, d.showAllDisplayTypes != 0, d.smithPolarView != 0,
            d.tdrModeOnly == 0 && d.tdrEnableFlags != 0};
}

void CLeftView::FillDisplayGroups()
{
    QTreeWidgetItem* g = groupItem(kDisplaySets);
    if (!g)
        return;
    // The old items go first; otherwise each refill would add duplicates.
    clearGroup(g);
    InsertPairDisplayItems(DisplaySetsRecords(listContext(m_doc)), g);
}

void CLeftView::fillSingleDisplayGroup(Group group, const std::vector<int>& records, bool rightAxis)
{
    QTreeWidgetItem* g = groupItem(group);
    if (!g)
        return;
    clearGroup(g);
    // On a polar chart Display Left and Right offer pairs, ticked from both sets.
    if ((group == kDisplayLeft || group == kDisplayRight) && m_doc.smithPolarView)
        InsertPairDisplayItems(records, g);
    else
        InsertSingleDisplayItems(records, rightAxis, g);
}

void CLeftView::FillDisplayLeftGroup()
{
    fillSingleDisplayGroup(kDisplayLeft, DisplayAxisRecords(listContext(m_doc)), false);
}

void CLeftView::FillDisplayRightGroup()
{
    fillSingleDisplayGroup(kDisplayRight, DisplayAxisRecords(listContext(m_doc)), true);
}

void CLeftView::FillDisplayLeftTimeGroup()
{
    fillSingleDisplayGroup(kDisplayLeftTime, DisplayTimeRecords(listContext(m_doc), true), false);
}

void CLeftView::FillDisplayRightTimeGroup()
{
    fillSingleDisplayGroup(kDisplayRightTime, DisplayTimeRecords(listContext(m_doc), false), true);
}

void CLeftView::ToggleDisplayPair(uint32_t value, bool ctrl)
{
    // The qualifier is needed because the member function hides the free function of the same
    // name.
    corvane::ToggleDisplayPair(modeRecord(m_doc), {m_doc.leftSingleTypes, m_doc.rightSingleTypes}, value, ctrl);
    CheckEquationStores(PairLeft(value));
}

void CLeftView::CheckEquationStores(int code)
{
    std::array<int, 4> counts{};
    for (size_t s = 0; s < counts.size(); ++s)
        counts[s] = m_doc.stores[s].pointCount;
    // Two codes belong to each equation, so an offset of 5 gives 5 / 2 = 2, the third equation. A
    // code outside the equation range uses index 0 merely to keep the array access valid; the code
    // itself is passed on too.
    const int k =
        code >= kFirstEquationQuantity && code <= kLastEquationQuantity ? (code - kFirstEquationQuantity) / 2 : 0;
    const std::vector<int> failed = corvane::CheckEquationStores(code, m_doc.equationParsers[size_t(k)].storesUsed, counts,
                                                                 m_doc.traceSteps, modeRecord(m_doc));
    // One message appears for each entry returned, and none if the list is empty.
    for (size_t i = 0; i < failed.size(); ++i)
        message(kMsgEquationStore, kMbOk | kMbIconWarning);
}

void CLeftView::chooseDisplay(Group group, uint32_t value)
{
    // The equivalent-circuit view fixes its own quantities, so a choice is refused while it is
    // shown.
    if (m_eqCctShown) {
        message(kMsgEqCctShown, kMbOk | kMbIconWarning);
        return;
    }
    // The axis groups hold pairs only on a polar chart; the time groups hold singles in either
    // view.
    const bool pairs = group == kDisplaySets || ((group == kDisplayLeft || group == kDisplayRight) &&
                                                 m_doc.smithPolarView);
    if (pairs) {
        if (group != kDisplaySets && PairRight(value) >= kDisplayQuantityCount)
            return;
        ToggleDisplayPair(value, m_ctrlHeld);
    } else {
        // A code beyond the known quantities is ignored before it can reach a selection set, and
        // nothing is recomputed.
        const int code = int(value);
        if (code >= kDisplayQuantityCount)
            return;
        const bool right = group == kDisplayRight || group == kDisplayRightTime;
        ToggleDisplaySingle(modeRecord(m_doc), right ? m_doc.rightSingleTypes : m_doc.leftSingleTypes, right, code,
                            m_ctrlHeld);
        CheckEquationStores(code);
    }
    finish(group, std::make_pair(true, false));
}

} // namespace corvane
