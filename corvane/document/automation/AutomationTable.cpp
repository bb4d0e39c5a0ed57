/*
 * Joins the property, method and array rows into one table sorted by dispatch id and runs members
 * from it by name. GetProperty, PutProperty and Invoke resolve the name through FindByName, then
 * check the row's kind and that its function pointer is set before calling through it. Invoke also
 * matches the caller's values against the declared arguments, so a method runs only once their
 * count and types agree. The table behind Document is built on first use and shared by its
 * callers.
 */
#include "corvane/document/automation/AutomationTable.h"

#include <algorithm>

namespace corvane {

namespace {

bool holds(const AutomationValue& value, AutomationType type)
{
    // The match is exact: an int32_t given for a Double argument is refused, not converted.
    switch (type) {
    case AutomationType::Void: return std::holds_alternative<std::monostate>(value);
    case AutomationType::Long: return std::holds_alternative<int32_t>(value);
    case AutomationType::Double: return std::holds_alternative<double>(value);
    case AutomationType::Text: return std::holds_alternative<std::string>(value);
    case AutomationType::DoubleArray: return std::holds_alternative<std::vector<double>>(value);
    case AutomationType::LongArray: return std::holds_alternative<std::vector<int32_t>>(value);
    }
    return false;
}

AutomationValue emptyOf(AutomationType type)
{
    if (type == AutomationType::DoubleArray)
        return std::vector<double>{};
    if (type == AutomationType::LongArray)
        return std::vector<int32_t>{};
    return {};
}

std::vector<AutomationMember> documentRows()
{
    std::vector<AutomationMember> rows = AutomationPropertyRows();
    // The elements of the braced list are const, so `more` is taken by value; through a const
    // reference the move iterators would copy each row.
    for (auto more : {AutomationMethodRows(), AutomationArrayRows()})
        rows.insert(rows.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    std::sort(rows.begin(), rows.end(),
              [](const AutomationMember& a, const AutomationMember& b) { return a.dispatchId < b.dispatchId; });
    return rows;
}

} // namespace

std::string AutomationMember::ExportName() const
{
    std::string out;
    for (char c : name)
        if (c != ' ')
            out += c;
    return out;
}

const AutomationTable& AutomationTable::Document()
{
    static const AutomationTable table(documentRows());
    return table;
}

const AutomationMember* AutomationTable::FindById(int dispatchId) const
{
    // Scans the rows instead of relying on their order, because the constructor accepts them
    // unsorted. The returned pointer is into m_members and is valid only while the table lives.
    for (const AutomationMember& m : m_members)
        if (m.dispatchId == dispatchId)
            return &m;
    return nullptr;
}

const AutomationMember* AutomationTable::FindByName(std::string_view name) const
{
    for (const AutomationMember& m : m_members)
        if (m.name == name || m.ExportName() == name)
            return &m;
    return nullptr;
}

std::optional<int32_t> AutomationTable::GetProperty(AutomationCall& call, std::string_view name) const
{
    const AutomationMember* m = FindByName(name);
    if (!m || m->kind != AutomationKind::Property || !m->get)
        return std::nullopt;
    return m->get(call);
}

std::optional<int32_t> AutomationTable::PutProperty(AutomationCall& call, std::string_view name, int32_t value) const
{
    const AutomationMember* m = FindByName(name);
    if (!m || m->kind != AutomationKind::Property || !m->put)
        return std::nullopt;
    return m->put(call, value);
}

AutomationResult AutomationTable::Invoke(AutomationCall& call, std::string_view name,
                                         std::vector<AutomationValue> in) const
{
    AutomationResult out;
    const AutomationMember* m = FindByName(name);
    if (!m) {
        out.status = AutomationStatus::UnknownMember;
        return out;
    }
    if (m->kind != AutomationKind::Method || !m->invoke) {
        out.status = AutomationStatus::WrongKind;
        return out;
    }
    // args gets one entry per declared argument, while next counts only the caller's values. For
    // arguments Long, filled DoubleArray, Double, the input {5, 2.5} becomes {5, empty array, 2.5}
    // and next ends at 2.
    std::vector<AutomationValue> args;
    size_t next = 0;
    for (const AutomationArgument& a : m->arguments) {
        if (a.filled) {
            args.push_back(emptyOf(a.type));
            continue;
        }
        if (next >= in.size() || !holds(in[next], a.type)) {
            out.status = AutomationStatus::BadArguments;
            return out;
        }
        args.push_back(std::move(in[next++]));
    }
    // Surplus values are refused too, before the member has run.
    if (next != in.size()) {
        out.status = AutomationStatus::BadArguments;
        return out;
    }
    out.result = m->invoke(call, args);
    // Relies on invoke leaving args at its original length, since args and m->arguments are read
    // with the same index.
    for (size_t i = 0; i < m->arguments.size(); ++i)
        if (m->arguments[i].filled)
            out.filled.push_back(std::move(args[i]));
    return out;
}

} // namespace corvane
