/*
 * Reads and writes printer-port registers through ioctl calls on parport device nodes. Each access
 * turns an I/O address into a port index and a register offset by comparing it with the bases in
 * the driver's per-port entries, then fetches the port's descriptor from a map that reads and
 * writes share. Descriptors enter the map at first use and leave it in release(), which the
 * destructor also runs. open() and probe() leave the map alone, so neither of them holds a port.
 */
#include "platform/parport/PpdevBackend.h"

#include "platform/base/Cfmt.h"
#include "platform/base/Log.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace corvane::parport {

namespace {

// Register offsets from a port's base address (the PC printer-port layout).
constexpr int kDataRegister = 0;
constexpr int kStatusRegister = 1;
constexpr int kControlRegister = 2;

} // namespace

PpdevBackend::PpdevBackend(std::string deviceFolder, std::string procFolder)
    : m_deviceFolder(std::move(deviceFolder)), m_procFolder(std::move(procFolder))
{
}

PpdevBackend::~PpdevBackend() { release(); }

std::string PpdevBackend::devicePath(int index) const { return cfmt("%s/parport%d", m_deviceFolder.c_str(), index); }

bool PpdevBackend::open(std::string* error)
{
    // One existing node is enough. stat() needs no access rights to the node itself, so success
    // here doesn't promise that a later claim works.
    for (int n = 0; n < kMaxPorts; ++n) {
        struct stat st {};
        if (::stat(devicePath(n).c_str(), &st) == 0)
            return true;
    }
    if (error)
        *error = cfmt("no parallel port device %s/parport0..%d (is the ppdev module loaded?)", m_deviceFolder.c_str(),
                      kMaxPorts - 1);
    return false;
}

void PpdevBackend::release()
{
    // Entries of -1 mark failed claims and have nothing to close. Clearing the map drops them too,
    // so the next access after a release tries those ports again.
    for (auto& [index, fd] : m_claimed) {
        if (fd < 0)
            continue;
        ::ioctl(fd, PPRELEASE);
        ::close(fd);
    }
    m_claimed.clear();
}

int PpdevBackend::portForBase(uint32_t base) const
{
    for (int n = 0; n < kMaxPorts; ++n) {
        // "base-addr" holds the port's I/O base and its ECP base: "888\t1912".
        std::ifstream file(cfmt("%s/parport%d/base-addr", m_procFolder.c_str(), n));
        // Extraction is decimal and stops at the tab, so only the first number is compared:
        // "888\t1912" matches base 0x378 and not 1912. A missing entry fails the extraction and
        // the search moves on.
        unsigned long value = 0;
        if (file >> value && value == base)
            return n;
    }
    return -1;
}

int PpdevBackend::claim(int index)
{
    // A remembered failure is returned like a success, so a port that couldn't be claimed is
    // neither reopened nor logged again on each access.
    auto it = m_claimed.find(index);
    if (it != m_claimed.end())
        return it->second;
    const std::string path = devicePath(index);
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        logMessage("parport", "cannot open %s: %s", path.c_str(), std::strerror(errno));
    } else {
        // ppdev moves data only for a claimed port; the data lines are driven (forward direction).
        int forward = 0;
        if (::ioctl(fd, PPCLAIM) != 0) {
            logMessage("parport", "cannot claim %s: %s", path.c_str(), std::strerror(errno));
            ::close(fd);
            fd = -1;
        } else if (::ioctl(fd, PPDATADIR, &forward) != 0) {
            logMessage("parport", "cannot drive the data lines of %s: %s", path.c_str(), std::strerror(errno));
            ::ioctl(fd, PPRELEASE);
            ::close(fd);
            fd = -1;
        }
    }
    m_claimed[index] = fd;
    return fd;
}

int PpdevBackend::claimFor(uint32_t address, int* offset)
{
    // Tries the address as data, then status, then control register. With a port at 0x378, address
    // 0x37A misses as base 0x37A and 0x379 and matches at offset 2.
    for (int o = kDataRegister; o <= kControlRegister; ++o) {
        // Keeps the unsigned subtraction from wrapping for addresses 0 and 1.
        if (address < uint32_t(o))
            break;
        const int index = portForBase(address - uint32_t(o));
        if (index >= 0) {
            *offset = o;
            return claim(index);
        }
    }
    return -1;
}

bool PpdevBackend::write(uint32_t address, uint8_t value)
{
    int offset = 0;
    const int fd = claimFor(address, &offset);
    if (fd < 0)
        return false;
    unsigned char byte = value;
    if (offset == kDataRegister)
        return ::ioctl(fd, PPWDATA, &byte) == 0;
    if (offset == kControlRegister)
        return ::ioctl(fd, PPWCONTROL, &byte) == 0;
    return false; // the status register is read-only
}

bool PpdevBackend::read(uint32_t address, uint8_t* value)
{
    *value = 0xFF;
    int offset = 0;
    const int fd = claimFor(address, &offset);
    if (fd < 0)
        return false;
    unsigned char byte = 0xFF;
    const unsigned long request = offset == kDataRegister ? PPRDATA : offset == kStatusRegister ? PPRSTATUS : PPRCONTROL;
    if (::ioctl(fd, request, &byte) != 0)
        return false;
    *value = byte;
    return true;
}

bool PpdevBackend::probe(const std::string& name)
{
    const int index = PortIndexForName(name);
    if (index < 0)
        return false;
    // Opening for read and write tests the access rights as well as the presence of the node,
    // without claiming the port.
    const int fd = ::open(devicePath(index).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

} // namespace corvane::parport
