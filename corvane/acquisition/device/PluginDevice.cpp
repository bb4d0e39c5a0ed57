/*
 * Forwards device operations to a shared library, which is loaded on first use. Each operation
 * asks entry() for its function; that triggers Load() and looks the symbol up, and a null result
 * leads to a fixed fallback value instead of a call. Load() does its work once, creates the handle
 * through CustomVNAhwInit and records whether hardware answered, so a failed first attempt is
 * final for the object. The destructor gives the handle back before it unloads the library.
 */
#include "corvane/acquisition/device/PluginDevice.h"

#include "corvane/res/StringTable.h"
#include "platform/base/Log.h"

#include <algorithm>
#include <cctype>
#include <dlfcn.h>
#include <string_view>

namespace corvane {

namespace {

constexpr int kTextPluginName = 1428;

bool endsWithDll(const std::string& name)
{
    if (name.size() < 4)
        return false;
    std::string suffix = name.substr(name.size() - 4);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return suffix == ".dll";
}

} // namespace

PluginDevice::PluginDevice(std::string libraryName, int initialInstance)
    : m_libraryName(std::move(libraryName)), m_initialInstance(initialInstance)
{
}

PluginDevice::~PluginDevice()
{
    // An object that never loaded a library stops here, so destruction doesn't trigger a load
    // through entry(). Otherwise the handle is freed before dlclose, while the library's code is
    // still mapped.
    if (!m_module)
        return;
    if (m_handle)
        if (auto hwFree = entry<CustomVNAhwFreeFn>("CustomVNAhwFree"))
            hwFree(m_handle);
    dlclose(m_module);
}

std::vector<std::string> PluginDevice::CandidatePaths(const std::string& name)
{
    if (name.empty())
        return {};
    if (!endsWithDll(name))
        return {name};
    // "/opt/vna/Foo.dll" gives "/opt/vna/libFoo.so" and then "libFoo.so"; plain "Foo.dll" gives
    // just "libFoo.so". dlopen searches the library path only for a name without a slash, hence
    // the second form.
    const size_t slash = name.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
    const std::string stem = name.substr(folder.size(), name.size() - folder.size() - 4);
    const std::string file = "lib" + stem + ".so";
    if (folder.empty())
        return {file};
    return {folder + file, file};
}

bool PluginDevice::Load()
{
    if (m_loadTried)
        return m_module && m_handle;
    // Set before any other step because entry() calls Load() again from inside this function; the
    // nested call then returns at once instead of recursing.
    m_loadTried = true;
    for (const std::string& path : CandidatePaths(m_libraryName)) {
        // RTLD_NOW makes unresolved symbols fail here and not in the middle of a later call;
        // RTLD_LOCAL keeps the library's symbols from resolving references in libraries loaded
        // after it.
        m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_module)
            break;
    }
    if (!m_module) {
        logMessage("plugin", "cannot load \"%s\"", m_libraryName.c_str());
        return false;
    }
    if (auto hwInit = entry<CustomVNAhwInitFn>("CustomVNAhwInit"))
        m_handle = hwInit(m_initialInstance);
    // Needs m_handle to be set already, since CheckHardware() goes through entry(), which refuses
    // a null handle.
    m_present = m_handle && CheckHardware() != 0;
    // With a null handle the library still stays open, so Loaded() can be true while Load()
    // returns false.
    return m_handle != nullptr;
}

bool PluginDevice::Present()
{
    // The answer was stored by the first load; CheckHardware() asks the library again.
    Load();
    return m_present;
}

// Loads the library at the first plug-in operation. Null unless the library is loaded and the
// handle nonzero, so every caller's "missing" path also covers a plug-in that has no hardware.
template <class Fn> Fn PluginDevice::entry(const char* name)
{
    Load();
    if (!m_module)
        return nullptr;
    // CustomVNAhwInit is let through because it is the call that creates the handle.
    if (!m_handle && std::string_view(name) != "CustomVNAhwInit")
        return nullptr;
    // The cast can't verify a signature, so Fn must be the type that belongs to the name. A symbol
    // the library lacks comes back null.
    return reinterpret_cast<Fn>(dlsym(m_module, name));
}

int PluginDevice::CheckHardware()
{
    auto fn = entry<CheckVNAHardwareFn>("CheckVNAHardware");
    // 0 means no hardware here, whereas Command() and Read() use 1 when the function is missing.
    return fn ? fn(m_handle) : 0;
}

int PluginDevice::Command(const PointCommand& p)
{
    auto fn = entry<CustomVNACommandFn>("CustomVNACommand");
    return fn ? fn(m_handle, p.clockHz, p.rfHz, p.loHz, p.phase1, p.phase2, p.settleUs, p.countByte, p.modeByte,
                   p.pause, p.overlap, p.noDdsUpdate)
              : 1;
}

int PluginDevice::Sweep(const SweepCommand& s)
{
    auto fn = entry<CustomVNASweepFn>("CustomVNASweep");
    // The arrays go out interleaved: frequencies 0 and 1, phases 0 and 1, then entries 2 and 3 of
    // each.
    return fn ? fn(m_handle, s.clockHz, s.frequenciesHz[0], s.frequenciesHz[1], s.phases[0], s.phases[1],
                   s.frequenciesHz[2], s.frequenciesHz[3], s.phases[2], s.phases[3], int(s.points), s.settle1Us,
                   s.settle2Us, s.flagA, s.flagB)
              : 1;
}

// The plug-in fills a buffer of the contract's size; a count beyond it (or beyond the caller's
// buffer) is refused as a failed read, never copied.
int PluginDevice::Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings)
{
    auto fn = entry<CustomVNAReadFn>("CustomVNARead");
    if (!fn)
        return 1;
    uint32_t buffer[CUSTOM_VNA_MAX_READINGS] = {};
    // Starts at 0 so that a plug-in that leaves it alone yields no readings.
    uint32_t n = 0;
    const int result = fn(m_handle, status, &n, buffer);
    if (n > CUSTOM_VNA_MAX_READINGS || n > readings.size()) {
        logMessage("plugin", "CustomVNARead returned %u readings", unsigned(n));
        *count = 0;
        return 1;
    }
    std::copy_n(buffer, n, readings.begin());
    *count = n;
    return result;
}

int PluginDevice::RawRead(uint32_t* portA, uint32_t* portB)
{
    auto fn = entry<CustomVNARawReadFn>("CustomVNARawRead");
    return fn ? fn(m_handle, portA, portB) : 1;
}

int PluginDevice::GetInformation(int type, int size, int count, DdsInformation* info)
{
    auto fn = entry<CustomVNAGetInformationFn>("CustomVNAGetInformation");
    if (!fn)
        return 1;
    DdsInformation scratch = *info;
    // The library writes into a copy, and a size larger than that buffer is cut to it. The copy
    // goes back to the caller whatever the result.
    const int result = fn(m_handle, type, std::min<int>(size, int(scratch.bytes.size())), count, scratch.bytes.data());
    *info = scratch;
    return result;
}

int PluginDevice::SetSwitchLines(int lines)
{
    if (auto fn = entry<SetCustomVNASwitchLinesFn>("SetCustomVNASwitchLines"))
        fn(m_handle, lines);
    return 1;
}

int PluginDevice::SetAttenuatorLines(int lines)
{
    auto fn = entry<SetCustomVNAAttenuatorLinesFn>("SetCustomVNAAttenuatorLines");
    return fn ? fn(m_handle, lines) : 1;
}

int PluginDevice::SetPortABLines(int portA, int portB)
{
    auto fn = entry<SetCustomVNAPortABLinesFn>("SetCustomVNAPortABLines");
    return fn ? fn(m_handle, portA, portB) : 1;
}

int PluginDevice::Reset()
{
    auto fn = entry<ResetCustomVNAFn>("ResetCustomVNA");
    return fn ? fn(m_handle) : 1;
}

int PluginDevice::PowerDown()
{
    auto fn = entry<PowerDownCustomVNAFn>("PowerDownCustomVNA");
    return fn ? fn(m_handle) : 0;
}

uint32_t PluginDevice::CheckReady(int instance)
{
    auto fn = entry<CheckCustomVNAReadyFn>("CheckCustomVNAReady");
    return fn ? uint32_t(fn(m_handle, instance)) : 0;
}

int PluginDevice::Rescan(int instance)
{
    auto fn = entry<RescanForCustomVNAFn>("RescanForCustomVNA");
    return fn ? fn(m_handle, instance) : 0;
}

int PluginDevice::GetCodeVersions(uint32_t* id, uint32_t* major, uint32_t* minor)
{
    auto fn = entry<GetCustomVNACodeVersionsFn>("GetCustomVNACodeVersions");
    return fn ? fn(m_handle, id, major, minor) : 0;
}

bool PluginDevice::Describe(std::string* name, std::string*)
{
    *name = LoadText(kTextPluginName);
    return true;
}

} // namespace corvane
