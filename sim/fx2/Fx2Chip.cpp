// Fx2Chip: life cycle, virtual time, EEPROM boot, bulk transfers and (re-)enumeration.

#include "sim/fx2/Fx2Chip.h"

#include "platform/base/Cfmt.h"

#include "sim/fx2/Fx2ChipImpl.h"
#include "sim/fx2/IntelHex.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace corvane::sim {

namespace {

// Drives the emulated chip from the host's side. A transfer takes the lock, catches up with
// connection changes, claims its endpoint, then runs the CPU in slices until its condition holds
// or its virtual deadline passes. It is runSlice that advances virtual time, and it gives up the
// lock after running, so link, generation and busy flags may differ afterwards and must be read
// again. The link follows the DISCON bit: once that clears, the chip is enumerated from inside
// whichever host call is running it. Power-on either attaches the chip directly or leaves that to
// a later enumeration.
constexpr uint64_t kForever = ~0ull;
constexpr uint32_t kEnumerationTimeoutMs = 5000; // the host's per-request limit while enumerating
constexpr uint64_t kResetRecoveryTicks = 10 * kTicksPerMs;

// Waits on `cv` until `busy` is free or the chip is unplugged; true when the caller now owns it.
bool acquire(Lock& lock, std::condition_variable& cv, bool& busy, const std::atomic<bool>& unplugged)
{
    // The wait is bounded in real time because unplug() sets the flag before it holds the lock and
    // notifies; a waiter sees it within about 100 ms even without a wake-up.
    while (busy && !unplugged)
        cv.wait_for(lock, std::chrono::milliseconds(100));
    // Tested before claiming, so an unplugged chip never leaves a flag set that nobody would
    // clear.
    if (unplugged)
        return false;
    // The new owner must clear the flag and notify endpointFree when done, or later transfers on
    // this endpoint wait until the chip is unplugged.
    busy = true;
    return true;
}

} // namespace

uint64_t Fx2Chip::Impl::deadline(uint32_t timeoutMs) const
{
    // A time-out of 0 waits without limit (libusb semantics); unplugging still ends the wait.
    return timeoutMs == 0 ? kForever : machine.cpu.ticks() + uint64_t(timeoutMs) * kTicksPerMs;
}

void Fx2Chip::Impl::runSlice(Lock& lock, uint64_t until)
{
    const uint64_t now = machine.cpu.ticks();
    // A slice ends at the nearest of the caller's deadline, 1 ms from now and the scheduled
    // unplug, so the unplug happens at its own time and not at the next slice boundary.
    machine.cpu.run(std::min({until, now + kTicksPerMs, unplugAtTicks}));
    if (machine.cpu.ticks() >= unplugAtTicks) {
        // Disarmed before detaching, so a chip powered on again is not unplugged a second time by
        // the same request.
        unplugAtTicks = kForever;
        detach();
    }
    noticeConnection(lock);
    // Let another host thread (a bulk write while this one waits for a reply) take the chip.
    lock.unlock();
    // Without the gap a long wait for a reply would keep the lock, and the write that causes this
    // reply could not get in.
    std::this_thread::yield();
    lock.lock();
}

void Fx2Chip::Impl::runUntil(Lock& lock, uint64_t until)
{
    while (machine.cpu.ticks() < until && !unplugged)
        runSlice(lock, until);
}

Fx2Chip::Impl::Wait Fx2Chip::Impl::waitFor(Lock& lock, uint64_t until, const std::function<bool()>& done)
{
    for (;;) {
        // The order of the tests matters: a lost device beats a finished condition, and a finished
        // condition beats the deadline. A condition that already holds costs no virtual time, and
        // one met exactly at the deadline still counts as done.
        if (!usable())
            return Wait::NoDevice;
        if (done())
            return Wait::Done;
        if (machine.cpu.ticks() >= until)
            return Wait::Timeout;
        runSlice(lock, until);
    }
}

void Fx2Chip::Impl::noticeConnection(Lock& lock)
{
    if (unplugged)
        return;
    if (machine.registers.usbcs() & kUsbcsDISCON) {
        // Acts on the change only, so waiters are not woken again in every slice the chip stays
        // disconnected.
        if (link != Link::Detached) {
            link = Link::Detached;
            endpointFree.notify_all();
        }
        return;
    }
    // Only a detached link can start connecting. After a failed enumeration the firmware therefore
    // has to set DISCON and clear it again before another attempt is made.
    if (link == Link::Detached)
        link = Link::Connecting;
    // The enumerating flag stops recursion, since enumerate() runs slices that come back here. If
    // endpoint 0 is still owned by a transfer, the link stays Connecting and a later call tries
    // again.
    if (link == Link::Connecting && !enumerating && !ep0Busy)
        enumerate(lock);
}

void Fx2Chip::Impl::enumerate(Lock& lock)
{
    // What a host does after a connect: bus reset, then the device and configuration descriptors
    // and SET_CONFIGURATION 1, each answered by the chip (RENUM 0) or by the firmware (RENUM 1).
    enumerating = true;
    // Claimed without acquire(), as the caller has just seen it free under the same lock. It keeps
    // host control transfers out until the sequence ends.
    ep0Busy = true;
    machine.registers.busReset();
    runUntil(lock, machine.cpu.ticks() + kResetRecoveryTicks);
    auto request = [&](uint8_t type, uint8_t req, uint16_t value, uint16_t length, uint8_t* data) {
        // The enumerating flag makes usable() true while the link is still Connecting; without it
        // each request would fail with kUsbNoDevice.
        if (!usable())
            return int(kUsbNoDevice);
        const uint8_t setup[8] = {type, req, uint8_t(value), uint8_t(value >> 8), 0, 0, uint8_t(length), uint8_t(length >> 8)};
        return control(lock, setup, data, deadline(kEnumerationTimeoutMs));
    };
    uint8_t device[18] = {};
    uint8_t config[9] = {};
    std::vector<uint8_t> full;
    bool ok = request(0x80, 6, 0x0100, 18, device) == 18 && device[1] == 1;
    ok = ok && request(0x00, 5, 1, 0, nullptr) == 0;
    ok = ok && request(0x80, 6, 0x0200, 9, config) == 9;
    if (ok) {
        const uint16_t total = uint16_t(config[2] | (config[3] << 8));
        // At least the 9 header bytes are requested even if the descriptor claims fewer. The
        // chip's own configuration gives 60, 0 and so a 60-byte request.
        full.resize(std::max<uint16_t>(total, 9));
        ok = request(0x80, 6, 0x0200, uint16_t(full.size()), full.data()) >= 9;
    }
    // Selects the value the descriptor itself carries at offset 5, so firmware may number its
    // configuration other than 1.
    ok = ok && request(0x00, 9, config[5], 0, nullptr) == 0;
    enumerating = false;
    ep0Busy = false;
    endpointFree.notify_all();
    if (link != Link::Connecting)
        return; // disconnected or unplugged meanwhile
    if (!ok) {
        link = Link::Failed;
        return;
    }
    // Little-endian fields of the device descriptor: bytes B4 04 give vendor 0x04B4.
    identity.vendor = uint16_t(device[8] | (device[9] << 8));
    identity.product = uint16_t(device[10] | (device[11] << 8));
    identity.release = uint16_t(device[12] | (device[13] << 8));
    link = Link::Attached;
    // Counted only after full success, which is what waitEnumerated() looks for and what makes
    // older host handles stale.
    ++generation;
}

void Fx2Chip::Impl::powerOn()
{
    machine.powerOnReset();
    machine.eeprom.setContents(eepromImage);
    instructionBase = machine.cpu.instructions();
    configuration = 0;
    unplugged = false;
    identity = bootIdentity;
    // Set before the EEPROM is read because a code load replaces it with Detached or Connecting.
    // The generation then rises in enumerate() and not here, so one connection is not counted
    // twice.
    link = Link::Attached;
    bootFromEeprom();
    if (link == Link::Attached)
        ++generation;
    endpointFree.notify_all();
}

void Fx2Chip::Impl::bootFromEeprom()
{
    // FX2 TRM 3.4-3.5: byte 0 0xC0 gives the identity (VID, PID, DID little-endian at 1-6);
    // 0xC2 also loads records {length (10 bits, bit 15 = last), address, data}, big-endian, into
    // RAM; the last record normally writes CPUCS = 0 and starts the CPU with RENUM already set.
    const std::vector<uint8_t>& e = machine.eeprom.contents();
    // Without a usable header the link stays Attached and the chip keeps its boot identity.
    if (e.size() < 8 || (e[0] != 0xC0 && e[0] != 0xC2))
        return;
    identity = {uint16_t(e[1] | (e[2] << 8)), uint16_t(e[3] | (e[4] << 8)), uint16_t(e[5] | (e[6] << 8))};
    if (e[0] != 0xC2)
        return;
    size_t at = 8;
    bool last = false;
    while (!last && at + 4 <= e.size()) {
        // The length takes two bits from the first byte: 81 10 is a last record of 0x110 = 272
        // bytes, and 80 01 E6 00 00 is a last record writing one 0 to 0xE600.
        const size_t length = size_t((e[at] & 0x03) << 8) | e[at + 1];
        last = (e[at] & 0x80) != 0;
        const uint16_t address = uint16_t((e[at + 2] << 8) | e[at + 3]);
        at += 4;
        if (at + length > e.size())
            break; // a record cut off by the end of the EEPROM: the load stops there
        for (size_t i = 0; i < length; ++i)
            machine.hostWrite(uint16_t(address + i), e[at + i]);
        at += length;
    }
    // Bit 6 of byte 7 starts the chip disconnected, and the link waits for the firmware to clear
    // DISCON. Otherwise the link is Connecting at once and the next noticeConnection() enumerates
    // it.
    machine.registers.setUsbcsBits(kUsbcsRENUM | ((e[7] & 0x40) ? kUsbcsDISCON : 0), 0);
    link = (e[7] & 0x40) ? Link::Detached : Link::Connecting;
}

int Fx2Chip::Impl::bulkOut(Lock& lock, int number, const uint8_t* data, int length, uint64_t until)
{
    int maxPacket = 512;
    if (!machine.registers.bulkEndpoint(number, false, &maxPacket))
        return kUsbIo;
    int sent = 0;
    // Runs at least once, so a length of 0 sends one empty packet. No empty packet is added after
    // an exact multiple: 1024 bytes at 512 per packet are two packets.
    do {
        Wait w = waitFor(lock, until, [&] {
            return machine.registers.endpointStalled(number) || machine.registers.outBuffersFree(number) > 0;
        });
        if (w == Wait::NoDevice)
            return kUsbNoDevice;
        // Packets already handed over stay with the chip; the caller gets the error and not the
        // partial count.
        if (w == Wait::Timeout)
            return kUsbTimeout;
        if (machine.registers.endpointStalled(number))
            return kUsbPipe;
        const int n = std::min(maxPacket, length - sent);
        machine.registers.hostOutPacket(number, data + sent, n);
        sent += n;
    } while (sent < length);
    return sent;
}

int Fx2Chip::Impl::bulkIn(Lock& lock, int number, uint8_t* data, int length, uint64_t until)
{
    int maxPacket = 512;
    if (!machine.registers.bulkEndpoint(number, true, &maxPacket))
        return kUsbIo;
    int received = 0;
    for (;;) {
        Wait w = waitFor(lock, until, [&] {
            return machine.registers.endpointStalled(number) || machine.registers.inPacketReady(number);
        });
        if (w == Wait::NoDevice)
            return kUsbNoDevice;
        if (w == Wait::Timeout)
            return kUsbTimeout;
        if (machine.registers.endpointStalled(number))
            return kUsbPipe;
        std::vector<uint8_t> packet = machine.registers.takeInPacket(number);
        const int room = length - received;
        // Copies no more than the remaining room, so the caller's buffer is never overrun even
        // when the result is an overflow.
        std::copy_n(packet.begin(), std::min<size_t>(packet.size(), size_t(room)), data + received);
        if (int(packet.size()) > room)
            return kUsbOverflow; // the packet did not fit the caller's buffer
        received += int(packet.size());
        // A short packet or a full buffer ends the transfer. With room for 1024 and 512-byte
        // packets, 512 then 100 returns 612.
        if (int(packet.size()) < maxPacket || received == length)
            return received;
    }
}

Fx2Chip::Fx2Chip(UsbIdentity bootIdentity) : m_impl(std::make_unique<Impl>(bootIdentity)) { m_impl->powerOn(); }

Fx2Chip::~Fx2Chip() = default;

// The pointer is stored without ownership, so the device must outlive its use here or be replaced
// first.
void Fx2Chip::setPinDevice(PinDevice* device)
{
    Lock lock(m_impl->mutex);
    m_impl->pins = device;
    m_impl->machine.cpu.setPinDevice(device);
    m_impl->machine.cpu.announcePorts();
}

uint64_t Fx2Chip::virtualTimeNs() const
{
    Lock lock(m_impl->mutex);
    // 48 ticks make 1000 ns. The division rounds down, so one tick reads as 20 ns.
    return m_impl->machine.cpu.ticks() * 125 / 6;
}

void Fx2Chip::run(uint64_t ns)
{
    Lock lock(m_impl->mutex);
    // The inverse conversion also rounds down: 1000 ns is 48 ticks, while 20 ns is 0 and runs
    // nothing.
    m_impl->runUntil(lock, m_impl->machine.cpu.ticks() + ns * 6 / 125);
}

void Fx2Chip::setEeprom(std::vector<uint8_t> bytes)
{
    Lock lock(m_impl->mutex);
    // Copied before the move below empties the argument. The boot itself waits for powerOn().
    m_impl->eepromImage = bytes;
    m_impl->machine.eeprom.setContents(std::move(bytes));
}

std::vector<uint8_t> Fx2Chip::eeprom() const
{
    Lock lock(m_impl->mutex);
    return m_impl->machine.eeprom.contents();
}

void Fx2Chip::powerOn()
{
    Lock lock(m_impl->mutex);
    // Impl::powerOn() reloads the EEPROM from this image, so the present contents are saved first;
    // otherwise changes made since setEeprom() would be lost.
    m_impl->eepromImage = m_impl->machine.eeprom.contents();
    m_impl->powerOn();
}

bool Fx2Chip::loadIntelHex(std::string_view hex, std::string* error)
{
    std::vector<HexChunk> chunks;
    if (!parseIntelHex(hex, chunks, error))
        return false;
    for (const HexChunk& c : chunks) {
        for (size_t i = 0; i < c.data.size(); ++i) {
            const uint16_t address = uint16_t(c.address + i);
            // Every address is checked before the first write, so a rejected file leaves RAM as it
            // was. CPUCS is refused because writing it could change the CPU's reset state in the
            // middle of a load.
            if (!Fx2Machine::hostReachable(address) || address == kCPUCS) {
                if (error)
                    *error = "Intel HEX record outside the chip's RAM";
                return false;
            }
        }
    }
    Lock lock(m_impl->mutex);
    for (const HexChunk& c : chunks)
        for (size_t i = 0; i < c.data.size(); ++i)
            m_impl->machine.hostWrite(uint16_t(c.address + i), c.data[i]);
    return true;
}

void Fx2Chip::writeRam(uint16_t address, const uint8_t* data, size_t length)
{
    Lock lock(m_impl->mutex);
    // Stops at the end of the address space instead of wrapping: 4 bytes at 0xFFFE write two.
    // readRam() fills the same excess with zeros.
    for (size_t i = 0; i < length && address + i < 0x10000; ++i)
        m_impl->machine.hostWrite(uint16_t(address + i), data[i]);
}

void Fx2Chip::readRam(uint16_t address, uint8_t* data, size_t length) const
{
    Lock lock(m_impl->mutex);
    for (size_t i = 0; i < length; ++i)
        data[i] = address + i < 0x10000 ? m_impl->machine.hostRead(uint16_t(address + i)) : 0;
}

void Fx2Chip::holdCpu(bool hold)
{
    Lock lock(m_impl->mutex);
    m_impl->machine.setHold(hold);
}

bool Fx2Chip::cpuHeld() const
{
    Lock lock(m_impl->mutex);
    return m_impl->machine.cpu.held();
}

bool Fx2Chip::attached() const
{
    Lock lock(m_impl->mutex);
    return !m_impl->unplugged && m_impl->link == Impl::Link::Attached;
}

uint32_t Fx2Chip::generation() const
{
    Lock lock(m_impl->mutex);
    return m_impl->generation;
}

UsbIdentity Fx2Chip::identity() const
{
    Lock lock(m_impl->mutex);
    return m_impl->identity;
}

bool Fx2Chip::waitEnumerated(uint32_t newerThan, uint32_t timeoutMs)
{
    Lock lock(m_impl->mutex);
    Impl& d = *m_impl;
    const uint64_t until = d.deadline(timeoutMs);
    for (;;) {
        if (d.unplugged)
            return false;
        // Called before the deadline test so that a connection already pending is enumerated
        // first. Pass the generation read before the firmware was started; a chip still attached
        // under that number does not satisfy the wait.
        d.noticeConnection(lock);
        if (d.link == Impl::Link::Attached && d.generation > newerThan)
            return true;
        if (d.machine.cpu.ticks() >= until)
            return false;
        d.runSlice(lock, until);
    }
}

int Fx2Chip::control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                     uint16_t length, uint32_t timeoutMs)
{
    if (length > 0 && !data)
        return kUsbInvalidParam;
    Lock lock(m_impl->mutex);
    Impl& d = *m_impl;
    d.noticeConnection(lock);
    if (!d.usable() || !acquire(lock, d.endpointFree, d.ep0Busy, d.unplugged))
        return kUsbNoDevice;
    const uint8_t setup[8] = {requestType, request, uint8_t(value), uint8_t(value >> 8), uint8_t(index),
                              uint8_t(index >> 8), uint8_t(length), uint8_t(length >> 8)};
    // Checked again because acquire() may have released the lock while waiting, and the chip may
    // have disconnected meanwhile. The deadline starts here, so queueing for the endpoint is not
    // charged to the time-out.
    const int result = d.usable() ? d.control(lock, setup, data, d.deadline(timeoutMs)) : int(kUsbNoDevice);
    d.ep0Busy = false;
    d.endpointFree.notify_all();
    return result;
}

int Fx2Chip::bulkOut(uint8_t endpoint, const uint8_t* data, int length, uint32_t timeoutMs)
{
    if ((endpoint & 0x80) || length < 0 || (length > 0 && !data))
        return kUsbInvalidParam;
    Lock lock(m_impl->mutex);
    Impl& d = *m_impl;
    d.noticeConnection(lock);
    // Indexed by endpoint number without the direction bit, so IN and OUT transfers on the same
    // number take turns.
    bool& busy = d.bulkBusy[endpoint & 0x0F];
    if (!d.usable() || !acquire(lock, d.endpointFree, busy, d.unplugged))
        return kUsbNoDevice;
    const int result = d.bulkOut(lock, endpoint & 0x0F, data, length, d.deadline(timeoutMs));
    // A failed write logs all the bytes offered, including any that were not sent.
    d.logTransfer(result >= 0 ? "OUT" : "OUT failed", data, length);
    busy = false;
    d.endpointFree.notify_all();
    return result;
}

int Fx2Chip::bulkIn(uint8_t endpoint, uint8_t* data, int length, uint32_t timeoutMs)
{
    if (!(endpoint & 0x80) || length < 0 || (length > 0 && !data))
        return kUsbInvalidParam;
    Lock lock(m_impl->mutex);
    Impl& d = *m_impl;
    d.noticeConnection(lock);
    bool& busy = d.bulkBusy[endpoint & 0x0F];
    if (!d.usable() || !acquire(lock, d.endpointFree, busy, d.unplugged))
        return kUsbNoDevice;
    const int result = d.bulkIn(lock, endpoint & 0x0F, data, length, d.deadline(timeoutMs));
    // The result is negative on failure, so a failed read is logged without bytes, even if some
    // had arrived.
    d.logTransfer(result >= 0 ? "IN" : "IN failed", data, result > 0 ? result : 0);
    busy = false;
    d.endpointFree.notify_all();
    return result;
}

void Fx2Chip::Impl::logTransfer(const char* direction, const uint8_t* data, int length)
{
    constexpr size_t kPacketLogLimit = 4096;
    std::string line = direction;
    for (int i = 0; i < length; ++i)
        line += cfmt(" %02X", data[i]);
    // Drops the oldest entry before adding one, which keeps the log at 4096 lines at most.
    if (packetLog.size() >= kPacketLogLimit)
        packetLog.erase(packetLog.begin());
    packetLog.push_back(std::move(line));
}

std::vector<std::string> Fx2Chip::packetLog() const
{
    Lock lock(m_impl->mutex);
    return m_impl->packetLog;
}

void Fx2Chip::clearPacketLog()
{
    Lock lock(m_impl->mutex);
    m_impl->packetLog.clear();
}

void Fx2Chip::Impl::detach()
{
    unplugged = true; // seen by a transfer running on another thread at its next slice
    link = Link::Detached;
    endpointFree.notify_all();
}

void Fx2Chip::unplug()
{
    // Set before taking the lock, so that a transfer now running stops at its next check and this
    // thread need not win the lock first.
    m_impl->unplugged = true;
    Lock lock(m_impl->mutex);
    m_impl->detach();
}

void Fx2Chip::unplugAt(uint64_t virtualTimeNs)
{
    Lock lock(m_impl->mutex);
    // Only runSlice() tests this, so a time already past takes effect at the next slice and not in
    // this call.
    m_impl->unplugAtTicks = virtualTimeNs * 6 / 125;
}

bool Fx2Chip::endpoint0Stalled() const
{
    Lock lock(m_impl->mutex);
    return m_impl->machine.registers.endpoint0Stalled();
}

uint64_t Fx2Chip::instructionCount() const
{
    Lock lock(m_impl->mutex);
    // Relative to the count noted at the last power-on.
    return m_impl->machine.cpu.instructions() - m_impl->instructionBase;
}

} // namespace corvane::sim
