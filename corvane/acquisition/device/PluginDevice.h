#pragma once
// The hardware facade's plug-in route: the plug-in library, loaded by its configured name at the
// first plug-in operation, and the handle its CustomVNAhwInit returned. Each entry point is looked up
// by name at every call. Owned by CDevice; the facade's threads call it, never at once.

#include "corvane/acquisition/device/CustomVnaPlugin.h"
#include "corvane/acquisition/device/DeviceBackend.h"
#include "corvane/acquisition/device/UsbPackets.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace corvane {

class PluginDevice : public DeviceBackend {
public:
    PluginDevice(std::string libraryName, int initialInstance);
    ~PluginDevice() override;
    PluginDevice(const PluginDevice&) = delete;
    PluginDevice& operator=(const PluginDevice&) = delete;

    // Loads the library once (later calls answer from the first attempt) and creates the plug-in
    // handle; true when the library and a nonzero handle exist.
    bool Load();
    // CheckVNAHardware's answer when the library was loaded; loads it first.
    bool Present() override;
    bool Loaded() const { return m_module != nullptr; }

    // Each returns the value the contract gives for a missing library, handle or entry point.
    int CheckHardware() override;
    int Command(const PointCommand& point) override;
    int Sweep(const SweepCommand& sweep) override;
    int Read(uint32_t* status, uint32_t* count, std::span<uint32_t> readings) override;
    int RawRead(uint32_t* portA, uint32_t* portB) override;
    int GetInformation(int type, int size, int count, DdsInformation* info) override;
    int SetSwitchLines(int lines) override;
    int SetAttenuatorLines(int lines) override;
    int SetPortABLines(int portA, int portB) override;
    int Reset() override;
    int PowerDown() override;
    uint32_t CheckReady(int instance) override;
    int Rescan(int instance) override;
    int GetCodeVersions(uint32_t* id, uint32_t* major, uint32_t* minor) override;
    // The contract has no such command: nothing is sent and it succeeds.
    int SendA5Command() override { return 0; }
    bool Describe(std::string* name, std::string* serial) override;

    // Where a configured name is looked for, in order: a ".dll" name as "lib<name>.so" beside the
    // configured path, then by that file name on the library path; any other name as given.
    static std::vector<std::string> CandidatePaths(const std::string& name);

private:
    template <class Fn> Fn entry(const char* name);

    std::string m_libraryName;
    int m_initialInstance;
    bool m_loadTried = false;
    bool m_present = false;
    void* m_module = nullptr;
    CustomVnaHandle m_handle = nullptr;
};

} // namespace corvane
