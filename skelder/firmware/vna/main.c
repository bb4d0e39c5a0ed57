/* VNA interface firmware: chip set-up, re-enumeration and the main polling loop. The interrupt
 * routines' prototypes stand here because SDCC lays out the vector table from the file holding
 * main: without them its start-up code would be linked over the vectors at 0x0043 and 0x0053. */
#include "fx2regs.h"
#include "firmware.h"
#include "vna_protocol.h"

void timer2Isr(void) __interrupt(5);
void resumeIsr(void) __interrupt(6);
void usbJumpTable(void) __interrupt(8) __naked;  /* autovector table at 0x0B00 (TRM 4.3.2) */
void fifoJumpTable(void) __interrupt(10) __naked; /* INT4 autovector entries at 0x0B80 */

volatile __bit g_setupPending;
volatile __bit g_suspendPending;
volatile uint8_t g_tick;

static uint8_t s_lastTick;

/* Timer 2 reloads with 0xF05F: 4001 counts of CLKOUT/12 = 4 MHz, one tick per 1.00025 ms. */
#define TIMER2_RELOAD_H 0xF0
#define TIMER2_RELOAD_L 0x5F

void timer2Isr(void) __interrupt(5)
{
    TF2 = 0;
    ++g_tick;
}

void resumeIsr(void) __interrupt(6)
{
    RESI = 0;
}

/* Folds the ticks since the last call into the millisecond settle count and the time-out counter
 * (one step each time the tick byte passes 0, so a wait of 4 steps lasts 0.77 to 1.02 s). */
void clockService(void)
{
    uint8_t now = g_tick;
    uint8_t elapsed = (uint8_t)(now - s_lastTick);
    if (elapsed == 0)
        return;
    if (now < s_lastTick && g_timeout != 0xFF)
        ++g_timeout;
    s_lastTick = now;
    g_msCount = g_msCount > elapsed ? (uint8_t)(g_msCount - elapsed) : 0;
}

void delayMs(uint16_t ms)
{
    uint8_t last = g_tick;
    while (ms != 0) {
        uint8_t now = g_tick;
        uint8_t elapsed = (uint8_t)(now - last);
        last = now;
        ms = elapsed >= ms ? 0 : (uint16_t)(ms - elapsed);
    }
}

/* Timer 0, 13-bit mode at 4 MHz: TH0 = ~settle, TL0 = 0 overflows after (settle + 1) x 32 counts,
 * (settle + 1) x 8 us. */
void timer0Start(uint8_t settle)
{
    TR0 = 0;
    TF0 = 0;
    TH0 = (uint8_t)~settle;
    TL0 = 0;
    TR0 = 1;
}

/* No short settle pending: the next wait for timer 0 passes at once. */
void timer0Expire(void)
{
    TR0 = 0;
    TF0 = 1;
}

static void chipInit(void)
{
    CPUCS = (CPUCS & ~bmCLKSPD) | bmCLKSPD48;
    EP1OUTCFG &= ~bmEPVALID;
    EP1INCFG &= ~bmEPVALID;
    EP4CFG &= ~bmEPVALID;
    EP8CFG &= ~bmEPVALID;
    EP2CFG = bmEPVALID | bmEPBULK | bmEPDOUBLE;
    EP6CFG = bmEPVALID | bmEPIN | bmEPBULK | bmEPDOUBLE;
    /* hand both endpoint 2 buffers to USB (TRM 8.6.2.2) */
    EP2BCL = bmSKIP;
    EP2BCL = bmSKIP;
    AUTOPTRSETUP = bmAPTRENABLE;
    WAKEUPCS |= bmWUEN;
    f_remoteWakeup = 1;

    IOA = 0;
    IOB = 0;
    IOD = 0;
    OEA = 0x7F; /* PA7 in: ADC1 data */
    OEB = 0x3F; /* PB6 status in, PB7 ADC2 data */
    OED = 0xFF;

    TMOD = 0x00;   /* timer 0 mode 0 (13-bit) */
    CKCON &= ~0x38; /* timers 0-2 at CLKOUT/12 */
    T2CON = 0x00;  /* 16-bit auto-reload */
    RCAP2H = TIMER2_RELOAD_H;
    RCAP2L = TIMER2_RELOAD_L;
    TH2 = TIMER2_RELOAD_H;
    TL2 = TIMER2_RELOAD_L;
    timer0Expire();
    ET2 = 1;
    TR2 = 1;

    g_minSettle = VNA_MIN_SETTLE_DEFAULT;
    usbInit();
    EA = 1;
}

/* Leaves the bus with RENUM set so that this firmware answers the next enumeration (TRM 3.6),
 * unless the firmware came from the boot EEPROM and has done so already. */
static void reenumerate(void)
{
    if (USBCS & bmRENUM)
        return;
    USBCS |= bmDISCON | bmRENUM;
    delayMs(1500);
    USBIRQ = 0xFF;
    EXIF &= ~bmEXIF_USBINT;
    USBCS &= ~bmDISCON;
}

static void pollingPass(void)
{
    if (!f_holdCommands)
        takeCommand();
    else
        lookForPreload();
    acquisitionStep();
    if (g_secondState != 0)
        advanceSecondFrequency();
    if (f_sweep)
        sweepStep();
    if (!f_holdReplies && !(EP6CS & bmEPFULL))
        commitReply();
}

void main(void)
{
    chipInit();
    reenumerate();
    for (;;) {
        clockService();
        if (g_setupPending) {
            g_setupPending = 0;
            handleSetup();
        }
        if (g_suspendPending) {
            g_suspendPending = 0;
            suspendUntilResume();
        }
        pollingPass();
    }
}
