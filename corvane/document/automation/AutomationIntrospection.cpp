// D-Bus introspection of the automation table: properties as read-write properties, methods with
// their arguments in order (a filled array is an out argument after the result), and the completion
// signal.

#include "corvane/document/automation/AutomationTable.h"

#include "platform/base/Cfmt.h"

namespace corvane {

// Turns the automation table into the D-Bus introspection text that tells clients how to call it.
// Each member is written in table order as a property or a method, with its types translated to
// D-Bus signatures, and a fixed completion signal closes the interface. An empty signature stands
// for no value, so a void method gets no result argument.
std::string_view DbusSignature(AutomationType type)
{
    switch (type) {
    case AutomationType::Void: return "";
    case AutomationType::Long: return "i";
    case AutomationType::Double: return "d";
    case AutomationType::Text: return "s";
    case AutomationType::DoubleArray: return "ad";
    case AutomationType::LongArray: return "ai";
    }
    return "";
}

std::string AutomationInterfaceXml(const AutomationTable& table, std::string_view interfaceName)
{
    // Names are passed with an explicit length because a string_view need not end in a null
    // character.
    std::string xml = cfmt("  <interface name=\"%.*s\">\n", int(interfaceName.size()), interfaceName.data());
    for (const AutomationMember& m : table.Members()) {
        // The exported name is used rather than the table's: a name such as "Eq Cct Refine" has
        // spaces, which a D-Bus member name may not contain.
        const std::string name = m.ExportName();
        const std::string_view sig = DbusSignature(m.type);
        if (m.kind == AutomationKind::Property) {
            xml += cfmt("    <property name=\"%s\" type=\"%.*s\" access=\"readwrite\"/>\n", name.c_str(),
                        int(sig.size()), sig.data());
            continue;
        }
        xml += cfmt("    <method name=\"%s\">\n", name.c_str());
        // Inputs, result and filled arrays need this order, since D-Bus replies are matched by
        // position: three Long inputs and a filled LongArray give "iii" in and "iai" out.
        for (const AutomationArgument& a : m.arguments)
            if (!a.filled) {
                const std::string_view s = DbusSignature(a.type);
                xml += cfmt("      <arg name=\"%.*s\" type=\"%.*s\" direction=\"in\"/>\n", int(a.name.size()),
                            a.name.data(), int(s.size()), s.data());
            }
        if (!sig.empty())
            xml += cfmt("      <arg name=\"result\" type=\"%.*s\" direction=\"out\"/>\n", int(sig.size()), sig.data());
        for (const AutomationArgument& a : m.arguments)
            if (a.filled) {
                const std::string_view s = DbusSignature(a.type);
                xml += cfmt("      <arg name=\"%.*s\" type=\"%.*s\" direction=\"out\"/>\n", int(a.name.size()),
                            a.name.data(), int(s.size()), s.data());
            }
        xml += "    </method>\n";
    }
    // The four integers have the names and order of the completion arguments that SingleScan
    // takes.
    xml += "    <signal name=\"AutomationCompletion\">\n"
           "      <arg name=\"message\" type=\"i\"/>\n"
           "      <arg name=\"window\" type=\"i\"/>\n"
           "      <arg name=\"wParam\" type=\"i\"/>\n"
           "      <arg name=\"lParam\" type=\"i\"/>\n"
           "    </signal>\n"
           "  </interface>\n";
    return xml;
}

} // namespace corvane
