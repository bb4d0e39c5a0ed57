/*
 * Formats records with a matching checksum and fills data with a repeatable sequence, so a record
 * is broken only where a test spoils it.
 */
#pragma once
// Builders of Intel HEX text for the reader's tests.

#include "platform/base/Cfmt.h"

#include <cstdint>
#include <string>
#include <vector>

namespace corvane::fendrel::test {

inline std::string hexRecord(uint8_t type, uint16_t address, const std::vector<uint8_t>& data)
{
    std::string line = cfmt(":%02X%04X%02X", unsigned(data.size()), address, type);
    unsigned sum = unsigned(data.size()) + (address >> 8) + (address & 0xFF) + type;
    for (uint8_t b : data) {
        line += cfmt("%02X", b);
        sum += b;
    }
    // The outer mask turns 0x100 into 00 when the sum's low byte is 0. Data {1} at 0x40 sums to
    // 0x42 and gives BE.
    return line + cfmt("%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
}

inline std::vector<uint8_t> pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = uint8_t(seed + 7 * i);
    return v;
}

inline const std::string kEnd = ":00000001FF\r\n";

} // namespace corvane::fendrel::test
