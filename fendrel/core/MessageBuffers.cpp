/*
 * Converts between the edited messages, the bytes that go to the board and their hex text. The
 * packet functions return copies, so a message can be edited further after its packet is taken.
 */
#include "fendrel/core/MessageBuffers.h"

#include "platform/base/Cfmt.h"
#include "platform/base/HexDigits.h"

#include <cstdlib>

namespace corvane::fendrel {

Bytes RawPortPacket(const RawPortMessage& message, bool msa)
{
    const auto& b = message.bytes;
    if (!msa)
        return Bytes(b.begin(), b.end());
    // The MSA mask has its own bit order, so each line flag is translated singly instead of
    // copying the byte.
    const uint8_t mask = b[VNA_LINES_MASK];
    uint8_t msaMask = 0;
    if (mask & VNA_LM_PORTA)
        msaMask |= 0x01;
    if (mask & VNA_LM_PORTB)
        msaMask |= 0x02;
    if (mask & VNA_LM_PORTC)
        msaMask |= 0x04;
    if (mask & VNA_LM_PORTD)
        msaMask |= 0x08;
    if (mask & VNA_LM_ATTEN)
        msaMask |= 0x10;
    return {kCmdMsaLines, msaMask, b[VNA_LINES_PORTA], b[VNA_LINES_PORTB], b[VNA_LINES_PORTC], b[VNA_LINES_PORTD],
            b[VNA_LINES_ATTEN]};
}

Bytes SetPacket(const SetMessages& messages, bool is9912)
{
    if (is9912)
        return Bytes(messages.set9912.begin(), messages.set9912.end());
    return Bytes(messages.set.begin(), messages.set.end());
}

std::string HexBytesText(ByteView bytes)
{
    std::string text;
    for (uint8_t b : bytes)
        text += cfmt("%02X ", b);
    return text;
}

void HexDumpBytes(ByteView bytes, std::string& text)
{
    for (size_t i = 0; i < bytes.size(); ++i) {
        text += cfmt("%02X ", bytes[i]);
        // Rows are counted from the start of `bytes`, not from what `text` already holds.
        if (i % 16 == 15)
            text += "\r\n";
    }
}

bool ParseHexPairs(std::string_view text, size_t maxBytes, Bytes& out)
{
    out.clear();
    size_t i = 0;
    // Text after the `maxBytes`-th byte is not looked at, so a bad character there still gives
    // true.
    while (i < text.size() && out.size() < maxBytes) {
        if (text[i] == ' ') {
            ++i;
            continue;
        }
        const int hi = hexDigitValue(text[i]);
        if (hi < 0)
            return false;
        // "A 5 3C" gives 0A 05 3C.
        if (i + 1 == text.size() || text[i + 1] == ' ') {
            out.push_back(uint8_t(hi));
            i += 1;
            continue;
        }
        const int lo = hexDigitValue(text[i + 1]);
        if (lo < 0)
            return false;
        out.push_back(uint8_t(hi << 4 | lo));
        i += 2;
    }
    return true;
}

uint8_t ParseCByte(std::string_view text)
{
    // strtol needs a terminating null, which a view does not promise. The cast then keeps the low
    // byte: "300" gives 0x2C.
    const std::string copy(text);
    return uint8_t(std::strtol(copy.c_str(), nullptr, 0));
}

} // namespace corvane::fendrel
