/* FX2 boot and download constants shared by the loader program, the loader driver, the image
 * converter and the emulated board. Plain C constants, compiled by SDCC and g++. */
#ifndef FX2_BOOT_H
#define FX2_BOOT_H

/* CPUCS: bit 0 holds the 8051 in reset (FX2 TRM 15.5; 0x7F92 on the older EZ-USB) */
#define FX2_CPUCS 0xE600
#define EZUSB_CPUCS 0x7F92
#define FX2_CPUCS_RESET 0x01

/* vendor requests */
#define FX2_REQ_RAM_WRITE 0xA0     /* answered by the chip itself (FX2 TRM 3.8) */
#define FX2_REQ_EXT_RAM_WRITE 0xA3 /* served by the running loader, also reads with type 0xC0 */
#define FX2_REQ_LOADER_PROBE 0xAC  /* loader answers the single byte 0x01 */
#define FX2_REQTYPE_VENDOR_OUT 0x40
#define FX2_REQTYPE_VENDOR_IN 0xC0

/* code and data RAM below this limit is written with 0xA0; the firmware stays below it */
#define FX2_CODE_LIMIT 0x1B40
#define FX2_INTERNAL_LAST 0x1B3F

/* one image record: length, pad, 16-bit address (little-endian), type, 16 data bytes, pad */
#define FX2_RECORD_SIZE 22
#define FX2_RECORD_DATA 16
#define FX2_RECORD_TYPE_DATA 0
#define FX2_RECORD_TYPE_END 1

#endif /* FX2_BOOT_H */
