/*
 * Connects the printer port's registers to the converter, DDS and front-end models. A data write
 * advances the virtual time, lets due conversions finish and then puts the new levels on the pins
 * of all four chips; a status read samples the two converters' serial outputs. The converters in
 * turn call back into the front end, which works out the detector level from the state of both DDS
 * chips. All of this runs under one non-recursive mutex, so the private helpers and the callbacks
 * must not lock it again.
 */
#include "sim/parport/SimPrinterPortVna.h"

#include "platform/base/Cfmt.h"
#include "sim/board/PluggedSlot.h"

#include <cstdlib>

namespace corvane::sim {

namespace {

// Data register lines of the printer-port wiring.
constexpr uint8_t kRfDdsData = 0x01; // also the ADCs' serial input (SDI)
constexpr uint8_t kLoDdsData = 0x02;
// Clock, update and reset go to both DDS chips at once, so their two words are shifted in side by
// side on separate data lines.
constexpr uint8_t kWordClock = 0x04;
constexpr uint8_t kUpdate = 0x08;
constexpr uint8_t kDdsReset = 0x10;
constexpr uint8_t kAdcClock = 0x20;
constexpr uint8_t kAdc1Select = 0x40; // active low
constexpr uint8_t kAdc2Select = 0x80; // active low
// Status register: ADC1's output reaches BUSY (bit 7) through the board's inverter and the port's
// own inversion of BUSY, so the bit reads as the converter drives it; ADC2's reaches PAPER END
// (bit 5) through the inverter alone. The unwired inputs (bits 0-4, 6) float high.
constexpr uint8_t kAdc1Out = 0x80;
// Inverted here: the bit is set while ADC2's output is low.
constexpr uint8_t kAdc2OutInverted = 0x20;
constexpr uint8_t kUnwiredStatus = 0x5F;

PluggedSlot<SimPrinterPortVna> g_slot(
    [](const SimDescription& d) { return std::make_shared<SimPrinterPortVna>(d); });

} // namespace

SimPrinterPortVna::SimPrinterPortVna(const SimDescription& d)
    : m_dds{Dds40(kDdsClockHz), Dds40(kDdsClockHz)}
{
    m_frontEnd.setDevice(d.device);
    // Without this option the front end keeps the error terms it was constructed with.
    if (d.errors)
        m_frontEnd.setErrorBox(ErrorBox::random(d.errorSeed));
    m_frontEnd.setNoise(d.noiseSigma, kNoiseSeed);
    m_frontEnd.setHarmonic(d.harmonic);
    // The callbacks hold this object's address, so they are valid only while it lives and stays in
    // place.
    for (int n = 0; n < 2; ++n) {
        // Called from the models with m_mutex held. The second DDS is the LO, the first the RF source.
        m_adc[n].setInput([this, n](uint64_t t0, uint64_t t1) {
            auto output = [](const Dds40& dds) {
                return DdsOutput{dds.frequencyHz(), dds.phaseRadians(), !dds.poweredDown(), dds.lastUpdateNs()};
            };
            // The LO is passed before the RF source, the reverse of the order in m_dds.
            return m_frontEnd.detectorLevel(n, output(m_dds[1]), output(m_dds[0]), t0, t1);
        });
    }
}

// Does not lock; the caller must hold m_mutex.
uint64_t SimPrinterPortVna::accessNs()
{
    m_timeNs += kBusAccessNs;
    return m_timeNs;
}

void SimPrinterPortVna::pause()
{
    std::lock_guard lock(m_mutex);
    // Only the time moves here; the converters are brought up to date at a later register access,
    // which hands them the new time.
    m_timeNs += kPauseNs;
}

uint64_t SimPrinterPortVna::clockNs()
{
    std::lock_guard lock(m_mutex);
    m_timeNs += kClockReadNs;
    return m_timeNs;
}

void SimPrinterPortVna::drivePins(uint64_t t)
{
    const uint8_t d = m_data;
    // A conversion whose time has come completes before the lines change: its result belongs to
    // the DDS settings it was made under.
    m_adc[0].advance(t);
    // Both converters must be advanced before either DDS changes, because each one's input depends
    // on both.
    m_adc[1].advance(t);
    m_dds[0].setPins(d & kRfDdsData, d & kWordClock, d & kUpdate, d & kDdsReset, t);
    m_dds[1].setPins(d & kLoDdsData, d & kWordClock, d & kUpdate, d & kDdsReset, t);
    m_adc[0].setPins(d & kAdc1Select, d & kAdcClock, d & kRfDdsData, t);
    m_adc[1].setPins(d & kAdc2Select, d & kAdcClock, d & kRfDdsData, t);
}

void SimPrinterPortVna::writeRegister(int offset, uint8_t value)
{
    std::lock_guard lock(m_mutex);
    // Offsets outside the three registers return before accessNs(), so they cost no bus time.
    if (offset < kData || offset > kControl)
        return;
    const uint64_t t = accessNs();
    // A write to the status register takes its bus time but changes nothing and is not counted.
    if (offset == kData) {
        m_data = value;
        // Rewriting the same value counts too, and still drives the pins at the new time.
        ++m_dataWrites;
        drivePins(t);
    } else if (offset == kControl) {
        // The control value is only stored for reading back; no model is wired to it.
        m_control = value;
        ++m_controlWrites;
    }
}

uint8_t SimPrinterPortVna::readRegister(int offset)
{
    std::lock_guard lock(m_mutex);
    if (offset < kData || offset > kControl)
        return 0xFF;
    const uint64_t t = accessNs();
    switch (offset) {
    case kData:
        // Reads back the last value written, not a level from the circuit.
        return m_data;
    case kStatus: {
        ++m_statusReads;
        const bool out1 = m_adc[0].serialOut(t);
        const bool out2 = m_adc[1].serialOut(t);
        // With ADC1 high and ADC2 low this is 0x5F | 0x80 | 0x20 = 0xFF; with ADC1 low and ADC2
        // high it is 0x5F.
        return uint8_t(kUnwiredStatus | (out1 ? kAdc1Out : 0) | (out2 ? 0 : kAdc2OutInverted));
    }
    case kControl:
        return m_control;
    default:
        return 0xFF;
    }
}

void SimPrinterPortVna::setDevice(const DeviceUnderTest& device)
{
    std::lock_guard lock(m_mutex);
    m_frontEnd.setDevice(device);
}

Dds40 SimPrinterPortVna::dds(int index) const
{
    std::lock_guard lock(m_mutex);
    // Only the lowest bit of the index counts, so the array bound holds for any value: 2 selects
    // the first DDS.
    return m_dds[index & 1];
}

Ltc2440 SimPrinterPortVna::adc(int index) const
{
    std::lock_guard lock(m_mutex);
    Ltc2440 copy = m_adc[index & 1];
    // The copied callback would still read this board's models, and without the lock once the copy
    // is returned, so it is removed.
    copy.setInput({});
    return copy;
}

void SimPrinterPortVna::setAdcStuckBusy(int index, bool stuck)
{
    std::lock_guard lock(m_mutex);
    m_adc[index & 1].setStuckBusy(stuck);
}

uint8_t SimPrinterPortVna::dataRegister() const
{
    std::lock_guard lock(m_mutex);
    return m_data;
}

uint8_t SimPrinterPortVna::controlRegister() const
{
    std::lock_guard lock(m_mutex);
    return m_control;
}

int SimPrinterPortVna::dataWrites() const
{
    std::lock_guard lock(m_mutex);
    return m_dataWrites;
}

int SimPrinterPortVna::controlWrites() const
{
    std::lock_guard lock(m_mutex);
    return m_controlWrites;
}

int SimPrinterPortVna::statusReads() const
{
    std::lock_guard lock(m_mutex);
    return m_statusReads;
}

// Clears records only; the register values, the virtual time and the converters are left as they
// are.
void SimPrinterPortVna::clearHistories()
{
    std::lock_guard lock(m_mutex);
    m_dds[0].clearHistory();
    m_dds[1].clearHistory();
    m_dataWrites = m_controlWrites = m_statusReads = 0;
}

std::string SimPrinterPortVna::checkerReport() const
{
    std::lock_guard lock(m_mutex);
    return cfmt("DDS1 bad updates %d, DDS2 bad updates %d; ADC1 reads during conversion %d, internal clock %d; "
                "ADC2 reads during conversion %d, internal clock %d",
                m_dds[0].badUpdates(), m_dds[1].badUpdates(), m_adc[0].readsDuringConversion(),
                m_adc[0].internalClockSelections(), m_adc[1].readsDuringConversion(),
                m_adc[1].internalClockSelections());
}

std::shared_ptr<SimPrinterPortVna> PluggedPrinterPortVna() { return g_slot.get(); }

bool PlugPrinterPortVna(const std::string& text, std::string* error)
{
    SimDescription description;
    std::string message;
    // A description that does not parse leaves the plugged board in place; the message is passed
    // on only if the caller gave a string for it.
    if (!parseSimDescription(text, &description, &message)) {
        if (error)
            *error = message;
        return false;
    }
    g_slot.plug(std::make_shared<SimPrinterPortVna>(description));
    return true;
}

// The board itself lives on while a caller still holds its shared pointer.
void UnplugPrinterPortVna() { g_slot.plug(nullptr); }

bool PrinterPortSimActive() { return g_slot.active(); }

} // namespace corvane::sim
