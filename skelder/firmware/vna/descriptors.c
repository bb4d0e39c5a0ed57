/* USB descriptors at 8051 address 0x0C00 (multi-byte fields little-endian, USB 2.0 chapter 9.6).
 * Every descriptor starts on an even address, as the set-up data pointer needs (TRM 15.12.11). */
#include <stdint.h>

#define LE16(v) ((v) & 0xFF), (((v) >> 8) & 0xFF)
#define CONFIG(bulk)                                                                        \
    9, 0x02, LE16(32), 1, 1, 0, 0xA0, 0x32, /* bus powered, remote wakeup, 100 mA */          \
        9, 0x04, 0, 0, 2, 0xFF, 0, 0, 0,                                                      \
        7, 0x05, 0x02, 0x02, LE16(bulk), 0, /* bulk OUT, commands */                          \
        7, 0x05, 0x86, 0x02, LE16(bulk), 0  /* bulk IN, replies */

__code const uint8_t __at(0x0C00) g_descriptors[130] = {
    /* 0x00 device: USB 2.00, vendor 0x0547, product 0x1005, release 0x0022 */
    18, 0x01, LE16(0x0200), 0, 0, 0, 64, LE16(0x0547), LE16(0x1005), LE16(0x0022), 1, 2, 0, 1,
    /* 0x12 device qualifier */
    10, 0x06, LE16(0x0200), 0, 0, 0, 64, 1, 0,
    /* 0x1C configuration at high speed, 0x3C at full speed */
    CONFIG(512),
    CONFIG(64),
    /* 0x5C string 0: US English */
    4, 0x03, LE16(0x0409),
    /* 0x60 string 1 */
    16, 0x03, 'C', 0, 'y', 0, 'p', 0, 'r', 0, 'e', 0, 's', 0, 's', 0,
    /* 0x70 string 2 */
    18, 0x03, 'B', 0, 'r', 0, 'e', 0, 'k', 0, ' ', 0, 'V', 0, 'N', 0, 'A', 0,
};
