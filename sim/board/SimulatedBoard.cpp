/*
 * Wires a simulated FX2 chip to the models around it: two synthesizers, two converters and the
 * analogue front end. Port writes arrive in onPortOutput, which stores the levels and lets
 * drivePins pass them to the models. A converter's input callback asks the front end for a
 * detector level from the present output of both synthesizers, and the converters' serial outputs
 * go back to the chip through portInput. m_mutex guards the models and the port levels, while
 * commands and replies go to the chip without it.
 */
#include "sim/board/SimulatedBoard.h"

#include "platform/base/Cfmt.h"
#include "skelder/firmware/SkelderImages.h"
#include "skelder/firmware/include/vna_protocol.h"

namespace corvane::sim {

namespace {

// Port A lines (see the firmware's port table); the test set's transfer switch is on switch line 0.
constexpr uint8_t kReverseSwitch = 0x01;
constexpr uint8_t kStrobe = 0x04, kDdsClock = 0x08, kDdsReset = 0x10, kDds2Data = 0x20, kDds1Data = 0x40,
                  kAdc1Data = 0x80;
// Port B lines
constexpr uint8_t kAdcClock = 0x01, kAdc2Select = 0x02, kAdc1Select = 0x20, kStatusIn = 0x40, kAdc2Data = 0x80;
constexpr int kAttenuatorShift = 2; // PB2-PB4: the step attenuator's three lines

} // namespace

SimulatedBoard::SimulatedBoard(const SimDescription& d)
    : m_dds{Dds40(kDdsClockHz), Dds40(kDdsClockHz)}, m_boot(d.boot), m_chip(std::make_shared<Fx2Chip>())
{
    m_frontEnd.setDevice(d.device);
    if (d.errors)
        m_frontEnd.setErrorBox(ErrorBox::random(d.errorSeed));
    m_frontEnd.setNoise(d.noiseSigma, kNoiseSeed);
    m_frontEnd.setHarmonic(d.harmonic);
    for (int n = 0; n < 2; ++n) {
        // called from the wiring with m_mutex held
        m_adc[n].setInput([this, n](uint64_t t0, uint64_t t1) {
            return m_frontEnd.detectorLevel(n, output(m_dds[0]), output(m_dds[1]), t0, t1);
        });
    }
    // Comes after the front end and the converter inputs are set up, since the chip can call into
    // the board once it knows it.
    m_chip->setPinDevice(this);
    m_chip->powerOn();
    // With the boot option no image is written and the CPU is not released here, which is why
    // waitForFirmware gives up at once for such a board.
    if (m_boot)
        return;
    const ByteView image = skelder::firmwareImage();
    for (size_t i = 0; i < skelder::FirmwareImageRecordCount; ++i) {
        const skelder::IntelHexRecord r = skelder::imageRecord(image, i);
        // Loading ends at the first record that is not data, whatever follows it.
        if (r.type != FX2_RECORD_TYPE_DATA)
            break;
        m_chip->writeRam(r.address, r.data.data(), r.length);
    }
    // Done last, so that the CPU does not start on a partly written program.
    m_chip->holdCpu(false);
}

SimulatedBoard::~SimulatedBoard()
{
    // The chip is shared and may outlive the board in pointers that others hold. It is unplugged
    // and loses its pin device here, or it would later call into a destroyed object.
    m_chip->unplug();
    m_chip->setPinDevice(nullptr);
}

bool SimulatedBoard::waitForFirmware(uint32_t timeoutMs)
{
    if (m_boot)
        return false;
    // Firmware that already runs under its own identifiers needs no wait, so this state is tested
    // first.
    const UsbIdentity id = m_chip->identity();
    if (id.vendor == VNA_USB_VENDOR && id.product == VNA_USB_PRODUCT && m_chip->attached())
        return true;
    return m_chip->waitEnumerated(m_chip->generation(), timeoutMs);
}

DdsOutput SimulatedBoard::output(const Dds40& dds) const
{
    return {dds.frequencyHz(), dds.phaseRadians(), !dds.poweredDown(), dds.lastUpdateNs()};
}

// The caller holds m_mutex. A write to either port passes on the lines of both, because the
// converters take their clock and select from port B but their data input from port A.
void SimulatedBoard::drivePins(uint64_t t)
{
    const uint8_t a = m_levels[kPortA], b = m_levels[kPortB];
    m_frontEnd.setReverse(a & kReverseSwitch);
    // PB2 to PB4 form a number from 0 to 7: b = 0x14 has PB2 and PB4 high and gives 0x14 >> 2 = 5.
    m_frontEnd.setAttenuatorStep((b >> kAttenuatorShift) & 7);
    // DDS1 and DDS2 share clock, strobe and reset; the RF DDS data line doubles as the ADCs' SDI.
    m_dds[0].setPins(a & kDds1Data, a & kDdsClock, a & kStrobe, a & kDdsReset, t);
    m_dds[1].setPins(a & kDds2Data, a & kDdsClock, a & kStrobe, a & kDdsReset, t);
    m_adc[0].setPins(b & kAdc1Select, b & kAdcClock, a & kDds2Data, t);
    m_adc[1].setPins(b & kAdc2Select, b & kAdcClock, a & kDds2Data, t);
}

void SimulatedBoard::onPortOutput(int port, uint8_t value, uint8_t outputEnable, uint64_t timeNs)
{
    if (port < 0 || port > kPortE)
        return;
    std::lock_guard lock(m_mutex);
    // Only lines enabled as outputs count: value 0xFF with output enable 0x0F stores 0x0F, so the
    // models see a line turned to input as low.
    m_levels[port] = value & outputEnable;
    // Levels of the other ports are only recorded, for portLevels to report.
    if (port == kPortA || port == kPortB)
        drivePins(timeNs);
}

uint8_t SimulatedBoard::portInput(int port, uint64_t timeNs)
{
    std::lock_guard lock(m_mutex);
    // The converters' outputs reach PA7 and PB7 through inverters: high = end of conversion.
    if (port == kPortA)
        return m_adc[0].serialOut(timeNs) ? 0 : kAdc1Data;
    // With the status input high and converter 2's output low, this gives 0x40 | 0x80 = 0xC0.
    if (port == kPortB)
        return uint8_t((m_statusHigh ? kStatusIn : 0) | (m_adc[1].serialOut(timeNs) ? 0 : kAdc2Data));
    return 0xFF;
}

void SimulatedBoard::setDevice(const DeviceUnderTest& device)
{
    std::lock_guard lock(m_mutex);
    m_frontEnd.setDevice(device);
}

void SimulatedBoard::setErrorBox(const ErrorBox& box)
{
    std::lock_guard lock(m_mutex);
    m_frontEnd.setErrorBox(box);
}

bool SimulatedBoard::reverse() const
{
    std::lock_guard lock(m_mutex);
    return m_frontEnd.reverse();
}

int SimulatedBoard::attenuatorStep() const
{
    std::lock_guard lock(m_mutex);
    return m_frontEnd.attenuatorStep();
}

DeviceUnderTest SimulatedBoard::device() const
{
    std::lock_guard lock(m_mutex);
    return m_frontEnd.device();
}

Dds40 SimulatedBoard::dds(int index) const
{
    std::lock_guard lock(m_mutex);
    // The mask keeps the index inside the array: 2 selects element 0 and -1 selects element 1. The
    // caller gets a snapshot that later port writes do not change.
    return m_dds[index & 1];
}

Ltc2440 SimulatedBoard::adc(int index) const
{
    std::lock_guard lock(m_mutex);
    Ltc2440 copy = m_adc[index & 1];
    // The copied callback would reach into this board without m_mutex, and perhaps after the board
    // is gone, so the copy is given an empty one.
    copy.setInput({});
    return copy;
}

void SimulatedBoard::setAdcStuckBusy(int index, bool stuck)
{
    std::lock_guard lock(m_mutex);
    m_adc[index & 1].setStuckBusy(stuck);
}

void SimulatedBoard::setStatusInput(bool high)
{
    std::lock_guard lock(m_mutex);
    m_statusHigh = high;
}

uint8_t SimulatedBoard::portLevels(int port) const
{
    std::lock_guard lock(m_mutex);
    // A port outside the table reads as 0, the same as a port with all lines low.
    return port >= 0 && port <= kPortE ? m_levels[port] : 0;
}

void SimulatedBoard::clearHistories()
{
    std::lock_guard lock(m_mutex);
    m_dds[0].clearHistory();
    m_dds[1].clearHistory();
    m_chip->clearPacketLog();
}

std::string SimulatedBoard::checkerReport() const
{
    std::lock_guard lock(m_mutex);
    return cfmt("DDS1 bad updates %d, DDS2 bad updates %d; ADC1 reads during conversion %d, internal clock %d; "
                "ADC2 reads during conversion %d, internal clock %d",
                m_dds[0].badUpdates(), m_dds[1].badUpdates(), m_adc[0].readsDuringConversion(),
                m_adc[0].internalClockSelections(), m_adc[1].readsDuringConversion(),
                m_adc[1].internalClockSelections());
}

// m_mutex is not taken here: firmware that works its pins during the transfer enters onPortOutput
// and portInput, which need that mutex.
int SimulatedBoard::sendCommand(const uint8_t* data, int length, uint32_t timeoutMs)
{
    return m_chip->bulkOut(VNA_EP_OUT, data, length, timeoutMs);
}

int SimulatedBoard::readReply(uint8_t* data, int length, uint32_t timeoutMs)
{
    return m_chip->bulkIn(VNA_EP_IN, data, length, timeoutMs);
}

std::vector<std::string> SimulatedBoard::packetLog() const { return m_chip->packetLog(); }

} // namespace corvane::sim
