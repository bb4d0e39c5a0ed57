// Autosave of the scan and the stores as Touchstone files in the user's data folder, and the lookup
// of the pictures.

#include "corvane/document/CCorvaneDoc.h"

#include "platform/base/Cfmt.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace corvane {

namespace {

// $XDG_DATA_HOME when it is set and absolute (the XDG base-directory rule), else
// $HOME/.local/share; empty when neither is known.
std::string userDataFolder()
{
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/')
        return xdg;
    const char* home = std::getenv("HOME");
    if (home && home[0] != '\0')
        return std::string(home) + "/.local/share";
    return {};
}

} // namespace

std::string CCorvaneDoc::AutosaveFolder() const
{
    std::string base = userDataFolder();
    if (base.size() < 2 || m_context.applicationName.empty())
        return {};
    return base + "/" + m_context.applicationName;
}

// A file is there when its set held data at closing: a set without data loses its older file, one with
// data replaces it atomically, so a failed write keeps the file of the previous run. Failures stay
// silent (logged): the autosave is a convenience.
void CCorvaneDoc::AutosaveTraceData()
{
    const std::string folder = AutosaveFolder();
    if (folder.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec))
        return;

    const std::string scanFile = folder + "/$scan$.s2p";
    if (scanDataPresent && correctedScan.validity != 0)
        SaveAutosaveFile(scanFile, correctedScan, -1);
    else
        std::filesystem::remove(scanFile, ec);
    for (int i = 1; i <= int(kStoreCount); ++i) {
        const std::string storeFile = folder + cfmt("/$store%d$.s2p", i);
        if (storesHoldingData & (1u << (i - 1)))
            SaveAutosaveFile(storeFile, stores[size_t(i - 1)], i - 1);
        else
            std::filesystem::remove(storeFile, ec);
    }
}

std::string LoadMetafile(const std::string& name, const std::string& programFolder)
{
    if (name.empty())
        return {};
    if (std::ifstream(name, std::ios::binary).is_open())
        return name;
    if (programFolder.empty())
        return {};
    std::string inFolder = programFolder + name;
    if (std::ifstream(inFolder, std::ios::binary).is_open())
        return inFolder;
    return {};
}

} // namespace corvane
