// Intel HEX files into an image, record by record over the one record reader
// (platform/base/IntelHexLine.h): every record's checksum and length are checked before its data
// are used.

#include "fendrel/core/HexImage.h"

#include "fendrel/core/FendrelText.h"
#include "platform/base/IntelHexLine.h"

namespace corvane::fendrel {

HexFileReader::HexFileReader(HexImage& image) : m_image(image) { m_image.segments().clear(); }

void HexFileReader::feed(std::string_view chunk)
{
    for (char c : chunk) {
        if (m_result >= 0)
            return;
        if (c == '\n' && m_pendingCr) { // the LF of a CR LF pair
            m_pendingCr = false;
            continue;
        }
        m_pendingCr = c == '\r';
        if (c == '\r' || c == '\n') {
            line(m_pending);
            m_pending.clear();
        } else {
            m_pending.push_back(c);
        }
    }
}

int HexFileReader::finish()
{
    if (m_result < 0 && !m_pending.empty())
        line(m_pending);
    m_pending.clear();
    if (m_result < 0)
        m_result = kIdHexNoEnd;
    return m_result;
}

void HexFileReader::line(std::string_view text)
{
    if (m_result >= 0)
        return;
    const int r = record(text);
    if (r >= 0)
        m_result = r;
}

// -1 to read on, 0 at the end record, else the refusal's id.
int HexFileReader::record(std::string_view text)
{
    IntelHexLine r;
    switch (parseIntelHexLine(text, r)) {
    case IntelHexLineError::None:
        break;
    case IntelHexLineError::NoColon:
        return kIdHexNoColon;
    default:
        return kIdHexBadRecord;
    }
    const ByteView bytes(r.data.data(), r.length);
    switch (r.type) {
    case kHexEnd:
        m_image.setDataByteCount(m_count);
        return 0;
    case kHexSegmentBase:
    case kHexLinearBase:
        if (r.length != 2)
            return kIdHexBadRecord;
        m_base = r.type == kHexSegmentBase ? uint32_t(read_u16be(bytes, 0)) << 4 : uint32_t(read_u16be(bytes, 0)) << 16;
        return -1;
    case kHexData:
        return dataRecord(m_base + r.address, bytes);
    default: // start addresses and other records carry nothing for the image
        return -1;
    }
}

int HexFileReader::dataRecord(uint32_t address, ByteView data)
{
    // The 8051 address space ends at 0xFFFF; a base from an address record that moves data beyond
    // it is refused rather than wrapped onto low memory.
    if (address + data.size() > HexImage::kAddressSpace)
        return kIdHexAddressRange;
    if (data.empty())
        return -1;
    std::vector<HexSegment>& segments = m_image.segments();
    const uint32_t n = uint32_t(data.size());
    if (!segments.empty() && segments.back().start + segments.back().length == address &&
        segments.back().length + n <= HexImage::kMaxSegmentLength) {
        segments.back().length += n;
    } else {
        if (segments.size() == HexImage::kMaxSegments)
            return kIdHexTooManySegments;
        segments.push_back({uint16_t(address), n});
    }
    std::copy(data.begin(), data.end(), m_image.buffer() + address);
    m_count += n;
    return -1;
}

int ReadIntelHexFile(const std::string* text, HexImage& image)
{
    if (!text)
        return kIdHexNoFile;
    HexFileReader reader(image);
    reader.feed(*text);
    return reader.finish();
}

} // namespace corvane::fendrel
