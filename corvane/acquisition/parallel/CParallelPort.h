#pragma once
// The parallel-port link to a Brek VNA on a PC printer port: bit-serial loading of both DDS and
// reading of both LTC2440 ADCs through the port's data, status and control registers, with
// microsecond time stamps. Owns no thread and takes no lock: callers keep to one thread at a time
// (the sweep thread while it runs). Owned by the document.

#include <cstdint>
#include <string>

namespace corvane {

// Where CParallelPort::AdcRead leaves the next conversion: started, with its time stored or not,
// or held (chip select low, SCK high) until a later CParallelPort::AdcSelect.
struct StampOutput {
    enum Kind { kNone, kHold, kPlace };
    Kind kind = kNone;
    uint32_t* place = nullptr;

    static StampOutput None() { return {}; }
    static StampOutput Hold() { return {kHold, nullptr}; }
    static StampOutput Place(uint32_t* stamp) { return {kPlace, stamp}; }
};

class CParallelPort {
public:
    static constexpr int kDriverInpOut32 = 0;
    static constexpr const char* kInpOut32Name = "inpout32.dll";

    // Results of the register operations.
    static constexpr int kOk = 0;
    static constexpr int kNoPort = -1;
    static constexpr int kNotReady = 1;
    static constexpr int kTimedOut = 2;
    static constexpr int kBadSelector = 4;

    // Driver 0: the InpOut32 library, loaded by name; any other: the port driver (WinIo road).
    // Either failure leaves a usable object and a message id (ConstructionMessage).
    explicit CParallelPort(int driver, const std::string& inpOutLibrary = kInpOut32Name);
    ~CParallelPort();
    CParallelPort(const CParallelPort&) = delete;
    CParallelPort& operator=(const CParallelPort&) = delete;

    // 362 or 715 when the chosen driver could not be had, else 0; the caller shows it.
    int ConstructionMessage() const { return m_constructionMessage; }

    // Probes the named port device (result unused) and takes `address` as base when it lies in
    // 0x200..0xFFFB. True when a base address is set.
    bool SetPort(const std::string& name, int address);
    // Speed word (5 bits) for ADC 1 (selector 0 or 1), 2, or both (3); -1 for another selector.
    int SetAdcSpeed(int speed, int selector);
    // 32-bit microsecond time on the port layer's clock (the simulated board's virtual time when
    // the port is simulated); differences are taken as unsigned 32-bit.
    uint32_t MicroSeconds();

    // One 40-bit serial load of both DDS, least significant bit first: 32 frequency bits, then a
    // control byte of phase x 8 (+4 powered down). A null stamp shifts the words in without the
    // FQ_UD pulse that applies them; otherwise the pulse's time is stored there.
    int LoadDdsWords(uint32_t word1, int phase1, bool powerDown1, uint32_t word2, int phase2, bool powerDown2,
                     uint32_t* stamp);
    int PulseFqUd(uint32_t* stamp);
    int ResetDds();

    // Selects the ADC(s) and waits for the end of conversion (status bit low): 0 ready, 1 not
    // ready at a single poll (timeout 0), 2 timed out, 4 bad selector (1-3), -1 no port.
    int AdcWaitReady(uint32_t timeoutUs, int selector);
    // As AdcWaitReady, then clocks the speed word in; raising chip select starts a conversion.
    int AdcStart(uint32_t timeoutUs, int selector);
    // Reads the finished conversion (32 bits, MSB first) of ADC1 (selector 0 or 1, into *first),
    // ADC2 (2) or both (3, ADC2 into *second); waits until `intervalUs` has passed since
    // `startStamp` and starts the next conversion, as `output` says.
    int AdcRead(uint32_t timeoutUs, uint32_t* first, int* bitCount, uint32_t startStamp, uint32_t intervalUs,
                StampOutput output, int selector, uint32_t* second);
    // After `intervalUs` from `stamp`: the falling SCK edge with chip select low that starts the
    // held conversion. 0; 4 bad selector; -1 no port.
    int AdcSelect(uint32_t stamp, uint32_t intervalUs, uint32_t* newStamp, int selector);
    // Returns once `intervalUs` has passed on MicroSeconds since `stamp`.
    void WaitSince(uint32_t stamp, uint32_t intervalUs);
    // Attenuator lines (control bits 1-3) from a value 0-7.
    int SetControlLines(int value);
    // Switch line (control bit 0, inverted) from bit 0 of `value`.
    int SetSwitchLine(int value);
    // The status value: the status register as a signed 16-bit number, XOR 0x20.
    int ReadStatus(int* value);

    uint32_t BaseAddress() const { return m_baseAddress; }
    bool UsesPortDriver() const { return m_portDriver != 0; }

private:
    using Inp32Fn = short (*)(short);
    using Out32Fn = void (*)(short, short);

    void writePort(uint32_t address, uint32_t value);
    uint32_t readPort(uint32_t address);
    void writeData(uint32_t value) { writePort(m_baseAddress, value); }
    void pulse(uint32_t bit);
    int statusValue();
    // Selects, presents speed-word bit 4 and polls; leaves chip select low.
    int selectAndWait(uint32_t timeoutUs, int selector, uint32_t speedWord);
    int pollReady(uint32_t timeoutUs, int readyBits);
    uint32_t speedWordFor(int selector) const { return selector == 2 ? m_adc2Speed : m_adc1Speed; }

    // Fields in the order of the original record (all 32-bit).
    uint32_t m_baseAddress = 0;
    uint32_t m_dataLatch = 0;
    uint32_t m_controlLatch = 0x0B;
    uint32_t m_ticksPerMicrosecond = 0;
    uint32_t m_portHandle = 0;
    uint32_t m_adc1Speed = 15;
    uint32_t m_adc2Speed = 15;
    Inp32Fn m_inp32 = nullptr;
    Out32Fn m_out32 = nullptr;
    uint32_t m_portDriver = 0;

    void* m_library = nullptr;
    bool m_portDriverOpen = false;
    int m_constructionMessage = 0;
};

} // namespace corvane
