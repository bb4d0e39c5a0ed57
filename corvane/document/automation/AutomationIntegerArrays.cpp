// The automation members that move 32-bit integers: display and print options, pens, display sets,
// ADC timing, sampling, markers, sizes, the equivalent-circuit choices, calculation slots, windows and
// the switch and attenuator lines (GetIntegerArray, SetIntegerArray).

#include "corvane/document/automation/AutomationArrayMembers.h"

#include "corvane/acquisition/dsp/SingleBinDft.h"

#include "corvane/document/CCorvaneDoc.h"
#include "corvane/document/DocumentWindowsPort.h"
#include "corvane/document/EqCctViewPort.h"
#include "corvane/document/GraphViewPort.h"
#include "corvane/document/LeftViewPort.h"
#include "corvane/document/ToolWindowPort.h"
#include "corvane/document/automation/DocumentOperations.h"

#include <cmath>
#include <span>

namespace corvane::automation {

namespace {

// Moves groups of 32-bit settings between an automation client and the document: a selector picks
// the group, and an index picks the pen or marker where one is needed. Reading prepares the
// client's array and packs settings into it; writing checks the element count, unpacks the words
// into the document and, for most selectors, ends in a shared step that refreshes the tree and
// re-applies the settings. Flag words pass through the same layout tables in both directions, so a
// new flag is one more table row. A refused call answers a nonzero code.
constexpr int32_t kMarkerCount = 9;
// Largest value the selector 5 write takes for a delay; a negative or larger one leaves that delay
// as it was.
constexpr int32_t kMaxTimingDelay = 199999;
// The sizes a client needs: display quantities, markers, axes, stores, equations, ladder positions,
// divisions, pens, ..., as the original interface answered them.
constexpr int32_t kSizes[] = {67, 9, 2, 4, 4, 8, 10, 20, 1, 5, 8};

// std::get throws std::bad_variant_access when the argument holds another type, and the index is
// not checked, so callers must be given as many arguments as they read.
int32_t longArg(const Args& a, size_t i) { return std::get<int32_t>(a[i]); }
bool bitSet(int32_t word, int32_t mask) { return (word & mask) != 0; }

// One flag of a flag word: its mask and the setting it stands for. Get and set read the same
// layout: a nonzero setting reports the mask, a word with the mask sets the setting to 1, else 0.
struct FlagBit {
    int32_t mask;
    int32_t CCorvaneDoc::*setting;
};

int32_t packFlags(const CCorvaneDoc& d, std::span<const FlagBit> layout)
{
    int32_t word = 0;
    for (const FlagBit& f : layout)
        if (d.*f.setting)
            word |= f.mask;
    return word;
}

// Rewrites every setting in the layout, so a client must send the complete word: a bit left clear
// switches its setting off rather than leaving it alone. Bits outside the layout are ignored,
// which lets other fields share the word.
void unpackFlags(CCorvaneDoc& d, std::span<const FlagBit> layout, int32_t word)
{
    for (const FlagBit& f : layout)
        d.*f.setting = bitSet(word, f.mask) ? 1 : 0;
}

// Selector 0, element 2: the display options.
constexpr FlagBit kDisplayFlags[] = {
    {0x1, &CCorvaneDoc::graticuleGreyLevel},
    {0x2, &CCorvaneDoc::scanProgressBarVisible},
    {0x4, &CCorvaneDoc::autoscaleOnDisplayChange},
    {0x8, &CCorvaneDoc::snapTo125OnAutoscale},
    {0x10, &CCorvaneDoc::snapTo125},
    {0x20, &CCorvaneDoc::dialogScanSound},
    {0x40, &CCorvaneDoc::modDisplayInLogDisplays},
    {0x80, &CCorvaneDoc::searchBetterEqCctSolution},
    {0x100, &CCorvaneDoc::invertRlDisplay},
    {0x200, &CCorvaneDoc::displayInfoTips},
    {0x400, &CCorvaneDoc::labelFreqGridlines},
    {0x800, &CCorvaneDoc::labelVertGridlines},
    {0x1000, &CCorvaneDoc::displayOptionWord},
    {0x2000, &CCorvaneDoc::lockDisplayToScan},
};
// Selector 1, element 2: the print options.
constexpr FlagBit kPrintFlags[] = {
    {0x1, &CCorvaneDoc::addPrintNotesToClipboardCopy},
    {0x2, &CCorvaneDoc::labelMarkersInPrintouts},
};
// Selector 6, element 1: the acquisition options.
constexpr FlagBit kAcquisitionFlags[] = {
    {0x1, &CCorvaneDoc::overlapDdsAndAdc},
    {0x2, &CCorvaneDoc::swapDetectorsOnReverseScan},
    {0x4, &CCorvaneDoc::autoPowerdownDds},
};
// Selector 11: bits 0 and 2 show the network simulation and the marker measurement windows (set only).
constexpr int32_t kShowSimulationWindow = 0x1;
// A read never reports this bit or the one above, because neither is in kWindowFlags; a client
// cannot learn from selector 11 whether the windows are open.
constexpr int32_t kShowMarkerWindow = 0x4;
constexpr FlagBit kWindowFlags[] = {
    {0x2, &CCorvaneDoc::showSimulationData},
    {0x8, &CCorvaneDoc::tdrEnableFlags},
};
// Selectors 12 and 13, element 0: bits 0-7 the switch lines' states (12) or inversions (13), then
// these.
constexpr FlagBit kLineStateFlags[] = {
    {0x100, &CCorvaneDoc::invertAttenuatorLines},
};
// These masks start at bit 8 because switchBits fills the low byte of the same word; a new flag
// must stay clear of bits 0-7.
constexpr FlagBit kLineSetUpFlags[] = {
    {0x100, &CCorvaneDoc::switchS0},
    {0x200, &CCorvaneDoc::switchS1},
    {0x10000, &CCorvaneDoc::switch0InvertedDuringScan},
    {0x20000, &CCorvaneDoc::switch1InvertedDuringScan},
    {0x1000000, &CCorvaneDoc::autoAttenuator},
};

// Pen of a colour index: 0-1 pens 0-1, 16-23 pens 2-9, 48-56 pens 10-18; -1 for other indexes.
int penOf(int32_t index)
{
    // The ranges close up without gaps: 16 gives pen 2, 23 gives 9, 48 gives 10 and 56 gives 18.
    // The -1 for other indexes must be tested before the result is used as an array position.
    if (index == 0 || index == 1)
        return index;
    if (index >= 16 && index <= 23)
        return index - 14;
    if (index >= 48 && index <= 56)
        return index - 38;
    return -1;
}

// Guards the use of instrumentMode as an index into viewData. The sign is tested first, since a
// negative mode cast to size_t would become a huge number.
bool modeIndex(const CCorvaneDoc& d) { return d.instrumentMode >= 0 && size_t(d.instrumentMode) < kInstrumentModeCount; }

// Gives null both when the equivalent-circuit view is not the active one and when there is no such
// view, so callers need a single test.
EqCctViewPort* activeEqCctView(CCorvaneDoc& d) { return d.eqCctViewActive ? d.GetEqCctView() : nullptr; }

int32_t sampleWordForClient(int32_t w)
{
    // With bit 0 clear the client reads a plain 0, whatever the remaining bits hold.
    if (!(w & 1))
        return 0;
    return 1 | ((((w >> 1) & 7) + 1) << 8) | (0x10000 << ((w >> 4) & 7));
}

int32_t switchBits(const SwitchArray& switches, uint8_t SwitchLineRecord::*field)
{
    int32_t bits = 0;
    for (size_t i = 0; i < kSwitchCount; ++i)
        bits |= int32_t(switches[i].*field & 1) << i;
    return bits;
}

// Writes all the lines, not just those whose bits are set. Higher bits of the word are not looked
// at, so the flags sent with the lines do no harm here.
void setSwitchBits(SwitchArray& switches, uint8_t SwitchLineRecord::*field, int32_t bits)
{
    for (size_t i = 0; i < kSwitchCount; ++i)
        switches[i].*field = uint8_t((bits >> i) & 1);
}

// The marker arguments' error bits (0 when the marker may take them).
int32_t markerErrors(int32_t index, const int32_t* v)
{
    // The bits add up, so one answer can name several faults: with a valid source, placement 5 and
    // target 8 give 8 | 4 = 12.
    const uint32_t source = uint32_t(v[0]);
    const int32_t placement = v[1];
    const int32_t target = v[2];
    const uint32_t linked = uint32_t(v[3]);
    int32_t errors = 0;
    // Placements 2 to 4 refer to another marker, so the link must be an existing one and not the
    // marker itself: marker 3 linked to 3 is refused. The unsigned comparison also catches
    // negative links. For placements 0 and 1 the link is not examined.
    if (placement >= 2 && placement <= 4 && (linked >= uint32_t(kMarkerCount) || linked == uint32_t(index)))
        errors |= 2;
    if (target < 0 || target > 7)
        errors |= 4;
    if (placement < 0 || placement > 4)
        errors |= 8;
    // Exactly one of bits 1, 2 and 3 must be set; a value such as 6, with two of them, is refused.
    const uint32_t kind = source & 0xE;
    if (kind != 2 && kind != 4 && kind != 8)
        errors |= 16;
    if (int32_t(source & 0xFFFF0000u) > 0x430000)
        errors |= 32;
    return errors;
}

// Expects instrumentMode to have passed modeIndex already, because it indexes viewData without a
// test of its own.
void setDisplaySet(CCorvaneDoc& d, const int32_t* v, bool left)
{
    FlagSet128 mask;
    for (int i = 0; i < 4; ++i)
        mask.words[i] = uint32_t(v[i]);
    // Builds the set of quantities that exist and intersects the client's 128 bits with it, so
    // bits at or above kDisplayQuantityCount never reach the stored selection.
    FlagSet128 quantities;
    for (int q = 0; q < kDisplayQuantityCount; ++q)
        quantities.SetBit(q);
    mask.AndAssign(quantities);
    DisplaySelectionRecord& record = d.viewData[size_t(d.instrumentMode)];
    (left ? record.leftSelection : record.rightSelection) = mask;
    (left ? record.leftQuantity : record.rightQuantity) = -1;
    (left ? d.leftDisplayMask : d.rightDisplayMask) = FlagSet128{};
    // Equation stores are checked for the chosen quantities only after the selection is stored,
    // and not at all when there is no tree.
    if (LeftViewPort* tree = d.GetLeftView())
        for (int q = 0; q < kDisplayQuantityCount; ++q)
            if (mask.TestBit(q))
                tree->CheckEquationStores(q);
}

// Element [3] of selector 0: graph-view switches (only while the graph is the selected view) and the
// displayed span set to the plan (always).
void applyViewWord(CCorvaneDoc& d, int32_t word)
{
    GraphViewPort* graph = d.GetGraphView();
    // With the report or the equivalent-circuit view active, these graph bits are dropped without
    // an error and are not kept for later.
    if (graph && !d.reportViewActive && !d.eqCctViewActive) {
        graph->SetLogVerticalScale(bitSet(word, 0x1));
        graph->SetLogFrequencyScale(bitSet(word, 0x2));
        graph->SetLockFrequencyAxis(bitSet(word, 0x10));
        graph->SetLockLeftAxis(bitSet(word, 0x20));
        graph->SetLockRightAxis(bitSet(word, 0x40));
        // Bits 0x4 and 0x8 are commands rather than switches: set, they run an action once; clear,
        // they undo nothing. The other graph bits are written whether set or clear.
        if (bitSet(word, 0x4))
            graph->OnSetScanToDisplay();
    }
    if (bitSet(word, 0x8))
        d.OnSetDisplayToScan();
}

void showWindow(CCorvaneDoc& d, DocumentWindowsPort::Window window, bool shown)
{
    DocumentWindowsPort* windows = d.GetWindows();
    if (!windows)
        return;
    // A window is created only on the way to being shown; hiding one never creates it.
    if (shown)
        windows->CreateWindow(window);
    windows->ShowWindow(window, shown);
}

} // namespace

// Answers 0 with the array filled, or 1 for an unknown selector, too short an array, an index
// without a pen or marker, or a view or mode that is not available.
AutomationValue GetIntegerArray(AutomationCall& c, Args& a)
{
    CCorvaneDoc& d = c.doc;
    const int32_t selector = longArg(a, 0);
    const int32_t index = longArg(a, 1);
    const int32_t count = longArg(a, 2);
    // Selectors that write v[0] without calling needs() rely on PrepareFilled leaving at least one
    // element behind a non-null result.
    std::vector<int32_t>* out = PrepareFilled<int32_t>(a[3], count);
    if (!out)
        return int32_t(1);
    std::vector<int32_t>& v = *out;
    auto needs = [count](int32_t minimum) { return count >= minimum; };
    switch (selector) {
    case 0: {
        if (!needs(3))
            return int32_t(1);
        // Two byte-sized values share a word, low byte first: 10 horizontal and 8 vertical
        // divisions read as 0x080A. Values above 255 lose their upper bits.
        v[0] = (d.verticalDivisions & 255) << 8 | (d.horizontalDivisions & 255);
        v[1] = (d.markerDisplaySize & 255) << 8 | (d.displayTracePenWidth & 255);
        v[2] = packFlags(d, kDisplayFlags);
        return int32_t(0);
    }
    case 1:
        if (!needs(3))
            return int32_t(1);
        // Element 0 is not assigned here and the write ignores it too; it keeps the pen widths and
        // flags at the same positions as in selector 0.
        v[1] = (d.markerPrintSize & 255) << 8 | (d.printTracePenWidth & 255);
        v[2] = packFlags(d, kPrintFlags);
        return int32_t(0);
    case 2: {
        const int pen = penOf(index);
        if (pen < 0)
            return int32_t(1);
        v[0] = int32_t(d.penColours[size_t(pen)].colour);
        return int32_t(0);
    }
    case 3:
    case 4: {
        if (!needs(4) || !modeIndex(d))
            return int32_t(1);
        const DisplaySelectionRecord& record = d.viewData[size_t(d.instrumentMode)];
        const FlagSet128& mask = selector == 3 ? record.leftSelection : record.rightSelection;
        for (int i = 0; i < 4; ++i)
            v[size_t(i)] = int32_t(mask.words[i]);
        return int32_t(0);
    }
    case 5: {
        const int32_t timing[] = {d.adcCurrentMode, d.adcCurrentStepDelay, d.sweepCurrentStartDelay, d.phaseChangeDelay};
        // A shorter array receives just the leading values, so a client that wants the mode alone
        // may pass a single element.
        for (size_t i = 0; i < 4 && i < v.size(); ++i)
            v[i] = timing[i];
        return int32_t(0);
    }
    case 6:
        v[0] = sampleWordForClient(d.cdsHarmonicMode);
        if (needs(2))
            v[1] = packFlags(d, kAcquisitionFlags);
        if (needs(3)) {
            // The reference impedance travels in thousandths, cut toward zero: 50.0 reads as
            // 50000. The range test precedes the cast because converting a double outside the
            // int32_t range is undefined; such a value, or one that is not a number, reads as 0.
            const double milliohms = std::trunc(d.systemReferenceZ * 1000.0);
            v[2] = milliohms >= -2147483648.0 && milliohms <= 2147483647.0 ? int32_t(milliohms) : 0;
        }
        return int32_t(0);
    case 7: {
        if (!needs(5) || index < 0 || index >= kMarkerCount)
            return int32_t(1);
        const MarkerRecord& m = d.markers[size_t(index)];
        v[0] = int32_t(m.source);
        v[1] = m.placement;
        v[2] = m.target;
        v[3] = m.linked;
        v[4] = m.enabled;
        return int32_t(0);
    }
    case 8:
        if (!needs(11))
            return int32_t(1);
        // The copy writes every entry of kSizes, so the 11 tested above must grow along with the
        // table or the copy would run past the client's array.
        std::copy(std::begin(kSizes), std::end(kSizes), v.begin());
        return int32_t(0);
    case 9: {
        EqCctViewPort* view = activeEqCctView(d);
        if (!needs(3) || !view)
            return int32_t(1);
        v[0] = view->DeviceType();
        v[1] = view->Model();
        v[2] = view->DataSource();
        return int32_t(0);
    }
    case 10:
        if (!needs(kCalcSlotCount))
            return int32_t(1);
        for (size_t i = 0; i < size_t(kCalcSlotCount); ++i)
            v[i] = d.calcSlots[i].type;
        return int32_t(0);
    case 11:
        v[0] = packFlags(d, kWindowFlags);
        return int32_t(0);
    case 12:
        if (!needs(3))
            return int32_t(1);
        v[0] = switchBits(d.switches, &SwitchLineRecord::state) | packFlags(d, kLineStateFlags);
        v[1] = d.forwardAttenuatorSetting;
        v[2] = d.reverseAttenuatorSetting;
        return int32_t(0);
    case 13:
        if (!needs(2))
            return int32_t(1);
        v[0] = switchBits(d.switches, &SwitchLineRecord::invert) | packFlags(d, kLineSetUpFlags);
        v[1] = d.currentAttenuator;
        return int32_t(0);
    default:
        return int32_t(1);
    }
}

// The sampling word as a client writes it: byte 1 the harmonic (1-5), byte 2 the sample count (4, 8,
// 16 or 32), in a pairing the kernels serve; the refusal code, 2 winning over 1.
int32_t sampleWordFromClient(int32_t w, int32_t& word)
{
    word = 0;
    // A clear bit 0 is a valid request, not a refusal: the stored word becomes 0 and the other
    // bytes are not checked.
    if (!(w & 1))
        return 0;
    const int32_t harmonic = (w >> 8) & 0xFF;
    const int32_t samples = (w >> 16) & 0xFF;
    int32_t exponent = -1;
    // Finds e with samples == 4 << e, so 4, 8, 16 and 32 give 0, 1, 2 and 3; any other count
    // leaves -1.
    for (int32_t e = 0; e < 4; ++e)
        if (samples == (4 << e))
            exponent = e;
    // Tested before the harmonic, which is what makes code 2 win when both are wrong.
    if (exponent < 0)
        return 2;
    if (harmonic < 1 || harmonic > 5)
        return 1;
    // Packs harmonic - 1 from bit 1 and the exponent from bit 4 above the enable bit: harmonic 3
    // with 16 samples gives 4 | 1 | 32 = 37.
    word = ((harmonic - 1) << 1) | 1 | (exponent << 4);
    // A harmonic the sample count cannot resolve (the 3rd of 4 samples) would scan every point as 0.
    if (!HarmonicModeServed(word)) {
        // Clears the word again so that a refused pairing does not leave a usable-looking value
        // with the caller.
        word = 0;
        return 1;
    }
    return 0;
}

// Checks the element count before writing a group. A single value out of range is often skipped
// instead, keeping the old setting while the call still answers 0, so a client that needs
// certainty should read the group back.
AutomationValue SetIntegerArray(AutomationCall& c, Args& a)
{
    CCorvaneDoc& d = c.doc;
    const int32_t selector = longArg(a, 0);
    const int32_t index = longArg(a, 1);
    // n, not the count the client sent, bounds every read through v below.
    const int32_t n = ReadableCount<int32_t>(a[3], longArg(a, 2));
    const int32_t* v = std::get<std::vector<int32_t>>(a[3]).data();
    if (n < 1)
        return int32_t(1);
    // Common ending of most selectors: refreshes the tree if there is one, re-applies the settings
    // and answers 0. The flag is true for selectors 11 to 13 and false for the others that end
    // here.
    auto settle = [&](bool recorrect) {
        if (LeftViewPort* tree = d.GetLeftView())
            tree->RefreshTree();
        c.ops.ApplySettings(true, recorrect);
        return int32_t(0);
    };
    switch (selector) {
    case 0:
        if (n < 3)
            return int32_t(1);
        d.horizontalDivisions = v[0] & 255;
        d.verticalDivisions = (v[0] >> 8) & 255;
        d.displayTracePenWidth = v[1] & 255;
        d.markerDisplaySize = (v[1] >> 8) & 255;
        unpackFlags(d, kDisplayFlags, v[2]);
        // The view word is optional and write-only: selector 0 never reports a fourth element. It
        // runs after the flags are stored and before the settings are re-applied.
        if (n >= 4)
            applyViewWord(d, v[3]);
        return settle(false);
    case 1:
        if (n < 3)
            return int32_t(1);
        d.printTracePenWidth = v[1] & 255;
        d.markerPrintSize = (v[1] >> 8) & 255;
        unpackFlags(d, kPrintFlags, v[2]);
        return settle(false);
    case 2: {
        const int pen = penOf(index);
        if (pen < 0)
            return int32_t(1);
        d.penColours[size_t(pen)].colour = uint32_t(v[0]);
        // A colour write also resets the pen's width to 1, even when the colour is unchanged.
        d.penColours[size_t(pen)].width = 1;
        c.ops.ApplySettings(true, false);
        return int32_t(0);
    }
    case 3:
    case 4:
        if (n < 4 || !modeIndex(d))
            return int32_t(1);
        setDisplaySet(d, v, selector == 3);
        return settle(false);
    case 5:
        if (v[0] >= 1 && v[0] <= 10)
            d.adcCurrentMode = v[0];
        {
            // Lists the delays in the order selector 5 reports them after the mode, so v[i]
            // belongs to entry i - 1. Each is judged alone: one bad delay does not stop the
            // others.
            int32_t* delays[] = {&d.adcCurrentStepDelay, &d.sweepCurrentStartDelay, &d.phaseChangeDelay};
            for (int32_t i = 1; i < 4 && i < n; ++i)
                if (v[i] >= 0 && v[i] <= kMaxTimingDelay)
                    *delays[i - 1] = v[i];
        }
        return settle(false);
    case 6: {
        int32_t word = 0;
        // The result is held back until the other elements are stored: a refused sampling word
        // leaves cdsHarmonicMode as it was, while the options and the impedance sent with it are
        // kept.
        const int32_t refusal = sampleWordFromClient(v[0], word);
        if (n >= 2) {
            unpackFlags(d, kAcquisitionFlags, v[1]);
        }
        if (n >= 3)
            d.systemReferenceZ = v[2] / 1000.0;
        if (refusal)
            return refusal;
        d.cdsHarmonicMode = word;
        return settle(false);
    }
    case 7: {
        if (n < 5)
            return int32_t(1);
        // An index without a marker changes nothing and answers 0, unlike the read, which answers
        // 1.
        if (index < 0 || index >= kMarkerCount)
            return int32_t(0);
        // All the checks run before the first assignment, so a refused call leaves the marker
        // entirely as it was.
        if (const int32_t errors = markerErrors(index, v))
            return errors;
        MarkerRecord& m = d.markers[size_t(index)];
        m.source = uint32_t(v[0]);
        m.placement = v[1];
        m.target = v[2];
        m.linked = v[3];
        m.enabled = v[4] != 0;
        // Set before the views are updated, so that the update it is meant for finds it.
        d.graphFullRedraw = 1;
        d.UpdateMarkedTraces();
        d.UpdateAllViews();
        return int32_t(0);
    }
    case 9: {
        EqCctViewPort* view = activeEqCctView(d);
        if (n < 3 || !view)
            return int32_t(1);
        // Element 0 must be present but is not used; a fixed 0 is passed in its place.
        view->SetSelections(0, v[1], v[2]);
        d.graphFullRedraw = 1;
        view->UpdateFromDocument();
        view->EnableControls();
        d.RedrawActiveView();
        return int32_t(0);
    }
    case 10:
        if (n < kCalcSlotCount)
            return int32_t(1);
        // A slot with a type outside 0-6 keeps its present type, while its neighbours still take
        // theirs.
        for (size_t i = 0; i < size_t(kCalcSlotCount); ++i)
            if (v[i] >= 0 && v[i] <= 6)
                d.calcSlots[i].type = v[i];
        d.ShowNetworkSimulation();
        // Looked up only after ShowNetworkSimulation has run, then loaded from the slots just
        // stored.
        if (NetworkSimulationPort* window = d.GetNetworkSimulation())
            window->LoadFromDocument();
        return int32_t(0);
    case 11:
        showWindow(d, DocumentWindowsPort::Window::NetworkSimulation, bitSet(v[0], kShowSimulationWindow));
        unpackFlags(d, kWindowFlags, v[0]);
        showWindow(d, DocumentWindowsPort::Window::MarkerMeasurement, bitSet(v[0], kShowMarkerWindow));
        return settle(true);
    case 12:
        if (n < 3)
            return int32_t(1);
        setSwitchBits(d.switches, &SwitchLineRecord::state, v[0]);
        unpackFlags(d, kLineStateFlags, v[0]);
        // Attenuator settings run from 0 to 7; a value outside leaves that setting alone, so -1
        // can be sent to change the lines only.
        if (v[1] >= 0 && v[1] <= 7)
            d.forwardAttenuatorSetting = v[1];
        if (v[2] >= 0 && v[2] <= 7)
            d.reverseAttenuatorSetting = v[2];
        return settle(true);
    case 13:
        if (n < 2)
            return int32_t(1);
        setSwitchBits(d.switches, &SwitchLineRecord::invert, v[0]);
        unpackFlags(d, kLineSetUpFlags, v[0]);
        if (v[1] >= 0 && v[1] <= 7)
            d.currentAttenuator = v[1];
        return settle(true);
    default:
        return int32_t(1);
    }
}

} // namespace corvane::automation
