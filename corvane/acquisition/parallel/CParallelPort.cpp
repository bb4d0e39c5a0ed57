#include "corvane/acquisition/parallel/CParallelPort.h"

#include "corvane/acquisition/device/PluginDevice.h"
#include "platform/base/Log.h"
#include "platform/parport/PortIo.h"

#include <chrono>
#include <dlfcn.h>
#include <thread>
#include <vector>

namespace corvane {

namespace {

// Data register lines (the printer-port wiring of the VNA).
constexpr uint32_t kSerialData = 0x01;  // first (RF) DDS data, and the ADCs' SDI
constexpr uint32_t kSecondData = 0x02;  // second DDS data
constexpr uint32_t kWordClock = 0x04;   // W_CLK, both DDS
constexpr uint32_t kUpdate = 0x08;      // FQ_UD, both DDS
constexpr uint32_t kDdsReset = 0x10;    // reset, both DDS
constexpr uint32_t kAdcClock = 0x20;    // SCK, both ADCs
constexpr uint32_t kAdc1Select = 0x40;  // active low
constexpr uint32_t kAdc2Select = 0x80;  // active low
// Status value bits: each ADC's serial output (low = end of conversion, then the data bits).
constexpr int kAdc1Out = 0x80;
constexpr int kAdc2Out = 0x20;
// Control register lines.
constexpr uint32_t kSwitchLine = 0x01;
constexpr uint32_t kAttenuatorLines = 0x0E;

constexpr uint32_t kStatusOffset = 1;
constexpr uint32_t kControlOffset = 2;
constexpr int kLowestBase = 0x200;
constexpr int kHighestBase = 0xFFFB;
constexpr int kProbeTries = 10;
constexpr auto kProbeRetryWait = std::chrono::milliseconds(10);
constexpr uint32_t kNoHandle = 0xFFFFFFFFu;
constexpr int kDdsWordBits = 32;
constexpr int kDdsControlBits = 8;
constexpr int kResetClocks = 40;
constexpr int kAdcWordBits = 32;
// Clocks that load the 5-bit speed word when a conversion is restarted (AdcStart).
constexpr int kSpeedClocks = 7;
// parport::PortClockNs counts nanoseconds.
constexpr uint32_t kPortClockTicksPerMicrosecond = 1000;

struct Selector {
    uint32_t chipSelects = 0;
    int readyBits = 0;
};

// ADC selector 1, 2 or 3 (both); false for any other.
bool selectorBits(int selector, Selector* out)
{
    switch (selector) {
    case 1:
        *out = {kAdc1Select, kAdc1Out};
        return true;
    case 2:
        *out = {kAdc2Select, kAdc2Out};
        return true;
    case 3:
        *out = {kAdc1Select | kAdc2Select, kAdc1Out | kAdc2Out};
        return true;
    default:
        return false;
    }
}

// Bit `n` (0-based) of the speed word as it is clocked in after bit 4: bits 3, 2, 1, 0, then zeros.
uint32_t speedBitAfter(uint32_t speedWord, int n) { return n < 4 ? (speedWord >> (3 - n)) & 1u : 0u; }

// Where a library of that name is looked for: the plug-in paths, then each bare file name in the
// port layer's folder, where the InpOut32 library is built. A bare name alone is searched on the
// calling module's run path, and under a sanitizer that intercepts dlopen the caller is the
// sanitizer's runtime, not this program.
std::vector<std::string> libraryPaths(const std::string& name)
{
    std::vector<std::string> paths = PluginDevice::CandidatePaths(name);
    const std::string folder = parport::PortLayerFolder();
    if (folder.empty())
        return paths;
    const size_t byName = paths.size();
    for (size_t i = 0; i < byName; ++i)
        if (paths[i].find('/') == std::string::npos)
            paths.push_back(folder + paths[i]);
    return paths;
}

void* openLibrary(const std::string& name)
{
    // The module of that name when the process has it already, else loaded by name.
    const std::vector<std::string> paths = libraryPaths(name);
    for (int flags : {RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD, RTLD_NOW | RTLD_LOCAL})
        for (const std::string& path : paths)
            if (void* module = dlopen(path.c_str(), flags))
                return module;
    return nullptr;
}

} // namespace

CParallelPort::CParallelPort(int driver, const std::string& inpOutLibrary)
{
    if (driver == kDriverInpOut32) {
        m_library = openLibrary(inpOutLibrary);
        if (m_library) {
            m_inp32 = reinterpret_cast<Inp32Fn>(dlsym(m_library, "Inp32"));
            m_out32 = reinterpret_cast<Out32Fn>(dlsym(m_library, "Out32"));
        }
        if (!m_inp32 || !m_out32) {
            logMessage("parallel", "no Inp32/Out32 in \"%s\"", inpOutLibrary.c_str());
            m_constructionMessage = 362;
        }
        return;
    }
    std::string error;
    m_portDriverOpen = parport::PortOpen(&error);
    if (!m_portDriverOpen) {
        logMessage("parallel", "port driver: %s", error.c_str());
        m_constructionMessage = 715;
    }
    m_portDriver = 1;
}

CParallelPort::~CParallelPort()
{
    if (m_portDriver && m_portDriverOpen)
        parport::PortClose();
    if (m_library)
        dlclose(m_library);
}

void CParallelPort::writePort(uint32_t address, uint32_t value)
{
    if (m_portDriver)
        parport::PortWrite(address, uint8_t(value));
    else if (m_out32)
        m_out32(short(address), short(value));
}

uint32_t CParallelPort::readPort(uint32_t address)
{
    if (m_portDriver) {
        uint8_t byte = 0;
        parport::PortRead(address, &byte);
        return byte;
    }
    return m_inp32 ? uint16_t(m_inp32(short(address))) : 0u;
}

int CParallelPort::statusValue() { return int(int16_t(readPort(m_baseAddress + kStatusOffset))) ^ kAdc2Out; }

void CParallelPort::pulse(uint32_t bit)
{
    writeData(m_dataLatch | bit);
    writeData(m_dataLatch);
}

bool CParallelPort::SetPort(const std::string& name, int address)
{
    m_baseAddress = 0;
    m_portHandle = kNoHandle;
    for (int attempt = 0; attempt < kProbeTries; ++attempt) {
        if (parport::PortProbe(name))
            break;
        std::this_thread::sleep_for(kProbeRetryWait);
    }
    // The probe holds no handle; its outcome does not decide whether the address is taken.
    m_portHandle = 0;
    if (address >= kLowestBase && address <= kHighestBase)
        m_baseAddress = uint32_t(address);
    return m_baseAddress != 0;
}

int CParallelPort::SetAdcSpeed(int speed, int selector)
{
    switch (selector) {
    case 0:
    case 1:
        m_adc1Speed = uint32_t(speed);
        return kOk;
    case 2:
        m_adc2Speed = uint32_t(speed);
        return kOk;
    case 3:
        m_adc1Speed = m_adc2Speed = uint32_t(speed);
        return kOk;
    default:
        return kNoPort;
    }
}

uint32_t CParallelPort::MicroSeconds()
{
    // The port layer's clock counts nanoseconds: the host's steady clock on a real port, the
    // simulated board's virtual time on the simulated one, so that every wait and time-out of the
    // link is measured in the time of the signals it waits for.
    if (m_ticksPerMicrosecond == 0)
        m_ticksPerMicrosecond = kPortClockTicksPerMicrosecond;
    return uint32_t(parport::PortClockNs() / m_ticksPerMicrosecond);
}

void CParallelPort::WaitSince(uint32_t stamp, uint32_t intervalUs)
{
    // Bounded by the interval itself: the unsigned difference grows until it reaches it.
    while (uint32_t(MicroSeconds() - stamp) < intervalUs)
        parport::PortPause();
}

int CParallelPort::LoadDdsWords(uint32_t word1, int phase1, bool powerDown1, uint32_t word2, int phase2,
                                bool powerDown2, uint32_t* stamp)
{
    if (m_baseAddress == 0)
        return kNoPort;
    // Each bit is set up with W_CLK low and taken on its rising edge (least significant first).
    auto shiftOut = [this](uint32_t first, uint32_t second, int bits) {
        for (int i = 0; i < bits; ++i) {
            m_dataLatch = (m_dataLatch & ~(kSerialData | kSecondData)) | ((first >> i) & 1u) | (((second >> i) & 1u) << 1);
            writeData(m_dataLatch);
            writeData(m_dataLatch | kWordClock);
            m_dataLatch &= ~(kSerialData | kSecondData | kWordClock);
        }
        writeData(m_dataLatch);
    };
    m_dataLatch &= ~(kSerialData | kSecondData);
    writeData(m_dataLatch);
    shiftOut(word1, word2, kDdsWordBits);
    // Control byte: bits 3-7 phase in 1/32 turn, bit 2 power-down.
    const uint32_t control1 = (uint32_t(phase1 & 31) << 3) | (powerDown1 ? 4u : 0u);
    const uint32_t control2 = (uint32_t(phase2 & 31) << 3) | (powerDown2 ? 4u : 0u);
    shiftOut(control1, control2, kDdsControlBits);
    if (stamp != nullptr) {
        pulse(kUpdate);
        *stamp = MicroSeconds();
    }
    return kOk;
}

int CParallelPort::PulseFqUd(uint32_t* stamp)
{
    if (m_baseAddress == 0)
        return kNoPort;
    pulse(kUpdate);
    if (stamp != nullptr)
        *stamp = MicroSeconds();
    return kOk;
}

int CParallelPort::ResetDds()
{
    if (m_baseAddress == 0)
        return kNoPort;
    m_dataLatch &= ~(kSerialData | kSecondData | kWordClock | kUpdate | kDdsReset);
    writeData(m_dataLatch);
    // After a reset the chips load in parallel; one W_CLK and one FQ_UD switch them to serial
    // loading, and 40 zero bits clear the input register (the second pass applies them).
    for (int pass = 0; pass < 2; ++pass) {
        pulse(kDdsReset);
        if (pass == 1)
            pulse(kUpdate);
        pulse(kWordClock);
        pulse(kUpdate);
        for (int n = 0; n < kResetClocks; ++n)
            pulse(kWordClock);
        if (pass == 1)
            pulse(kUpdate);
    }
    return kOk;
}

int CParallelPort::pollReady(uint32_t timeoutUs, int readyBits)
{
    const uint32_t start = MicroSeconds();
    int result = kOk;
    for (;;) {
        // A converter that has become ready at the last poll is ready, whatever came before.
        if ((statusValue() & readyBits) == 0)
            return kOk;
        if (result != kOk)
            return result;
        if (timeoutUs == 0) {
            result = kNotReady;
            continue;
        }
        if (uint32_t(MicroSeconds() - start) > timeoutUs)
            result = kTimedOut;
        else
            parport::PortPause();
    }
}

int CParallelPort::selectAndWait(uint32_t timeoutUs, int selector, uint32_t speedWord)
{
    Selector s;
    selectorBits(selector, &s);
    m_dataLatch = (m_dataLatch & ~(s.chipSelects | kSerialData)) | ((speedWord >> 4) & 1u);
    writeData(m_dataLatch);
    return pollReady(timeoutUs, s.readyBits);
}

int CParallelPort::AdcWaitReady(uint32_t timeoutUs, int selector)
{
    if (m_baseAddress == 0)
        return kNoPort;
    Selector s;
    if (!selectorBits(selector, &s))
        return kBadSelector;
    m_dataLatch &= ~s.chipSelects;
    writeData(m_dataLatch);
    const int result = pollReady(timeoutUs, s.readyBits);
    // Raising chip select after the end of conversion would abort the result and start a new
    // conversion (LTC2440 data sheet, CS pin): a ready converter stays selected for its read.
    if (result != kOk) {
        m_dataLatch |= s.chipSelects;
        writeData(m_dataLatch);
    }
    return result;
}

int CParallelPort::AdcStart(uint32_t timeoutUs, int selector)
{
    if (m_baseAddress == 0)
        return kNoPort;
    Selector s;
    if (!selectorBits(selector, &s))
        return kBadSelector;
    const uint32_t speed = speedWordFor(selector);
    const int result = selectAndWait(timeoutUs, selector, speed);
    if (result == kOk) {
        // SDI is latched on the first five rising SCK edges, most significant bit first.
        for (int n = 0; n < kSpeedClocks; ++n) {
            writeData(m_dataLatch | kAdcClock);
            m_dataLatch = (m_dataLatch & ~kSerialData) | speedBitAfter(speed, n);
            writeData(m_dataLatch);
        }
    }
    // Chip select high ends the data output: a new conversion begins at the new speed.
    m_dataLatch |= s.chipSelects;
    writeData(m_dataLatch);
    return result;
}

int CParallelPort::AdcRead(uint32_t timeoutUs, uint32_t* first, int* bitCount, uint32_t startStamp,
                           uint32_t intervalUs, StampOutput output, int selector, uint32_t* second)
{
    if (m_baseAddress == 0)
        return kNoPort;
    if (selector == 0)
        selector = 1;
    Selector s;
    if (!selectorBits(selector, &s))
        return kBadSelector;
    const uint32_t speed = speedWordFor(selector);
    const int result = selectAndWait(timeoutUs, selector, speed);
    if (result != kOk) {
        m_dataLatch &= ~kAdcClock;
        writeData(m_dataLatch);
        m_dataLatch |= s.chipSelects;
        writeData(m_dataLatch);
        if (output.kind == StampOutput::kPlace && output.place != nullptr)
            *output.place = MicroSeconds();
        return result;
    }
    // Each bit is valid from the previous falling edge and read after the rising one; the speed
    // word goes out on SDI at the same time.
    uint32_t word1 = 0, word2 = 0;
    for (int n = 0; n < kAdcWordBits; ++n) {
        writeData(m_dataLatch | kAdcClock);
        word1 <<= 1;
        word2 <<= 1;
        const int status = statusValue();
        m_dataLatch = (m_dataLatch & ~kSerialData) | speedBitAfter(speed, n);
        if (n < kAdcWordBits - 1)
            writeData(m_dataLatch);
        if (selector == 2) {
            word1 |= (status & kAdc2Out) ? 1u : 0u;
        } else {
            word1 |= (status & kAdc1Out) ? 1u : 0u;
            if (selector == 3)
                word2 |= (status & kAdc2Out) ? 1u : 0u;
        }
    }
    m_dataLatch |= kAdcClock; // SCK stays high after the 32nd bit
    if (bitCount != nullptr)
        *bitCount = kAdcWordBits;
    if (first != nullptr)
        *first = word1;
    if (selector == 3 && second != nullptr)
        *second = word2;
    if (intervalUs != 0)
        WaitSince(startStamp, intervalUs);
    if (output.kind == StampOutput::kHold)
        return kOk;
    // The 32nd falling SCK edge starts the next conversion.
    m_dataLatch &= ~kAdcClock;
    writeData(m_dataLatch);
    m_dataLatch |= s.chipSelects;
    writeData(m_dataLatch);
    if (output.kind == StampOutput::kPlace && output.place != nullptr)
        *output.place = MicroSeconds();
    return kOk;
}

int CParallelPort::AdcSelect(uint32_t stamp, uint32_t intervalUs, uint32_t* newStamp, int selector)
{
    if (m_baseAddress == 0)
        return kNoPort;
    Selector s;
    if (!selectorBits(selector, &s))
        return kBadSelector;
    if (intervalUs != 0)
        WaitSince(stamp, intervalUs);
    m_dataLatch &= ~(s.chipSelects | kAdcClock);
    writeData(m_dataLatch);
    if (newStamp != nullptr)
        *newStamp = MicroSeconds();
    return kOk;
}

int CParallelPort::SetControlLines(int value)
{
    if (m_baseAddress == 0)
        return kNoPort;
    // The port inverts attenuator lines 1 and 3 (control bits 1 and 3): XOR 5 gives the levels.
    m_controlLatch = (m_controlLatch & ~kAttenuatorLines) | ((uint32_t(value ^ 5) & 7u) << 1);
    writePort(m_baseAddress + kControlOffset, m_controlLatch);
    return kOk;
}

int CParallelPort::SetSwitchLine(int value)
{
    if (m_baseAddress == 0)
        return kNoPort;
    // Control bit 0 (STROBE) is inverted by the port.
    m_controlLatch = (value & 1) ? (m_controlLatch & ~kSwitchLine) : (m_controlLatch | kSwitchLine);
    writePort(m_baseAddress + kControlOffset, m_controlLatch);
    return kOk;
}

int CParallelPort::ReadStatus(int* value)
{
    if (m_baseAddress == 0)
        return kNoPort;
    *value = statusValue();
    return kOk;
}

} // namespace corvane
