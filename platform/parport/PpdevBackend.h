#pragma once
// Port registers over the Linux ppdev driver: an address is matched to the /dev/parportN whose base
// address the parport driver reports, its offset selects the data (0), status (1) or control (2)
// register. A port is claimed at its first access and held until release(). Called under the port
// layer's lock; owned by it (or a test).

#include "platform/parport/PortBackend.h"

#include <map>
#include <string>

namespace corvane::parport {

class PpdevBackend : public PortBackend {
public:
    // Folders of the device nodes and of the parport driver's per-port entries (base-addr).
    explicit PpdevBackend(std::string deviceFolder = "/dev", std::string procFolder = "/proc/sys/dev/parport");
    ~PpdevBackend() override;
    PpdevBackend(const PpdevBackend&) = delete;
    PpdevBackend& operator=(const PpdevBackend&) = delete;

    bool open(std::string* error) override;
    void release() override;
    bool write(uint32_t address, uint8_t value) override;
    bool read(uint32_t address, uint8_t* value) override;
    bool probe(const std::string& name) override;

    // The port N whose driver entry gives `base` as its first base address; -1 when none does.
    int portForBase(uint32_t base) const;
    std::string devicePath(int index) const;

    static constexpr int kMaxPorts = 8;

private:
    // The claimed descriptor of the port at `address` and the register offset; -1 when none.
    int claimFor(uint32_t address, int* offset);
    int claim(int index);

    std::string m_deviceFolder;
    std::string m_procFolder;
    std::map<int, int> m_claimed; // port index -> descriptor, -1 after a failed claim
};

} // namespace corvane::parport
