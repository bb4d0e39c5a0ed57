#pragma once
// An emulated FX2 (EZ-USB) chip: the 8051 core with FX2 timing, the FX2 register file and USB
// engine, its boot EEPROM, and a host-side USB device interface. Thread-safe: every host call takes
// the chip's lock and runs the emulated CPU in virtual time until the transfer completes or its
// time-out (virtual milliseconds) expires. Owned by whoever plugs it in (sim/board's bus).

#include "sim/fx2/PinDevice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::sim {

// Transfer results, libusb-compatible values.
enum UsbResult : int {
    kUsbIo = -1,
    kUsbInvalidParam = -2,
    kUsbNoDevice = -4,
    kUsbTimeout = -7,
    kUsbOverflow = -8,
    kUsbPipe = -9, // stall
};

struct UsbIdentity {
    uint16_t vendor = 0x04B4;
    uint16_t product = 0x8613;
    uint16_t release = 0xA001;
};

class Fx2Chip {
public:
    // A chip with no EEPROM contents enumerates with `bootIdentity` while its CPU is held in reset.
    explicit Fx2Chip(UsbIdentity bootIdentity = {});
    ~Fx2Chip();
    Fx2Chip(const Fx2Chip&) = delete;
    Fx2Chip& operator=(const Fx2Chip&) = delete;

    // --- circuit side ---
    void setPinDevice(PinDevice* device);
    uint64_t virtualTimeNs() const;
    // Runs the CPU for `ns` of virtual time (tests; models that need time to pass).
    void run(uint64_t ns);

    // --- boot and direct loading (as the chip's loader would) ---
    // Serial boot EEPROM contents; read at powerOn() (0xC0 identity load, 0xC2 code load).
    void setEeprom(std::vector<uint8_t> bytes);
    std::vector<uint8_t> eeprom() const;
    // Power-on reset: RAM cleared, CPU held, EEPROM boot applied, device attached.
    void powerOn();
    // Loads Intel HEX records into code/data RAM; false with a message on a malformed record.
    bool loadIntelHex(std::string_view hex, std::string* error = nullptr);
    void writeRam(uint16_t address, const uint8_t* data, size_t length);
    void readRam(uint16_t address, uint8_t* data, size_t length) const;
    // CPUCS reset bit (the same as the host writing 0xE600 through request 0xA0).
    void holdCpu(bool hold);
    bool cpuHeld() const;

    // --- host side ---
    // False while unplugged or disconnected for re-enumeration.
    bool attached() const;
    // Increments at every (re-)enumeration: a host handle from an older generation is stale.
    uint32_t generation() const;
    UsbIdentity identity() const;
    // Runs the CPU until the chip is attached with a generation above `newerThan` (the firmware
    // has re-enumerated and the host has read its descriptors), or `timeoutMs` of virtual time.
    bool waitEnumerated(uint32_t newerThan, uint32_t timeoutMs);
    // Control transfer on endpoint 0. Standard requests (GET_DESCRIPTOR ...) are answered by the
    // chip while RENUM is 0 and by the firmware when it is 1; request 0xA0 (RAM access) always by
    // the chip. Returns bytes transferred or a UsbResult.
    int control(uint8_t requestType, uint8_t request, uint16_t value, uint16_t index, uint8_t* data,
                uint16_t length, uint32_t timeoutMs);
    // Bulk transfers on the firmware's endpoints (0x02 OUT, 0x86 IN ...). Returns bytes or a UsbResult.
    int bulkOut(uint8_t endpoint, const uint8_t* data, int length, uint32_t timeoutMs);
    int bulkIn(uint8_t endpoint, uint8_t* data, int length, uint32_t timeoutMs);
    // Removes the chip from the bus: pending and later transfers fail with kUsbNoDevice.
    void unplug();
    // Unplugs the chip when its virtual time reaches `virtualTimeNs`, inside whichever transfer is
    // running then: a fault at a fixed point of the traffic, whatever the host threads' timing.
    void unplugAt(uint64_t virtualTimeNs);

    // The endpoint 0 STALL bit as the firmware last left it (a SETUP clears it); tests.
    bool endpoint0Stalled() const;

    // Instructions executed since power-on (benchmarks).
    uint64_t instructionCount() const;

    // Every bulk transfer made on the chip, by whichever host layer ("OUT 55 01 ...", "IN ...",
    // "OUT failed ..."), the last 4096; for a failing test's message.
    std::vector<std::string> packetLog() const;
    void clearPacketLog();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace corvane::sim
