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

/* Shifts two 5-byte values (control byte, 32-bit word big-endian) into both chips at once: bytes
 * from index 4 down to 0, each least significant bit first. */
void ddsLoad(const __xdata uint8_t* dds1, const __xdata uint8_t* dds2)
{
    uint8_t i = VNA_DDS_VALUE_LEN;
    while (i != 0) {
        uint8_t a, b, bit;
        --i;
        a = dds1[i];
        b = dds2[i];
        for (bit = 0; bit < 8; ++bit) {
            PA6 = a & 1;
            PA5 = b & 1;
            PULSE(PA3);
            a >>= 1;
            b >>= 1;
        }
    }
}

/* Count byte bit 7 applies its switch bits: bit 5 to PA0, bit 6 to PA1. */
void applySwitchBits(uint8_t countByte)
{
    if (!(countByte & VNA_COUNT_SWITCH))
        return;
    PA0 = (countByte & VNA_COUNT_SW_PA0) ? 1 : 0;
    PA1 = (countByte & VNA_COUNT_SW_PA1) ? 1 : 0;
}
