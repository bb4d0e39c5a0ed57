/*
 * Both directions walk one bit table, so they stay inverse for D0-D6.
 */
#include "ferrolink/PortEmulation.h"

namespace ferrolink {

namespace {

// Port A bit of data bit n.
constexpr uint8_t kPortABit[7] = {0x20, 0x40, 0x08, 0x04, 0x10, 0x01, 0x02};

} // namespace

uint8_t portAFromData(uint8_t data)
{
    uint8_t portA = 0;
    // Data 0x85 sets D0 and D2, giving 0x20 | 0x08 = 0x28; D7 is not tested.
    for (int bit = 0; bit < 7; ++bit)
        if (data & (1u << bit))
            portA |= kPortABit[bit];
    return portA;
}

uint8_t dataFromPortA(uint8_t portA)
{
    uint8_t data = 0;
    for (int bit = 0; bit < 7; ++bit)
        if (portA & kPortABit[bit])
            data |= static_cast<uint8_t>(1u << bit);
    return data;
}

} // namespace ferrolink
