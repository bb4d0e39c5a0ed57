#pragma once
// The EEPROM page's work: reading, writing and verifying the boot EEPROM through the vendor
// requests of the Vend_Ax program (0xA2, or 0xA9), with typed identity bytes or a C2 image built
// from an EEPROM hex file. Outcomes are texts for the page's boxes; file errors are message ids.
// Owned by the page; UI thread.

#include "fendrel/core/EepromImage.h"
#include "fendrel/core/FendrelState.h"
#include "fendrel/core/RamDownload.h"

#include <string>

namespace corvane::fendrel {

inline constexpr uint8_t kVendorRequestEeprom = 0xA2;
inline constexpr uint8_t kVendorRequestEepromA9 = 0xA9;
inline constexpr uint16_t kEepromIndex = 0xBEEF;
inline constexpr size_t kEepromChunk = 64;

// Writes `bytes` at `address` (or reads and compares them) in chunks of at most 64 bytes; false at
// the first failure or mismatch, with `*errorId` 106 when the EZ-USB driver did not open.
bool EepromTransfer(FendrelState& state, uint16_t address, ByteView bytes, bool compare, bool useA9, int* errorId);

class EepromProgrammer {
public:
    explicit EepromProgrammer(FendrelState& state) : m_state(state) {}

    bool useA9 = false;
    bool fileWrite = false;
    std::string fileName;   // the EEPROM hex file
    std::string serialText; // the serial-number box
    bool lastWriteOk = false;

    // Reads the identity bytes into `readout` (8, or 12 for the generic form); false with the
    // failure text in `message`.
    bool read(std::string& readout, std::string& message);
    // Reads the EEPROM hex file; with `search` looks for the serial-number setting's text in it.
    OperationResult loadFile(bool search, std::string& message);
    // Write Data (`compare` false) or Verify Write (true) of `typed` or of the file's C2 image.
    // `readout` is cleared on success.
    OperationResult writeOrVerify(std::string_view typed, bool compare, std::string& message, std::string& readout);

    bool serialFound() const { return m_serialFound; }
    const HexImage& image() const { return m_image; }

private:
    bool typedBytes(std::string_view typed, Bytes& bytes, std::string& message);

    FendrelState& m_state;
    HexImage m_image;
    SerialLocation m_serial{};
    bool m_serialFound = false;
};

} // namespace corvane::fendrel
