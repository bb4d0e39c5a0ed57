// Intel HEX records: ':' length, address, type, data, checksum, two hex digits a byte, either case.
// Besides the compact layout the reader takes the spaced one that some tools write
// (": LL AAAA TT DD..CC"). Every record's checksum and length are checked before its data are used.

#include "fendrel/core/HexImage.h"

#include "fendrel/core/FendrelText.h"

#include <array>
#include <optional>

namespace corvane::fendrel {

namespace {

constexpr uint8_t kTypeData = 0;
constexpr uint8_t kTypeEnd = 1;
constexpr uint8_t kTypeSegmentBase = 2;
constexpr uint8_t kTypeLinearBase = 4;

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

std::optional<uint8_t> hexByte(std::string_view text, size_t at)
{
    if (at + 2 > text.size())
        return std::nullopt;
    const int hi = hexDigit(text[at]);
    const int lo = hexDigit(text[at + 1]);
    if (hi < 0 || lo < 0)
        return std::nullopt;
    return uint8_t(hi << 4 | lo);
}

bool onlyBlanks(std::string_view text)
{
    for (char c : text)
        if (c != ' ' && c != '\t')
            return false;
    return true;
}

} // namespace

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
    if (text.empty() || text[0] != ':')
        return kIdHexNoColon;
    const bool spaced = text.size() > 1 && text[1] == ' ';
    const size_t lengthAt = spaced ? 2 : 1, addressAt = spaced ? 5 : 3, typeAt = spaced ? 10 : 7,
                 dataAt = spaced ? 13 : 9;
    const auto length = hexByte(text, lengthAt);
    const auto addressHigh = hexByte(text, addressAt);
    const auto addressLow = hexByte(text, addressAt + 2);
    const auto type = hexByte(text, typeAt);
    if (!length || !addressHigh || !addressLow || !type)
        return kIdHexBadRecord;
    std::array<uint8_t, 255> data{};
    unsigned sum = *length + *addressHigh + *addressLow + *type;
    for (size_t i = 0; i < *length; ++i) {
        const auto b = hexByte(text, dataAt + 2 * i);
        if (!b)
            return kIdHexBadRecord;
        data[i] = *b;
        sum += *b;
    }
    size_t checksumAt = dataAt + 2 * size_t(*length);
    if (spaced && checksumAt < text.size() && text[checksumAt] == ' ')
        ++checksumAt;
    const auto checksum = hexByte(text, checksumAt);
    if (!checksum || uint8_t(sum + *checksum) != 0 || !onlyBlanks(text.substr(checksumAt + 2)))
        return kIdHexBadRecord;

    const ByteView bytes(data.data(), *length);
    const uint16_t offset = uint16_t(*addressHigh << 8 | *addressLow);
    switch (*type) {
    case kTypeEnd:
        m_image.setDataByteCount(m_count);
        return 0;
    case kTypeSegmentBase:
    case kTypeLinearBase:
        if (*length != 2)
            return kIdHexBadRecord;
        m_base = *type == kTypeSegmentBase ? uint32_t(read_u16be(bytes, 0)) << 4 : uint32_t(read_u16be(bytes, 0)) << 16;
        return -1;
    case kTypeData:
        return dataRecord(m_base + offset, bytes);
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
