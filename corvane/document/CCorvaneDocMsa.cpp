// The spectrum analyser's part of the document: the ten path calibration tables (text
// files, profile storage, the dense lookup tables) and the analyser bar's controls. UI thread only.

#include "corvane/document/CCorvaneDoc.h"

#include "corvane/document/MainFramePort.h"
#include "corvane/document/UiServices.h"
#include "corvane/document/files/MsaPathFile.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"
#include "platform/profile/Profile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>

namespace corvane {

namespace {

// Keeps the path calibration tables and the analyser bar in step with msaHardware. A filter entry
// names its table by a path number from 1, and a negative number marks a table that could not be
// loaded from the profile. Import replaces the raw entries, normalises them, makes the number
// positive again and saves to the profile; loading at start goes the other way and negates the
// number when the stored data is absent or invalid. The bar handlers store the user's choice in
// msaHardware, and UpdateMsaControls writes the state back to the bar.
constexpr const char* kProfileSection = "MSA Calibration Data";
constexpr int kMsgNotCalibrationFile = 1216;
constexpr int kMsgFrequencyCalibrationFile = 1217;
constexpr size_t kMaxOffsetText = 127;

// Analyser bar controls.
constexpr int kPathCombo = 1416;
constexpr int kOffsetEdit = 1417;
constexpr int kOffsetLabel = 1419;
constexpr int kTrackCheck = 1420;
constexpr int kVideoFilterCombo = 1421;
constexpr int kUnitsCombo = 1422;
constexpr int kVideoFilters = 3;

const FileChoice kExportChoice{"Path Cal Files (*.txt)|*.txt|All Files (*.*)|*.*||", "Corvane.cal", ""};
const FileChoice kImportChoice{"Config files (*.txt)|*.txt|All Files (*.*)|*.*||", "csv", ""};

// Factor from the entry unit to Hz: 0 is MHz, 1 is kHz, and any other value, a combo's negative
// index included, is taken as Hz.
double unitScale(int units) { return units == 0 ? 1e6 : units == 1 ? 1000.0 : 1.0; }

// The limits are inclusive. A NaN in dbm or phase fails its comparisons and is therefore rejected
// too.
bool storedEntryValid(const MsaPathEntry& e)
{
    return e.reading >= 0 && e.reading <= 16777216 && e.dbm >= -200.0 && e.dbm <= 200.0 && e.phase >= -360.0 &&
           e.phase <= 360.0;
}

} // namespace

// Returns null when no filter is selected or the filter's path is not usable, which includes a
// path negated by a failed profile load. Path 3 yields msaPaths[2].
const MsaPathDescriptor* CCorvaneDoc::SelectedMsaPath() const
{
    const int32_t selected = msaHardware.selectedResolutionFilter;
    if (selected < 0 || selected >= MsaHardwareRecord::kMaxFilters)
        return nullptr;
    const int k = msaHardware.resolutionFilters[size_t(selected)].path;
    return k >= 1 && k <= kMsaPathCount ? &msaPaths[size_t(k - 1)] : nullptr;
}

int CCorvaneDoc::WriteMsaPathFile()
{
    if (!m_context.ui)
        return 0;
    const std::optional<std::string> name = m_context.ui->ChooseSaveFile(kExportChoice);
    if (!name || name->empty())
        return 0;
    // A selection outside the array is clamped, so the export has a filter to describe even when
    // none is selected.
    const int32_t selected = std::clamp<int32_t>(msaHardware.selectedResolutionFilter, 0, MsaHardwareRecord::kMaxFilters - 1);
    const MsaFilterEntry& filter = msaHardware.resolutionFilters[size_t(selected)];
    // The span stays empty for an unusable path; the file is then still written, with the filter's
    // centre and bandwidth but no entries.
    std::span<const MsaPathEntry> entries;
    if (filter.path >= 1 && filter.path <= kMsaPathCount)
        entries = msaPaths[size_t(filter.path - 1)].raw;
    std::string error;
    if (!writeFileAtomically(*name, FormatMsaPathFile(selected, filter.centre, filter.bandwidth, entries), &error))
        m_context.ui->ShowMessageText(
            cfmt("Error '%s' occurred whilst tying to write Path calibration data to file '%s'", error.c_str(), name->c_str()),
            kMbOk | kMbIconError);
    return 0;
}

// Returns 0 when the contents, the selection or a running scan refuse the import. A cancelled
// choice and a file that does not open return 1, as success does, so 1 alone does not prove that a
// table was taken.
int CCorvaneDoc::ReadMsaPathFile(const std::string& fileName)
{
    std::string name = fileName;
    if (name.empty()) {
        const std::optional<std::string> chosen = m_context.ui ? m_context.ui->ChooseOpenFile(kImportChoice) : std::nullopt;
        if (!chosen || chosen->empty())
            return 1;
        name = *chosen;
    }
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        const std::string reason = std::strerror(errno);
        if (m_context.ui)
            m_context.ui->ShowMessageText(reason, kMbOk | kMbIconWarning);
        else
            logMessage("document", "%s: %s", name.c_str(), reason.c_str());
        return 1;
    }
    std::ostringstream text;
    text << in.rdbuf();
    const MsaPathFileContents contents = ParseMsaPathFile(text.str());
    if (contents.kind == MsaPathFileContents::kNoTable) {
        ShowMessage(kMsgNotCalibrationFile);
        return 0;
    }
    if (contents.kind == MsaPathFileContents::kFrequencyTable) {
        ShowMessage(kMsgFrequencyCalibrationFile);
        return 0;
    }
    // All checks come before the first assignment, so a refused import leaves the old table and
    // its flags intact.
    const int32_t selected = msaHardware.selectedResolutionFilter;
    if (selected < 0 || selected >= MsaHardwareRecord::kMaxFilters)
        return 0;
    MsaFilterEntry& filter = msaHardware.resolutionFilters[size_t(selected)];
    // The absolute value lets an import revive a path that the profile load had negated: -3
    // addresses table 3 again.
    const int p = std::abs(int(filter.path));
    if (p < 1 || p > kMsaPathCount)
        return 0;
    // The sweep thread reads the selected table while it runs.
    if (SweepThreadHeld()) {
        logMessage("document", "path table import refused while a scan runs");
        return 0;
    }
    MsaPathDescriptor& path = msaPaths[size_t(p - 1)];
    path.raw = contents.entries;
    path.flags = contents.flags;
    // The stable sort keeps entries that compare equal in their file order. It runs before the
    // normalising, which then sees ordered entries.
    std::stable_sort(path.raw.begin(), path.raw.end(),
                     [](const MsaPathEntry& a, const MsaPathEntry& b) { return CompareMsaPathEntries(a, b) < 0; });
    NormaliseMsaPathTable(path);
    // The positive number must be stored before the save, because SaveMsaPathProfile looks for a
    // filter with exactly this path and writes nothing if it finds none.
    filter.path = int8_t(p);
    SaveMsaPathProfile(p - 1);
    return 1;
}

int CCorvaneDoc::LoadMsaPathProfiles()
{
    Profile profile(Profile::DefaultPath(m_context.applicationName));
    profile.Load();
    for (MsaFilterEntry& filter : msaHardware.resolutionFilters) {
        const int p = filter.path;
        // A path that is already negative is skipped, so a second load does not try it again; an
        // import brings it back.
        if (p < 1 || p > kMsaPathCount)
            continue;
        MsaPathDescriptor& path = msaPaths[size_t(p - 1)];
        // Both tables are emptied first, so that nothing from an earlier load survives when the
        // stored data is missing or bad.
        path.raw.clear();
        path.dense.clear();
        // Keys count from 0 while paths count from 1: path 3 is stored under "MSA Path 2" and "MSA
        // Path 2 Flags".
        const std::string key = cfmt("MSA Path %d", p - 1);
        const std::vector<uint8_t> blob = profile.GetBinary(kProfileSection, key).value_or(std::vector<uint8_t>());
        if (blob.empty()) {
            filter.path = int8_t(-p);
            continue;
        }
        const std::vector<MsaPathEntry> entries = ParseMsaPathEntries(blob);
        // One invalid entry rejects the whole table, and the filter's path is negated so that
        // SelectedMsaPath returns null for it. The entries are not sorted here, since the import
        // sorts them before saving.
        if (entries.empty() || !std::all_of(entries.begin(), entries.end(), storedEntryValid)) {
            filter.path = int8_t(-p);
        } else {
            path.raw = entries;
            NormaliseMsaPathTable(path);
        }
        path.flags = profile.GetInt(kProfileSection, key + " Flags", 0);
    }
    return 1;
}

// Takes the table index from 0, not the path number. It returns 1 on every path; a failed save
// shows up only in the log.
int CCorvaneDoc::SaveMsaPathProfile(int index)
{
    if (index < 0 || index >= kMsaPathCount)
        return 1;
    Profile profile(Profile::DefaultPath(m_context.applicationName));
    profile.Load();
    bool named = false;
    // Only a table that some filter names with a positive path is written.
    for (const MsaFilterEntry& filter : msaHardware.resolutionFilters)
        named = named || filter.path - 1 == index;
    if (!named)
        return 1;
    const MsaPathDescriptor& path = msaPaths[size_t(index)];
    const std::vector<uint8_t> bytes = SerializeMsaPathEntries(path.raw);
    const std::string key = cfmt("MSA Path %d", index);
    profile.WriteBinary(kProfileSection, key, bytes.data(), bytes.size());
    profile.WriteInt(kProfileSection, key + " Flags", path.flags);
    std::string error;
    if (!profile.Save(&error))
        logMessage("document", "profile %s: %s", profile.Path().c_str(), error.c_str());
    return 1;
}

void CCorvaneDoc::OnMsaPathSelected()
{
    if (!m_mainFrame)
        return;
    const int index = m_mainFrame->GetBarComboSelection(kPathCombo);
    // An index outside the filters in use, such as a negative one for no selection, keeps the
    // previous choice.
    if (index >= 0 && index < msaHardware.resolutionFilterCount)
        msaHardware.selectedResolutionFilter = index;
}

void CCorvaneDoc::OnMsaVideoFilterSelected()
{
    if (!m_mainFrame)
        return;
    const int index = m_mainFrame->GetBarComboSelection(kVideoFilterCombo);
    if (index >= 0 && index < kVideoFilters)
        msaHardware.selectedVideoFilter = index;
}

void CCorvaneDoc::OnMsaTrackClicked()
{
    if (m_mainFrame)
        msaHardware.track = uint8_t(m_mainFrame->GetBarCheck(kTrackCheck));
    // The refresh is needed because the same edit shows the tracking offset or the generator
    // frequency depending on this flag.
    UpdateMsaControls();
}

// A text that is no number changes nothing; the edit shows the kept value again.
void CCorvaneDoc::OnMsaOffsetKillFocus()
{
    if (!m_mainFrame)
        return;
    const std::string text = m_mainFrame->GetBarControlText(kOffsetEdit).substr(0, kMaxOffsetText);
    if (const std::optional<double> value = parseDouble(text)) {
        // With unit 0 the text "10.7" becomes 10700000 Hz.
        const double hz = *value * unitScale(msaEntryUnits);
        if (msaHardware.track) {
            // An offset may be negative, so its magnitude is limited; a generator frequency must
            // lie within the minimum and maximum. A value out of range is dropped, and the refresh
            // below restores the kept one.
            if (std::abs(hz) <= maximumFrequency)
                msaHardware.trackingOffset = hz;
        } else if (hz >= minimumFrequency && hz <= maximumFrequency) {
            msaHardware.signalGeneratorFrequency = hz;
        }
    }
    UpdateMsaControls();
}

void CCorvaneDoc::OnMsaUnitsSelected()
{
    if (m_mainFrame)
        msaEntryUnits = m_mainFrame->GetBarComboSelection(kUnitsCombo);
    // The stored values stay in Hz, so a change of unit merely rewrites the text.
    UpdateMsaControls();
}

void CCorvaneDoc::UpdateMsaControls()
{
    if (!m_mainFrame)
        return;
    MainFramePort& frame = *m_mainFrame;
    // The count is limited to the array size before it is used as a loop bound.
    const int count = std::clamp<int32_t>(msaHardware.resolutionFilterCount, 0, MsaHardwareRecord::kMaxFilters);
    std::vector<double> bandwidths;
    for (int i = 0; i < count; ++i)
        bandwidths.push_back(msaHardware.resolutionFilters[size_t(i)].bandwidth);
    frame.FillMsaPathCombo(bandwidths, msaHardware.selectedResolutionFilter);
    frame.SetBarComboSelection(kUnitsCombo, msaEntryUnits);
    frame.SetBarComboSelection(kVideoFilterCombo, msaHardware.selectedVideoFilter);
    const double value = msaHardware.track ? msaHardware.trackingOffset : msaHardware.signalGeneratorFrequency;
    std::string text;
    // Each format resolves 1 Hz: 10700000 Hz reads "10.700000", "10700.000" or "10700000".
    if (msaEntryUnits == 0)
        text = cfmt("%f", value / 1e6);
    else if (msaEntryUnits == 1)
        text = cfmt("%.3f", value / 1000.0);
    else
        text = cfmt("%.0f", value);
    frame.SetBarControlText(kOffsetEdit, text);
    frame.SetBarCheck(kTrackCheck, msaHardware.track != 0);
    frame.SetBarControlText(kOffsetLabel, msaHardware.track ? "Offset" : "SigGen");
    // Configuration 0 disables the offset, tracking and unit controls; the path and video filter
    // combos are not affected.
    const bool generator = msaHardware.configuration != 0;
    for (int id : {kOffsetLabel, kTrackCheck, kOffsetEdit, kUnitsCombo})
        frame.EnableBarControl(id, generator);
}

} // namespace corvane
