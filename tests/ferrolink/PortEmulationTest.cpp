/*
 * Checks the bit mapping between a data byte and port A in both directions.
 */
#include "ferrolink/PortEmulation.h"

#include <gtest/gtest.h>

TEST(PortEmulation, DataBitsMapOntoPortA)
{
    struct Case {
        uint8_t data;
        uint8_t portA;
    };
    // Mixed bits combine: 0x60 is 0x20 and 0x40, giving 0x01 and 0x02. Bit 0x80 is dropped, so the
    // way back yields 7 bits.
    const Case cases[] = {{0x01, 0x20}, {0x02, 0x40}, {0x04, 0x08}, {0x08, 0x04}, {0x10, 0x10},
                          {0x20, 0x01}, {0x40, 0x02}, {0x80, 0x00}, {0x21, 0x21}, {0x60, 0x03}};
    for (const Case& c : cases) {
        EXPECT_EQ(ferrolink::portAFromData(c.data), c.portA) << int(c.data);
        EXPECT_EQ(ferrolink::dataFromPortA(c.portA), c.data & 0x7F) << int(c.portA);
    }
    EXPECT_EQ(ferrolink::dataFromPortA(0x80), 0); // PA7 is an input, not a data bit
}
