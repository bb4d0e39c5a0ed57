/*
 * Keeps the types and ladder elements of the calculation slots as INI text. Saving reads the
 * present file first and merges the entries into its text; loading parses into a local copy and
 * hands it to the caller's slots only when the whole text was accepted. Both directions build
 * section and key names with the same two helpers, so writer and reader cannot drift apart. An
 * empty file name fails in both.
 */
#include "corvane/document/files/SimulationFile.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"
#include "platform/profile/IniFile.h"

#include <cmath>
#include <filesystem>
#include <optional>

namespace corvane {

namespace {

constexpr int kMaxSectionType = 6;
constexpr int kMaxKind = 3;
// A simulation file is a few hundred bytes; anything far larger is not one.
constexpr size_t kMaxFileBytes = size_t(64) << 10;
// The profile read used a 256-character buffer.
constexpr size_t kValueBuffer = 256;

std::string sectionName(size_t s) { return cfmt("Section %d", int(s) + 1); }
std::string componentKey(size_t k) { return cfmt("Component %d", int(k) + 1); }

// "kind, value": an integer, a comma and a number, blanks allowed around each.
std::optional<CalcComponent> parseComponent(std::string_view text)
{
    // The first comma divides the text: "2, 4.7" gives kind 2 and value 4.7.
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::optional<long long> kind = parseInteger(text.substr(0, comma));
    const std::optional<double> value = parseDouble(text.substr(comma + 1));
    // The two failures differ in effect: text that does not parse returns nothing, and the caller
    // then refuses the whole file, while a well-formed entry out of range, such as "7, 1.0", only
    // becomes a default component.
    if (!kind || !value)
        return std::nullopt;
    if (*kind < 0 || *kind > kMaxKind || !std::isfinite(*value))
        return CalcComponent{};
    return CalcComponent{int32_t(*kind), *value};
}

} // namespace

std::string SimulationFileText(const CalcSlots& sections, std::string_view existing)
{
    IniFile profile = IniFile::Parse(existing);
    for (size_t s = 0; s < sections.size(); ++s) {
        const TraceCalcSlot& slot = sections[s];
        profile.WriteString(sectionName(s), "Type", cfmt("%d", int(slot.type)));
        for (size_t k = 0; k < kLadderPositions; ++k) {
            const CalcComponent& c = slot.components[k];
            // All eight keys are written even when the section is not a ladder, because the reader
            // refuses a text that lacks one. %g keeps six significant digits, so 1234567 is saved
            // as 1.23457e+06.
            profile.WriteString(sectionName(s), componentKey(k),
                                slot.type == kSlotLadder ? cfmt("%d, %g", int(c.kind), c.value) : std::string("0, 0"));
        }
    }
    return profile.Serialize();
}

bool ParseSimulationFile(std::string_view text, CalcSlots& sections)
{
    // This comes before the INI parsing, so binary content never reaches it.
    if (text.find('\0') != std::string_view::npos)
        return false;
    const IniFile profile = IniFile::Parse(text);
    struct Read {
        int32_t type = 0;
        std::array<CalcComponent, kLadderPositions> components{};
    };
    // Everything is collected here first; a refusal at the last component then leaves the caller's
    // slots as they were.
    std::array<Read, kCalcSlotCount> read{};
    for (size_t s = 0; s < sections.size(); ++s) {
        const std::optional<std::string> type = profile.Get(sectionName(s), "Type");
        // The buffer size includes the terminator, so 255 characters is the longest value
        // accepted.
        if (!type || type->size() >= kValueBuffer)
            return false;
        const std::optional<long long> number = parseInteger(*type);
        read[s].type = number && *number >= 0 && *number <= kMaxSectionType ? int32_t(*number) : 0;
        for (size_t k = 0; k < kLadderPositions; ++k) {
            const std::optional<std::string> entry = profile.Get(sectionName(s), componentKey(k));
            if (!entry || entry->size() >= kValueBuffer)
                return false;
            const std::optional<CalcComponent> component = parseComponent(*entry);
            if (!component)
                return false;
            // The entry was parsed whatever the type, so a malformed one refuses the file even in
            // a section that is not a ladder; here a well-formed one is merely ignored there.
            if (read[s].type == kSlotLadder)
                read[s].components[k] = *component;
        }
    }
    for (size_t s = 0; s < sections.size(); ++s) {
        sections[s].type = read[s].type;
        sections[s].components = read[s].components;
    }
    return true;
}

SimulationFileResult LoadSimulationFile(const std::string& fileName, CalcSlots& sections)
{
    SimulationFileResult result;
    std::string text;
    // The order matters: parsing, the only step that can change the slots, runs last and only on a
    // text that was read successfully.
    result.ok = !fileName.empty() && readWholeFile(fileName, text, nullptr, kMaxFileBytes) &&
                ParseSimulationFile(text, sections);
    if (!result.ok)
        result.messageId = kMsgSimulationLoadError;
    return result;
}

// A file that exists but cannot be read is not overwritten: its other contents would be lost.
SimulationFileResult SaveSimulationFile(const std::string& fileName, const CalcSlots& sections)
{
    SimulationFileResult result;
    std::string existing;
    std::error_code ec;
    const bool exists = !fileName.empty() && std::filesystem::exists(fileName, ec);
    // For a new file nothing is read, and the merge starts from an empty text.
    const bool readable = !exists || readWholeFile(fileName, existing, nullptr, kMaxFileBytes);
    result.ok = !fileName.empty() && readable && writeFileAtomically(fileName, SimulationFileText(sections, existing));
    if (!result.ok)
        result.messageId = kMsgSimulationSaveError;
    return result;
}

} // namespace corvane
