// Endpoint 0 of the emulated FX2: the requests the chip answers itself (standard requests while
// RENUM is 0, SET_ADDRESS always, the RAM access request 0xA0) and the hand-over of all others to
// the firmware through SETUPDAT, SUDAV, EP0BUF, SUDPTR and HSNAK (FX2 TRM chapter 2).

#include "sim/fx2/Fx2ChipImpl.h"

#include <algorithm>
#include <cstring>

namespace corvane::sim {

namespace {

constexpr uint8_t kRequestRam = 0xA0;
constexpr uint64_t kChipRequestTicks = kTicksPerMs / 8; // one 125 us microframe per transfer

enum : uint8_t {
    kGetStatus = 0, kClearFeature = 1, kSetFeature = 3, kSetAddress = 5, kGetDescriptor = 6,
    kGetConfiguration = 8, kSetConfiguration = 9, kGetInterface = 10, kSetInterface = 11,
};

uint16_t setupWord(const uint8_t setup[8], int at) { return uint16_t(setup[at] | (setup[at + 1] << 8)); }

} // namespace

std::vector<uint8_t> Fx2Chip::Impl::chipDescriptor(uint8_t type, uint8_t index) const
{
    // The chip's own descriptors (no EEPROM firmware yet): vendor class, no strings, interface 0
    // with bulk endpoints 1 OUT/IN (64), 2 and 4 OUT, 6 and 8 IN (512 at high speed, 64 at full).
    auto config = [](uint8_t descriptorType, uint16_t bulk) {
        std::vector<uint8_t> d = {9, descriptorType, 60, 0, 1, 1, 0, 0x80, 0x32, 9, 4, 0, 0, 6, 0xFF, 0xFF, 0xFF, 0};
        const uint8_t endpoints[][2] = {{0x01, 0}, {0x81, 0}, {0x02, 1}, {0x04, 1}, {0x86, 1}, {0x88, 1}};
        for (const auto& e : endpoints) {
            const uint16_t size = e[1] ? bulk : 64;
            d.insert(d.end(), {7, 5, e[0], 2, uint8_t(size), uint8_t(size >> 8), 0});
        }
        return d;
    };
    switch (type) {
    case 1:
        if (index != 0)
            return {};
        return {18, 1, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 64, uint8_t(identity.vendor), uint8_t(identity.vendor >> 8),
                uint8_t(identity.product), uint8_t(identity.product >> 8), uint8_t(identity.release),
                uint8_t(identity.release >> 8), 0, 0, 0, 1};
    case 2: return index == 0 ? config(2, 512) : std::vector<uint8_t>{};
    case 6: return {10, 6, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 64, 1, 0};
    case 7: return index == 0 ? config(7, 64) : std::vector<uint8_t>{};
    default: return {}; // no string descriptors: stalled
    }
}

int Fx2Chip::Impl::chipStandardRequest(const uint8_t setup[8], uint8_t* data)
{
    const uint8_t type = setup[0], request = setup[1];
    const uint16_t value = setupWord(setup, 2), index = setupWord(setup, 4), length = setupWord(setup, 6);
    const uint8_t recipient = type & 0x1F;
    auto reply = [&](std::vector<uint8_t> bytes) {
        if (bytes.empty())
            return int(kUsbPipe);
        const size_t n = std::min<size_t>(bytes.size(), length);
        if (n > 0)
            std::memcpy(data, bytes.data(), n);
        return int(n);
    };
    auto bulkNumber = [&]() {
        const int n = index & 0x0F;
        int mps = 0;
        return machine.registers.bulkEndpoint(n, (index & 0x80) != 0, &mps) ? n : -1;
    };
    switch (request) {
    case kGetStatus:
        if (recipient == 2) {
            const int n = bulkNumber();
            if (n < 0 && (index & 0x0F) != 0)
                return kUsbPipe;
            return reply({uint8_t(n > 0 && machine.registers.endpointStalled(n) ? 1 : 0), 0});
        }
        return reply({0, 0});
    case kClearFeature:
    case kSetFeature:
        if (recipient == 2 && value == 0) { // ENDPOINT_HALT
            const int n = bulkNumber();
            if (n < 0)
                return (index & 0x0F) == 0 ? 0 : int(kUsbPipe);
            const uint16_t cs = uint16_t(kEP2CS + (n - 2) / 2);
            const uint8_t v = machine.registers.read(cs);
            machine.registers.write(cs, uint8_t(request == kSetFeature ? (v | 1) : (v & ~1)));
            return 0;
        }
        return recipient == 0 && value == 1 ? 0 : int(kUsbPipe); // DEVICE_REMOTE_WAKEUP
    case kSetAddress:
        machine.registers.write(kFNADDR, uint8_t(value & 0x7F));
        return 0;
    case kGetDescriptor: return reply(chipDescriptor(uint8_t(value >> 8), uint8_t(value)));
    case kGetConfiguration: return reply({configuration});
    case kSetConfiguration:
        if (value > 1)
            return kUsbPipe;
        configuration = uint8_t(value);
        return 0;
    case kGetInterface: return index == 0 ? reply({0}) : int(kUsbPipe);
    case kSetInterface: return index == 0 && value == 0 ? 0 : int(kUsbPipe);
    default: return kUsbPipe;
    }
}

int Fx2Chip::Impl::ramRequest(const uint8_t setup[8], uint8_t* data)
{
    // Request 0xA0: wValue is the first address; the chip moves wLength bytes to or from its RAM
    // and CPUCS, in as many 64-byte packets as that takes. A range past 0xFFFF is refused.
    const uint16_t address = setupWord(setup, 2), length = setupWord(setup, 6);
    if (size_t(address) + length > 0x10000)
        return kUsbPipe;
    for (uint16_t i = 0; i < length; ++i) {
        if (setup[0] & 0x80)
            data[i] = machine.hostRead(uint16_t(address + i));
        else
            machine.hostWrite(uint16_t(address + i), data[i]);
    }
    return length;
}

int Fx2Chip::Impl::control(Lock& lock, const uint8_t setup[8], uint8_t* data, uint64_t until)
{
    const uint8_t kind = setup[0] & 0x60;
    const bool renum = (machine.registers.usbcs() & kUsbcsRENUM) != 0;
    const bool ram = kind == 0x40 && setup[1] == kRequestRam;
    const bool chipStandard = kind == 0 && (!renum || setup[1] == kSetAddress);
    Fx2Registers& regs = machine.registers;
    regs.setup(setup, (setup[0] & 0x80) ? nullptr : data, !(ram || chipStandard));
    if (ram || chipStandard) {
        // The transfer's stages take their bus time first; the chip acts on it at the status stage,
        // so a CPU released through CPUCS starts only after the host has its answer.
        const uint64_t end = std::min(until, machine.cpu.ticks() + kChipRequestTicks);
        if (waitFor(lock, end, [] { return false; }) == Wait::NoDevice)
            return kUsbNoDevice;
        return ram ? ramRequest(setup, data) : chipStandardRequest(setup, data);
    }
    ControlTransfer& c = regs.control();
    const Wait w = waitFor(lock, until, [&] { return c.stalled || (c.dataDone && c.statusDone); });
    int result = kUsbTimeout;
    if (w == Wait::NoDevice)
        result = kUsbNoDevice;
    else if (w == Wait::Done && c.stalled)
        result = kUsbPipe;
    else if (w == Wait::Done && c.in) {
        std::copy(c.data.begin(), c.data.end(), data);
        result = int(c.data.size());
    } else if (w == Wait::Done) {
        result = c.length;
    }
    regs.endControl();
    return result;
}

} // namespace corvane::sim
