#pragma once
// The document's link to the spectrum analyser: owns its MSADevice, sends the packets that load the
// analyser's PLL and DDS chips, latches and ADC, and keeps the sweep thread's microsecond clock.
// Used by the UI thread (open, identify, idle) and by the sweep thread during a run; owned by the
// document.

#include "corvane/acquisition/msa/MsaPackets.h"

#include <cstdint>
#include <memory>
#include <span>

class MSADevice;

namespace corvane {

class CMsaLink {
public:
    // Creates the device (a null device when it cannot be made).
    CMsaLink();
    ~CMsaLink();
    CMsaLink(const CMsaLink&) = delete;
    CMsaLink& operator=(const CMsaLink&) = delete;

    // Replaces the device by a new one; true when it found its board.
    bool Open();
    // Reads the versions; false when the device's Init failed.
    bool Init(int* major, int* minor);
    void SendIdle();
    uint32_t MicrosecondClock();
    // Measures the clock's ticks per microsecond now.
    void MeasureTicks();
    bool HasDevice() const { return m_device != nullptr; }

    bool MsaLoadDds(uint64_t a, uint64_t b, uint64_t c, uint64_t d, uint8_t base, uint8_t strobe, uint8_t latch);
    bool MsaLoadPll(uint32_t word, uint8_t base, uint8_t dataBit);
    bool MsaLoadPllWord(uint32_t word, uint8_t base, uint8_t dataBit, uint8_t latch, uint8_t strobe);
    bool MsaProgramPll(int prescaler, bool polarity, int mode, int type, uint8_t dataBit, uint8_t strobe, uint32_t r,
                       uint8_t latch, uint8_t base);
    bool MsaInitDds(uint8_t strobe, uint8_t latch, uint8_t base);
    bool MsaSetPathLatch(int state);
    // Reads the log detector (mode 0), the phase detector (1) or both (2). With switching allowed, a
    // phase reading outside the converter's limits flips the PDM inversion of this point and of every
    // later point up to `steps` (within `pointBytes`) and reads again after `secondDelayUs`.
    bool MsaReadAdc(const MsaAdcDescriptor& adc, int mode, bool switching, uint32_t* first, uint32_t* second,
                    std::span<uint8_t> pointBytes, int pointIndex, int steps, uint32_t firstDelayUs,
                    uint32_t secondDelayUs);

    // The packet that the filter select sends.
    bool MsaSelectFilter(int filterIndex);

private:
    bool send(const MsaPacket& packet);
    // One reply: false when the read failed; *hasReadings from byte 7.
    bool readReply(uint32_t* first, uint32_t* second, bool* hasReadings);

    uint32_t m_ticksPerMicrosecond = 0;
    std::unique_ptr<MSADevice> m_device;
};

} // namespace corvane
