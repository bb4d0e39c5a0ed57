#pragma once
// The document's automation members as one dispatch table: each row gives the member's dispatch id,
// its name, its kind, its typed arguments and the functions that run it. Adding a member is adding a
// row. Called in process by tests and by the D-Bus export; UI thread only. Immutable.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace corvane {

class CCorvaneDoc;
class DocumentOperations;

// Argument and result types: long (32-bit), double, text, arrays of doubles or longs.
enum class AutomationType : uint8_t { Void, Long, Double, Text, DoubleArray, LongArray };
enum class AutomationKind : uint8_t { Property, Method };

using AutomationValue =
    std::variant<std::monostate, int32_t, double, std::string, std::vector<double>, std::vector<int32_t>>;

// What a member works on.
struct AutomationCall {
    CCorvaneDoc& doc;
    DocumentOperations& ops;
};

struct AutomationArgument {
    std::string_view name;
    AutomationType type;
    // An array the member fills: the caller passes none, the filled array is returned after the result.
    bool filled = false;
};

struct AutomationMember {
    int dispatchId;
    std::string_view name;                   // as dispatched; may hold blanks ("Eq Cct Refine")
    AutomationKind kind;
    AutomationType type;                     // the property's type, or the method's result
    std::vector<AutomationArgument> arguments;
    int32_t (*get)(AutomationCall&) = nullptr;               // properties
    // Properties: 0 when the value was taken, 1 when it was refused (nothing changed).
    int32_t (*put)(AutomationCall&, int32_t value) = nullptr;
    // Methods: `args` holds every argument in order (filled arrays empty on entry, filled on return).
    AutomationValue (*invoke)(AutomationCall&, std::vector<AutomationValue>& args) = nullptr;

    // The name without blanks, as exported ("EqCctRefine").
    std::string ExportName() const;
};

enum class AutomationStatus { Ok, UnknownMember, WrongKind, BadArguments };

struct AutomationResult {
    AutomationStatus status = AutomationStatus::Ok;
    AutomationValue result;
    std::vector<AutomationValue> filled;     // the filled arrays, in argument order
};

class AutomationTable {
public:
    // The document's table.
    static const AutomationTable& Document();

    explicit AutomationTable(std::vector<AutomationMember> members) : m_members(std::move(members)) {}

    std::span<const AutomationMember> Members() const { return m_members; }
    const AutomationMember* FindById(int dispatchId) const;
    // By dispatch name or export name.
    const AutomationMember* FindByName(std::string_view name) const;

    std::optional<int32_t> GetProperty(AutomationCall& call, std::string_view name) const;
    // The put's result (0 taken, 1 refused); nothing for an unknown property.
    std::optional<int32_t> PutProperty(AutomationCall& call, std::string_view name, int32_t value) const;
    // `in` holds the arguments that are not filled, in order, each of its declared type.
    AutomationResult Invoke(AutomationCall& call, std::string_view name, std::vector<AutomationValue> in) const;

private:
    std::vector<AutomationMember> m_members;
};

// The rows of the four properties (dispatch ids 1, 3, 9, 19).
std::vector<AutomationMember> AutomationPropertyRows();
// The methods on the scan, the files, the views and the equations (dispatch ids 2, 4, 7, 10-13, 16-18,
// 20-24).
std::vector<AutomationMember> AutomationMethodRows();
// The array methods (dispatch ids 5, 6, 8, 14, 15). Every access stays within the count and the array:
// a filled array has exactly count elements (a count outside 1..kMaxAutomationArray is refused), a
// passed array is read up to the smaller of count and its length.
std::vector<AutomationMember> AutomationArrayRows();
constexpr int32_t kMaxAutomationArray = 65536;

// D-Bus type signature of a type ("i", "d", "s", "ad", "ai"; "" for Void).
std::string_view DbusSignature(AutomationType type);
// The introspection XML of the interface `interfaceName` (one <interface> element), with the
// completion signal AutomationCompletion(i message, i window, i wParam, i lParam).
std::string AutomationInterfaceXml(const AutomationTable& table, std::string_view interfaceName);

} // namespace corvane
