#pragma once
/* The spectrum analyser's interface-board packets: the one description of their bytes, shared by the
 * packet builders, the transport and the simulated analyser. A packet is an operation byte, a count
 * byte, a flag byte and data bytes; an ADC read carries its own command bytes instead. */

/* Operations (byte 0). */
#define MSA_OP_STREAM 0xA1   /* bit-serial stream: one data byte per clock */
#define MSA_OP_LATCH 0xA3    /* latch sequence: each data byte written to the latch in turn */
#define MSA_OP_PORT 0xA5     /* port write (the idle packet) */
#define MSA_OP_ADC_READ 0xB3 /* plus the mode 0-2 */

#define MSA_HEADER_LEN 3      /* operation, data-byte count, flag */
#define MSA_FLAG_CLOCKED 1    /* byte 2 of the 24- and 40-byte clocked loads */
#define MSA_TX_MAX 64
#define MSA_RX_MAX 64

/* Stream data byte: the serial clock (driven directly in an unclocked stream), the serial data lines,
 * and the filter-path select in bits 5-7. */
#define MSA_LINE_CLOCK 0x01
#define MSA_DATA_PLL1 0x02
#define MSA_DATA_DDS1 0x04
#define MSA_DATA_PLL3 0x08
#define MSA_DATA_DDS3_PLL2 0x10
#define MSA_FILTER_SHIFT 5
#define MSA_FILTER_MASK 0xE0

/* Latch byte: strobes (a rising bit loads that chip), the PDM latch pulse and the PDM inversion. */
#define MSA_STROBE_PLL1 0x01
#define MSA_STROBE_DDS1 0x02
#define MSA_STROBE_PLL3 0x04
#define MSA_STROBE_DDS3 0x08
#define MSA_STROBE_PLL2 0x10
#define MSA_LATCH_PDM_PULSE 0x20
#define MSA_LATCH_PDM_INVERT 0x40

/* ADC read: operation + mode, four command bytes (converter kind, two converter constants,
 * readings to average), the settle delay in milliseconds. */
#define MSA_ADC_READ_LEN 6
#define MSA_ADC_MODE_MAGNITUDE 0 /* magnitude at reply bytes 8-11 */
#define MSA_ADC_MODE_PHASE 1     /* phase at reply bytes 8-11 */
#define MSA_ADC_MODE_BOTH 2      /* magnitude at 8-11, phase at 12-15 */
#define MSA_ADC_KIND_16BIT 0x00
#define MSA_ADC_KIND_10BIT 0x01

/* Reply of an ADC read: byte 7 nonzero when readings follow, then two unsigned 32-bit readings. */
#define MSA_REPLY_HAS_READINGS 7
#define MSA_REPLY_FIRST 8
#define MSA_REPLY_SECOND 12
#define MSA_REPLY_LEN 16
