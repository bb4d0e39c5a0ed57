/* VNA interface firmware: chip set-up, re-enumeration and the main polling loop. The interrupt
 * routines' prototypes stand here because SDCC lays out the vector table from the file holding
 * main: without them its start-up code would be linked over the vectors at 0x0043 and 0x0053.
 * Timer 2's routine is in timer.c, the tables in jumptable.c and fifotable.c. */
#include "fx2regs.h"
#include "firmware.h"
#include "vna_protocol.h"

void timer2Isr(void) __interrupt(5);
void resumeIsr(void) __interrupt(6);
void usbJumpTable(void) __interrupt(8) __naked;  /* autovector table at 0x0B00 (TRM 4.3.2) */
void fifoJumpTable(void) __interrupt(10) __naked; /* INT4 autovector entries at 0x0B80 */

void resumeIsr(void) __interrupt(6)
{
    RESI = 0;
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

    timerInit();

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
