#pragma once
// An 8051 program or EEPROM image read from Intel HEX text: the 64 KB address space and the runs of
// contiguous data (segments) that the file wrote, in file order. Owned by its user; one thread.

#include "platform/base/ByteOrder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::fendrel {

// One run of contiguous data; its bytes lie at `start` in the image's buffer.
struct HexSegment {
    uint16_t start = 0;
    uint32_t length = 0;
};

class HexImage {
public:
    static constexpr size_t kMaxSegments = 4096;
    static constexpr uint32_t kMaxSegmentLength = 4096; // contiguous records merge up to this

    HexImage() : m_buffer(std::make_unique<uint8_t[]>(kAddressSpace)) {}

    uint8_t* buffer() { return m_buffer.get(); }
    const uint8_t* buffer() const { return m_buffer.get(); }
    const std::vector<HexSegment>& segments() const { return m_segments; }
    std::vector<HexSegment>& segments() { return m_segments; }
    ByteView bytes(const HexSegment& segment) const { return {m_buffer.get() + segment.start, segment.length}; }
    uint8_t* data(const HexSegment& segment) { return m_buffer.get() + segment.start; }
    uint32_t dataByteCount() const { return m_dataByteCount; }
    void setDataByteCount(uint32_t count) { m_dataByteCount = count; }

    static constexpr size_t kAddressSpace = 0x10000;

private:
    std::unique_ptr<uint8_t[]> m_buffer;
    std::vector<HexSegment> m_segments;
    uint32_t m_dataByteCount = 0;
};

// Reads Intel HEX text into an image record by record, in chunks of any size. Lines end with CR LF,
// LF or CR; a last line without a line end counts. Reading stops at the end record or the first error.
class HexFileReader {
public:
    // Starts a new read of `image`: its segments are cleared, its buffer is overwritten only where
    // records have data.
    explicit HexFileReader(HexImage& image);

    void feed(std::string_view chunk);
    // 0 when the end record was read, else the id of the refusal's text.
    int finish();

private:
    void line(std::string_view text);
    int record(std::string_view text);
    int dataRecord(uint32_t address, ByteView data);

    HexImage& m_image;
    std::string m_pending;
    uint32_t m_base = 0;  // from extended segment (type 2) and linear (type 4) address records
    uint32_t m_count = 0; // data bytes so far
    int m_result = -1;    // -1 while reading
    bool m_pendingCr = false;
};

// Reads a whole HEX text; a null text gives the "no file" refusal.
int ReadIntelHexFile(const std::string* text, HexImage& image);

} // namespace corvane::fendrel
