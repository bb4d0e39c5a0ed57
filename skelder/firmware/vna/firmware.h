/* State and routines of the VNA interface firmware, shared by its source files. One main loop; the
 * interrupt routines (usb.c, timer.c, main.c) only set flags and advance the tick byte. */
#ifndef FIRMWARE_H
#define FIRMWARE_H

#include <stdint.h>

/* ---- set by interrupt routines, cleared by the main loop before it acts ---- */
extern volatile __bit g_setupPending;   /* usb.c */
extern volatile __bit g_suspendPending; /* usb.c */
extern volatile uint8_t g_tick; /* timer.c: advanced by the 1 ms timer 2 interrupt */

/* ---- main-loop state ---- */
extern uint8_t g_lastCommand;
extern uint8_t g_status;
extern uint8_t g_msCount;   /* millisecond settle left */
extern uint8_t g_timeout;   /* 256 ms steps since the current wait began, saturating */
extern uint8_t g_readingsLeft;
extern uint8_t g_stored;    /* 32-bit words in g_data */
extern uint8_t g_mode;      /* ADC mode byte of the current point */
extern uint8_t g_minSettle;
extern uint8_t g_speedOverride;
extern uint8_t g_secondState;
extern uint8_t g_nextSelect; /* port B chip selects of the preloaded packet's converters */
extern uint8_t g_nextCount;  /* reading-count byte of the preloaded packet */
extern __bit f_speedOverride, f_sweep, f_holdCommands, f_holdReplies, f_convRunning, f_convStarted,
    f_preloaded, f_strobed, f_quickStart, f_remoteWakeup;
extern __xdata uint8_t g_packet[28]; /* bytes 1-27 of the last point or sweep packet */
extern __xdata __at(0xE000) uint8_t g_data[240]; /* readings, 4 bytes each, big-endian, in scratch RAM */

/* serialio.c */
extern __data uint8_t g_word[8]; /* the last reading: ADC1's four bytes, then ADC2's, big-endian */
extern __bit g_ioStrobe, g_ioSwitch, g_ioPa0, g_ioPa1, g_ioRead, g_ioFall;
extern uint8_t g_ioSelect, g_ioPolls;
uint8_t readWhenReady(uint8_t sel);
void ddsLoad(const __xdata uint8_t* dds1, const __xdata uint8_t* dds2);
void xdataCopy(__xdata uint8_t* dst, const __xdata uint8_t* src, uint8_t n);

/* timer.c */
void timerInit(void);
void clockService(void);
void delayMs(uint16_t ms);
void timer0Start(uint8_t settle);
void timer0Expire(void);

/* dds.c: PA2 update strobe, PA3 serial clock, PA4 reset, PA5 DDS2 data, PA6 DDS1 data */
void ddsReset(void);
void ddsStrobe(void);
void applySwitchBits(uint8_t countByte);

/* adc.c */
void acquisitionStep(void);
void startConversion(uint8_t mode);
uint8_t chipSelects(uint8_t mode);

/* commands.c */
void takeCommand(void);
void lookForPreload(void);
void startMeasurement(uint8_t minSettle);
void advanceSecondFrequency(void);
void sweepStep(void);
void commitReply(void);

/* usb.c */
void usbInit(void);
void handleSetup(void);
void suspendUntilResume(void);

#endif /* FIRMWARE_H */
