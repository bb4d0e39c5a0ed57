#pragma once
// An emulated FX2 chip on a usbfs bus of a umockdev test bed: sysfs entries and a /dev/bus/usb node
// that libusb finds and opens as it would a board, with every usbfs request answered from the chip
// in this process. Needs the umockdev preload library (umockdev-wrapper); one test bed per process.
// Requests are answered on umockdev's worker thread; the rest is for the test's threads.

#include "sim/fx2/Fx2Chip.h"

#include <memory>
#include <string>
#include <vector>

namespace corvane::usb::test {

class UsbfsTestBed {
public:
    // False when the program does not run under the preload library: no test bed then.
    static bool available();
    // The process's test bed (created at first use; call it before the first libusb call).
    static UsbfsTestBed& instance();

    // Puts `chip` on the bus as device 1-1 with its descriptors as the chip gives them now.
    void plug(std::shared_ptr<sim::Fx2Chip> chip);
    // The device leaves the test bed; its open handles fail with ENODEV from then on.
    void unplug();
    // Follows the chip as a hub port would: gives it `sliceMs` of virtual time when it is not
    // attached, removes its device when it left the bus and adds a new one (new device number)
    // when it came back under a new enumeration. True when the test bed changed.
    bool follow(uint32_t sliceMs = 20);

    // Device number of the device on the bus (0 when none) and its node.
    int deviceNumber() const;
    std::string deviceNode() const;
    // The usbfs requests answered so far, by name ("SUBMITURB bulk 0x86", "CLAIMINTERFACE 0", ...).
    std::vector<std::string> requests() const;
    void clearRequests();

    ~UsbfsTestBed();
    UsbfsTestBed(const UsbfsTestBed&) = delete;
    UsbfsTestBed& operator=(const UsbfsTestBed&) = delete;

private:
    UsbfsTestBed();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace corvane::usb::test
