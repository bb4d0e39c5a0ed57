/* The two 40-bit serial-load DDS chips: shared serial clock PA3, update strobe PA2 and reset PA4,
 * DDS1 data on PA6, DDS2 data on PA5. Each chip takes 40 bits, least significant first, on the
 * rising edge of its word clock and transfers them to its output on the rising edge of the update
 * strobe; serial loading is entered after reset by one word clock and one update strobe. */
#include "fx2regs.h"
#include "firmware.h"
#include "vna_protocol.h"

#define PULSE(pin) \
    do {           \
        pin = 1;   \
        pin = 0;   \
    } while (0)

void ddsStrobe(void)
{
    PULSE(PA2);
}

static void zeroClocks(void)
{
    uint8_t i;
    PA5 = 0;
    PA6 = 0;
    for (i = 0; i < 40; ++i)
        PULSE(PA3);
}

/* Twice: reset, enter serial mode, clear the 40-bit registers; the second round also latches
 * the cleared registers (frequency 0, phase 0, powered up). */
void ddsReset(void)
{
    uint8_t round;
    IOA &= ~0x7C;
    for (round = 0; round < 2; ++round) {
        PULSE(PA4);
        if (round)
            ddsStrobe();
        PULSE(PA3);
        ddsStrobe();
        zeroClocks();
        if (round)
            ddsStrobe();
    }
    g_status &= ~(VNA_ST_READINGS | VNA_ST_NOT_STARTED);
    g_readingsLeft = 0;
    g_packet[VNA_POINT_COUNT] = 0;
}

/* Count byte bit 7 applies its switch bits: bit 5 to PA0, bit 6 to PA1. */
void applySwitchBits(uint8_t countByte)
{
    if (!(countByte & VNA_COUNT_SWITCH))
        return;
    PA0 = (countByte & VNA_COUNT_SW_PA0) ? 1 : 0;
    PA1 = (countByte & VNA_COUNT_SW_PA1) ? 1 : 0;
}
