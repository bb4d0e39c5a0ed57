/*
 * Decides how a data set is saved, without writing anything or asking the user; the functions work
 * on their arguments alone and keep no state. The dialog filters offer the choices, and
 * PlanDataSetSave turns the chosen name, filter index and raw flag into a layout with its refusal,
 * question, warning and quantities to compute. It relies on the order of the filters in
 * DataSetSaveFilter. FileExtension also serves the reader when it settles the form of a file.
 */
#include "corvane/document/files/DataSetSavePlan.h"

#include <cctype>

namespace corvane {

namespace {

FlagSet128 setOf(std::initializer_list<int> quantities)
{
    FlagSet128 s;
    for (int q : quantities)
        s.SetBit(q);
    return s;
}

} // namespace

SaveDialogFilter DataSetSaveFilter(int32_t instrumentMode, bool raw)
{
    if (raw)
        return {"CSV Data Set (*.csv)|*.csv||", "csv"};
    // Tollan has to stay second and Extended third in these lists, because PlanDataSetSave
    // recognises them by filterIndex 2 and 3.
    if (instrumentMode == kModeTransmission || instrumentMode == kModeSParameters)
        return {"CSV Data Set (*.csv)|*.csv|Tollan CSV files (*.csv)|*.csv|Extended CSV Data Set (*.csv)|*.csv|"
                "Touchstone Format (*.s1p)|*.s1p|Touchstone Format (*.s2p)|*.s2p|All Files (*.*)|*.*||",
                "s2p"};
    if (instrumentMode == kModeReflection)
        return {"CSV Data Set (*.csv)|*.csv|Tollan CSV files (*.csv)|*.csv|Extended CSV Data Set (*.csv)|*.csv|"
                "Touchstone Format (*.s1p)|*.s1p|All Files (*.*)|*.*||",
                "s1p"};
    return {"CSV Data Set (*.csv)|*.csv|Tollan CSV files (*.csv)|*.csv|Extended CSV Data Set (*.csv)|*.csv|"
            "All Files (*.*)|*.*||",
            "csv"};
}

SaveDialogFilter DataSetLoadFilter()
{
    return {"Any Data Sets (*.csv,*.s1p,*.s2p)|*.csv;*.s1p;*.s2p|CSV Data Set (*.csv)|*.csv|"
            "Touchstone File (*.s1p,*.s2p)|*.s1p;*.s2p|All Files (*.*)|*.*||",
            "csv"};
}

std::string FileExtension(const std::string& fileName)
{
    // 'Scan.v2.S2P' gives 's2p'; a name that ends in its point gives an empty string.
    size_t dot = fileName.rfind('.');
    if (dot == std::string::npos)
        return {};
    std::string ext = fileName.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

FlagSet128 ExtendedSelectionFor(const std::array<FlagSet128, 5>& selections, int32_t instrumentMode)
{
    if (instrumentMode < 0 || instrumentMode > 4)
        return {};
    if (instrumentMode != kModeDualDetector)
        return selections[static_cast<size_t>(instrumentMode)];
    // With 0 and 41 in the mode-0 selection and 5 and 43 in the mode-1 one, the result is 0, 41
    // and 43; 5 lies outside the range taken over.
    FlagSet128 result = selections[0];
    for (int q = 41; q <= 46; ++q) {
        if (selections[1].TestBit(q))
            result.SetBit(q);
    }
    return result;
}

DataSetSavePlan PlanDataSetSave(const DataSetSaveChoice& choice, const ScanDataSet& set,
                                int32_t instrumentMode, int32_t dialogWarningFlags1,
                                const std::array<FlagSet128, 5>& selections)
{
    int touchstonePorts = 0;
    bool tollan = false;
    bool extended = false;
    if (choice.nameGiven) {
        touchstonePorts = 2;
    } else {
        const std::string ext = FileExtension(choice.fileName);
        touchstonePorts = ext == "s2p" ? 2 : ext == "s1p" ? 1 : 0;
        tollan = choice.filterIndex == 2;
        extended = choice.filterIndex == 3;
    }
    // Raw outranks name and filter: clearing the other choices lets the chain below reach its Raw
    // branch and skips the Tollan checks and the warnings.
    if (choice.raw) {
        touchstonePorts = 0;
        tollan = false;
        extended = false;
    }

    DataSetSavePlan plan;
    // An s1p or s2p extension comes before the filter, so 'a.s2p' saved with the Tollan filter is
    // laid out as Touchstone.
    if (touchstonePorts == 2)
        plan.layout = DataSetLayout::TouchstoneTwoPort;
    else if (touchstonePorts == 1)
        plan.layout = DataSetLayout::TouchstoneOnePort;
    else if (tollan)
        plan.layout = DataSetLayout::Tollan;
    else if (extended)
        plan.layout = DataSetLayout::Extended;
    else if (choice.raw)
        plan.layout = DataSetLayout::Raw;

    // The Tollan checks apply whenever its filter was chosen, also when the name makes the file
    // Touchstone.
    if (tollan) {
        if (instrumentMode == kModeSParameters) {
            plan.refusalMessageId = kMsgTollanNotInSParameterMode;
            return plan;
        }
        const bool reflection = set.validity & kValidS11;
        const bool transmission = set.validity & kValidS21;
        // With both kinds present the part stays None until the question is answered. With neither
        // it is None as well, and the Tollan rows then hold only the frequency.
        if (reflection && transmission)
            plan.askTollanPart = true;
        else
            plan.tollanPart = reflection ? TollanPart::Reflection
                                         : transmission ? TollanPart::Transmission : TollanPart::None;
    }

    const uint32_t all = kValidS21 | kValidS11 | kValidS12 | kValidS22;
    if (touchstonePorts == 2 && !choice.nameGiven && !(dialogWarningFlags1 & kWarnSuppressS2p) &&
        (set.validity & all) != all) {
        plan.warningMessageId = kMsgS2pNeedsBothDirections;
        plan.warningBit = kWarnSuppressS2p;
    }
    // Only S11 together with S21 and nothing else passes without the warning; S11 alone brings it
    // up.
    if (touchstonePorts == 1 && !choice.nameGiven && !(dialogWarningFlags1 & kWarnSuppressS1p) &&
        (set.validity & all) != (kValidS11 | kValidS21)) {
        plan.warningMessageId = kMsgS1pIncomplete;
        plan.warningBit = kWarnSuppressS1p;
    }

    switch (plan.layout) {
    case DataSetLayout::TouchstoneTwoPort:
        plan.process = true;
        plan.computeSet = setOf({21, 22, 29, 30, 37, 38, 39, 40});
        break;
    case DataSetLayout::TouchstoneOnePort:
        plan.process = true;
        plan.computeSet = setOf({0, 1});
        break;
    case DataSetLayout::Tollan:
        plan.process = true;
        // Both pairs are computed, 0 and 1 for reflection and 41 and 43 for transmission, since
        // the part may still have to be asked for.
        plan.computeSet = setOf({0, 1, 41, 43});
        break;
    case DataSetLayout::Extended:
        plan.process = true;
        plan.computeSet = ExtendedSelectionFor(selections, instrumentMode);
        break;
    case DataSetLayout::Plain:
    case DataSetLayout::Raw:
        break;
    }
    return plan;
}

} // namespace corvane
