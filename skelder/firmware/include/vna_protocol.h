/* The VNA interface board's wire protocol: USB identity, command packets, reply packets and the
 * DDS information record. Compiled by SDCC (firmware) and by g++ (Ferrolink, the host packet
 * builders, the simulated board), so plain C preprocessor constants only. Multi-byte packet fields
 * are big-endian; byte offsets count from the packet's first (command) byte. */
#ifndef VNA_PROTOCOL_H
#define VNA_PROTOCOL_H

/* ---- USB identity of the board once its firmware runs ---- */
#define VNA_USB_VENDOR 0x0547
#define VNA_USB_PRODUCT 0x1005
#define VNA_USB_RELEASE 0x0022 /* bcdDevice: the firmware code version in the low byte */
#define VNA_EP_OUT 0x02        /* bulk OUT: command packets */
#define VNA_EP_IN 0x86         /* bulk IN: reply packets */
#define VNA_BULK_SIZE_HS 512
#define VNA_BULK_SIZE_FS 64
/* bcdDevice bit of boards that speak the new (48-bit) protocol */
#define VNA_RELEASE_NEW_PROTOCOL 0x1000

/* ---- command bytes (packet byte 0) ---- */
#define VNA_CMD_POINT 0x55   /* 'U' per-point DDS words, settle and readings */
#define VNA_CMD_LINES 0x5A   /* 'Z' line outputs */
#define VNA_CMD_OPTIONS 0xA5 /* ADC speed override, minimum settle */
#define VNA_CMD_SWEEP 0xAA   /* hardware sweep, 32-bit words */
/* served only by newer board firmware (new protocol and EEPROM records) */
#define VNA_CMD_POINT48 0x56     /* 'V' */
#define VNA_CMD_DDS_CONTROL 0x6B /* 'k' */
#define VNA_CMD_SWEEP48 0xAB
#define VNA_CMD_EEPROM_READ 0xAC
#define VNA_CMD_EEPROM_WRITE 0xA3

/* ---- point packet 'U' ---- */
#define VNA_POINT_LEN 15      /* one DDS pair */
#define VNA_POINT_LEN_PAIR 25 /* with the second DDS pair; what the host always sends */
#define VNA_POINT_FLAGS 1
#define VNA_POINT_SETTLE 2
#define VNA_POINT_COUNT 3
#define VNA_POINT_MODE 4
#define VNA_POINT_DDS1 5  /* control byte, then the 32-bit word at 6..9 */
#define VNA_POINT_DDS2 10 /* control byte, then the 32-bit word at 11..14 */
#define VNA_POINT_DDS1_B 15
#define VNA_POINT_DDS2_B 20

#define VNA_PF_RESET 0x80     /* reset both DDS */
#define VNA_PF_LOAD 0x40      /* load this packet's DDS words */
#define VNA_PF_SETTLE_US 0x20 /* settle count in 8 us units, else milliseconds */
#define VNA_PF_HOLD_REPLY 0x10
#define VNA_PF_HOLD_CMD 0x08
#define VNA_PF_STROBE 0x04 /* with LOAD: no update strobe; without: strobe only */
#define VNA_PF_PAIR 0x02   /* second DDS pair present */
#define VNA_PF_PRELOAD 0x01

#define VNA_COUNT_MASK 0x1F      /* byte 3 bits 0-4: readings */
#define VNA_COUNT_SWITCH 0x80    /* byte 3: apply switch lines at the strobe */
#define VNA_COUNT_SW_PA1 0x40
#define VNA_COUNT_SW_PA0 0x20
#define VNA_MAX_READINGS 30      /* one frequency */
#define VNA_MAX_READINGS_PAIR 15 /* per frequency with the second pair */

#define VNA_MODE_ADC2_ONLY 0x80
#define VNA_MODE_BOTH 0x40
#define VNA_MODE_SDI_MASK 0x1F /* clocked into the ADCs' SDI, bit 4 first */
#define VNA_MODE_SPEED_MASK 0x0F

/* DDS control byte: 5-bit phase in bits 3-7 (units of 1/32 turn), power-down bit */
#define VNA_DDS_PHASE_SHIFT 3
#define VNA_DDS_POWER_DOWN 0x04
#define VNA_DDS_VALUE_LEN 5 /* control byte then 32-bit word, big-endian */

/* ---- line-output packet 'Z' ---- */
#define VNA_LINES_LEN 8     /* what the host sends (port C in byte 7) */
#define VNA_LINES_MIN_LEN 5 /* shorter packets only set the last command byte */
#define VNA_LINES_MASK 1
#define VNA_LINES_PORTA 2
#define VNA_LINES_PORTB 3
#define VNA_LINES_ATTEN 4
#define VNA_LINES_PORTD 5
#define VNA_LINES_SWITCH 6
#define VNA_LINES_PORTC 7
#define VNA_LM_PORTA 0x80
#define VNA_LM_PORTB 0x40
#define VNA_LM_ATTEN 0x20
#define VNA_LM_PORTD 0x10
#define VNA_LM_SWITCH 0x08
#define VNA_LM_PORTC 0x04 /* not served by this firmware */
#define VNA_ATTEN_LIMIT 8 /* attenuator values at or above are ignored */

/* ---- option packet 0xA5 ---- */
#define VNA_OPTIONS_LEN 4
#define VNA_OPTIONS_MASK 1
#define VNA_OPTIONS_SPEED 2
#define VNA_OPTIONS_MIN_SETTLE 3
#define VNA_OM_SPEED 0x80
#define VNA_OM_MIN_SETTLE 0x40
#define VNA_SPEED_LIMIT 16 /* override values at or above disable it */
#define VNA_MIN_SETTLE_DEFAULT 4

/* ---- sweep packet 0xAA ---- */
#define VNA_SWEEP_LEN 28
#define VNA_SWEEP_FLAGS 1
#define VNA_SWEEP_SETTLE 2       /* settle of the steps */
#define VNA_SWEEP_FIRST_SETTLE 3 /* settle of the first step */
#define VNA_SWEEP_STEPS 4        /* 32-bit step count */
#define VNA_SWEEP_DDS1_START 8
#define VNA_SWEEP_DDS2_START 13
#define VNA_SWEEP_DDS1_STEP 18
#define VNA_SWEEP_DDS2_STEP 23
#define VNA_SF_MARKER 0x80
#define VNA_SF_SETTLE_US 0x40
#define VNA_SF_FIRST_US 0x20
#define VNA_SF_POWER_DOWN 0x10

/* ---- reply packet ---- */
#define VNA_REPLY_COMMAND 0
#define VNA_REPLY_STATUS 1
#define VNA_REPLY_PORTA 2
#define VNA_REPLY_PORTB 3
#define VNA_REPLY_COUNT 4
#define VNA_REPLY_WORDS 5
#define VNA_REPLY_HEADER_LEN 5 /* a reply without readings is exactly this long */
#define VNA_REPLY_MAX_LEN 255
#define VNA_REPLY_MAX_WORDS 60 /* 30 readings of both ADCs */

#define VNA_ST_TIMEOUT 0x80     /* an ADC did not become ready in time */
#define VNA_ST_SWITCHED_OFF 0x40 /* status input PB6 low */
#define VNA_ST_READINGS 0x20    /* the point's readings are complete and follow */
#define VNA_ST_NOT_STARTED 0x10 /* conversion not yet started */
#define VNA_ST_READY_EARLY 0x08 /* ADC ready at once after a start */
#define VNA_ST_EEPROM_DATA 0x02 /* newer firmware: EEPROM data follow the readings */

/* ADC words (LTC2440 output, 32 bits): bit 29 sign (1 = positive), bit 28 most significant result
 * bit; bits 28 and 29 equal mean over- or under-range; bits 0-28 a 29-bit two's complement value. */
#define VNA_ADC_SIGN 0x20000000UL
#define VNA_ADC_MSB 0x10000000UL
#define VNA_ADC_VALUE_MASK 0x1FFFFFFFUL
#define VNA_ADC_EXTEND 0xE0000000UL

/* ---- packet lengths of the newer firmware's commands ---- */
#define VNA_POINT48_LEN 21
#define VNA_DDS_CONTROL_LEN 61
#define VNA_SWEEP48_LEN 40
#define VNA_EEPROM_READ_LEN 5
#define VNA_EEPROM_WRITE_LEN 21
#define VNA_EEPROM_RECORD_LEN 16

/* ---- DdsInformation record ---- */
#define VNA_DDSINFO_LEN 7
#define VNA_DDSINFO_LENGTH 0      /* record length */
#define VNA_DDSINFO_COUNT 1       /* switch lines */
#define VNA_DDSINFO_WORD_BITS 3   /* tuning-word bits, 32 or 48 */
#define VNA_DDSINFO_PHASE_KIND 5  /* bit 0 set: phase as a fraction of a turn */
#define VNA_DDSINFO_PHASE_BITS 6  /* phase-word bits */
#define VNA_DDSINFO_MIN_FULL_LEN 7 /* bytes 3, 5 and 6 are valid from this length on */
/* the records the board answers, bytes 0..6 */
#define VNA_DDSINFO_OLD_INIT { 0x07, 0x02, 0x03, 0x20, 0x0D, 0x01, 0x05 }
#define VNA_DDSINFO_NEW_INIT { 0x07, 0x03, 0x03, 0x30, 0x0D, 0x01, 0x08 }

#endif /* VNA_PROTOCOL_H */
