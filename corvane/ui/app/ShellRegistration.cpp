/*
 * Generates four text files and writes them to, or removes them from, the user's data folder.
 * RegistrationFilesFor computes the paths for both directions, so removal finds the files only
 * with the same application name and environment as registration. RegisterServer quotes the
 * program's path once, then writes service, interface, desktop entry and MIME package in turn,
 * stopping at the first failure. UnregisterServer tries all four whatever happens.
 */
#include "corvane/ui/app/ShellRegistration.h"

#include "corvane/document/automation/AutomationTable.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Cfmt.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace corvane {

namespace {

// The strings go into the MIME XML unescaped, so they must hold no '&', '<' or double quote.
struct MimeType {
    const char* type;
    const char* glob;
    const char* comment;
};

// The system's own file types; ".csv" is the shared text/csv type and is only named in the entry.
constexpr MimeType kMimeTypes[] = {
    {"application/x-corvane-calibration", "*.cal", "Corvane calibration"},
    {"application/x-corvane-reference", "*.ref", "Corvane reference standards"},
    {"application/x-touchstone-s1p", "*.s1p", "Touchstone one-port data"},
    {"application/x-touchstone-s2p", "*.s2p", "Touchstone two-port data"},
};

std::string dataHome()
{
    // With HOME=/home/u and no absolute XDG_DATA_HOME the result is "/home/u/.local/share";
    // without HOME it is relative to the current folder.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    return std::string(home && *home ? home : ".") + "/.local/share";
}

// A desktop entry's value is a string in which a backslash is written twice and a field code
// starts with '%'.
std::string desktopValue(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '%')
            out += "%%";
        else
            out += c;
    }
    return out;
}

bool writeFile(const std::string& path, const std::string& text, std::string* error)
{
    std::error_code ec;
    // Folders that already exist leave the error code clear.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (ec) {
        if (error)
            *error = path + ": " + ec.message();
        return false;
    }
    std::string why;
    if (!writeFileAtomically(path, text, &why)) {
        if (error)
            *error = path + ": " + why;
        return false;
    }
    return true;
}

// The path arrives already quoted, so one with spaces stays a single argument in front of
// --automation.
std::string serviceText(const std::string& exec)
{
    return cfmt("[D-BUS Service]\nName=%s\nExec=%s --automation\n", kAutomationService, exec.c_str());
}

std::string interfaceText()
{
    // The interface part is generated from the automation table, so a change there reaches the
    // file at the next registration.
    return "<!DOCTYPE node PUBLIC \"-//freedesktop//DTD D-BUS Object Introspection 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/introspect.dtd\">\n<node>\n" +
           AutomationInterfaceXml(AutomationTable::Document(), kAutomationInterface) + "</node>\n";
}

// The path is escaped twice because a reader first undoes the string escapes and then splits the
// arguments: /opt/a$b arrives as "/opt/a\$b" and is written as "/opt/a\\$b". The %F is added after
// the escaping, which would otherwise double its percent sign and lose the list of files.
std::string desktopText(const std::string& appName, const std::string& exec)
{
    std::string types;
    for (const MimeType& m : kMimeTypes)
        types += std::string(m.type) + ";";
    types += "text/csv;";
    return "[Desktop Entry]\nType=Application\nName=" + desktopValue(appName) +
           "\nComment=Vector network analyser\nExec=" + desktopValue(exec) +
           " %F\nTerminal=false\nCategories=Science;Electronics;\nMimeType=" + types + "\n";
}

std::string mimeText()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n";
    for (const MimeType& m : kMimeTypes)
        xml += cfmt("  <mime-type type=\"%s\">\n    <comment>%s</comment>\n    <glob pattern=\"%s\"/>\n  </mime-type>\n",
                    m.type, m.comment, m.glob);
    return xml + "</mime-info>\n";
}

} // namespace

RegistrationFiles RegistrationFilesFor(const std::string& appName)
{
    const std::string data = dataHome();
    // Only the last path component names the files: "tools/Corvane" gives "Corvane.desktop".
    const std::string base = std::filesystem::path(appName).filename().string();
    // The values must follow the field order of RegistrationFiles. Service and interface have
    // fixed names, shared by all application names, while the desktop entry and MIME package are
    // separate for each.
    return {data + "/dbus-1/services/" + kAutomationService + ".service",
            data + "/dbus-1/interfaces/" + kAutomationInterface + ".xml", data + "/applications/" + base + ".desktop",
            data + "/mime/packages/" + base + ".xml"};
}

// Writes to `ok` unconditionally, so it must not be null.
std::string QuoteExecArgument(const std::string& text, bool* ok)
{
    *ok = true;
    std::string out = "\"";
    for (char c : text) {
        // Without the cast, bytes of UTF-8 letters would be negative where char is signed and
        // would count as control characters.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            *ok = false;
            return {};
        }
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

bool RegisterServer(const std::string& appName, const std::string& executablePath, std::string* error)
{
    bool ok = false;
    const std::string exec = QuoteExecArgument(executablePath, &ok);
    if (!ok) {
        if (error)
            *error = "the program's path holds control characters";
        return false;
    }
    const RegistrationFiles files = RegistrationFilesFor(appName);
    // The && chain skips the later writes after a failure, so the error names the file that
    // stopped it; files written earlier stay.
    return writeFile(files.service, serviceText(exec), error) && writeFile(files.interface, interfaceText(), error) &&
           writeFile(files.desktop, desktopText(appName, exec), error) && writeFile(files.mime, mimeText(), error);
}

bool UnregisterServer(const std::string& appName, std::string* error)
{
    const RegistrationFiles files = RegistrationFilesFor(appName);
    bool ok = true;
    for (const std::string* path : {&files.service, &files.interface, &files.desktop, &files.mime}) {
        std::error_code ec;
        // Removing a missing file returns false but sets no error code, which is why the code is
        // tested and not the result.
        std::filesystem::remove(*path, ec);
        if (ec) {
            // A later failure overwrites an earlier one, so the caller sees the last.
            if (error)
                *error = *path + ": " + ec.message();
            ok = false;
        }
    }
    return ok;
}

} // namespace corvane
