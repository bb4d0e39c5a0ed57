/* The two LTC2440 converters: shared serial clock PB0 and serial input PA5; ADC1 chip select PB5
 * and data PA7, ADC2 chip select PB1 and data PB7. The data lines are inverted on the board: a
 * high level means end of conversion (SDO low), a low level reads as a 1 bit. A chip select that
 * falls while the clock is low selects the external serial clock; a rising chip select during data
 * output, or the 32nd falling clock edge, starts the next conversion (LTC2440 data sheet,
 * "Serial Interface"). */
#include "fx2regs.h"
#include "firmware.h"
#include "vna_protocol.h"

#define SEL_ADC1 0x01
#define SEL_ADC2 0x02
#define SEL_BOTH 0x03

static uint8_t selection(uint8_t mode)
{
    if (mode & VNA_MODE_ADC2_ONLY)
        return SEL_ADC2;
    if (mode & VNA_MODE_BOTH)
        return SEL_BOTH;
    return SEL_ADC1;
}

static __bit ready(uint8_t sel)
{
    if ((sel & SEL_ADC1) && !PA7)
        return 0;
    if ((sel & SEL_ADC2) && !PB7)
        return 0;
    return 1;
}

static void chipSelect(uint8_t sel, __bit level)
{
    if (sel & SEL_ADC1)
        PB5 = level;
    if (sel & SEL_ADC2)
        PB1 = level;
}

/* Port B chip select lines of the converters `mode` reads. */
uint8_t chipSelects(uint8_t mode)
{
    if (mode & VNA_MODE_ADC2_ONLY)
        return 0x02;
    if (mode & VNA_MODE_BOTH)
        return 0x22;
    return 0x20;
}

/* Raise chip select (aborts a pending data output and starts a conversion), take the clock low,
 * lower chip select with the clock low (external serial clock). Straight-line: the converters
 * idle until it has run. */
void startConversion(uint8_t mode)
{
    if (mode & VNA_MODE_ADC2_ONLY) {
        PB1 = 1;
        PB0 = 0;
        PB1 = 0;
    } else if (mode & VNA_MODE_BOTH) {
        PB5 = 1;
        PB1 = 1;
        PB0 = 0;
        PB5 = 0;
        PB1 = 0;
    } else {
        PB5 = 1;
        PB0 = 0;
        PB5 = 0;
    }
}

/* Waits for the selected ready lines and reads as readWhenReady does; polls in a tight loop while
 * nothing else needs the polling pass: no setup request or suspend, no command packet arriving
 * that the pass would take or preload, no reply to commit and no sweep. New ticks are folded in
 * meanwhile (settle and time-out counts). 0 when the pass must go on first. */
static uint8_t waitAndRead(uint8_t sel)
{
    __bit watchCommands = !(f_holdCommands && f_preloaded);
    g_ioPolls = 1;
    if (!f_holdReplies || f_sweep)
        return readWhenReady(sel);
    if (!(EP2CS & bmEPEMPTY)) {
        /* already seen by this pass: taken next pass, or not to be preloaded */
        if (!f_holdCommands)
            return readWhenReady(sel);
        watchCommands = 0;
    }
    g_ioPolls = 64;
    for (;;) {
        if (readWhenReady(sel))
            return 1;
        clockService();
        if (g_timeout >= 4 || g_setupPending || g_suspendPending)
            return 0;
        if (watchCommands && !(EP2CS & bmEPEMPTY))
            return 0;
    }
}

static void abandonPoint(void)
{
    g_stored = 0;
    g_readingsLeft = 0;
    f_holdCommands = 0;
    f_holdReplies = 0;
    f_convRunning = 0;
    g_mode = 0;
    g_status |= VNA_ST_TIMEOUT;
    g_status &= ~(VNA_ST_READINGS | VNA_ST_NOT_STARTED);
}

static void store4(__xdata uint8_t* out, const __data uint8_t* in)
{
    *out++ = *in++;
    *out++ = *in++;
    *out++ = *in++;
    *out = *in;
}

/* Stores the last reading of the selected converters, four bytes each, big-endian. */
static void storeWords(uint8_t sel)
{
    __xdata uint8_t* out = g_data + ((uint16_t)g_stored << 2);
    if (sel & SEL_ADC1) {
        store4(out, g_word);
        out += 4;
        ++g_stored;
    }
    if (sel & SEL_ADC2) {
        store4(out, g_word + 4);
        ++g_stored;
    }
}

static void startPhase(uint8_t sel)
{
    /* the converter not read is deselected first: the recovery clocks below reach it too */
    if (sel == SEL_ADC1)
        PB1 = 1;
    else if (sel == SEL_ADC2)
        PB5 = 1;
    if (!f_convStarted) {
        __bit idle = PB0;
        if ((sel & SEL_ADC1) && PB5)
            idle = 0;
        if ((sel & SEL_ADC2) && PB1)
            idle = 0;
        if (!idle) {
            /* recover: with the clock low, clock out six bits of a finished conversion; the
               serial input (shared with the RF DDS data) carries this point's speed code, not
               whatever DDS bit was last on it. The clock goes low first: a chip select falling
               with the clock high would select the converter's internal serial clock */
            PB0 = 0;
            chipSelect(sel, 0);
            if (ready(sel) || g_timeout >= 4) {
                uint8_t i;
                uint8_t sdi = (uint8_t)(g_mode << 3);
                for (i = 0; i < 5; ++i) {
                    PA5 = (sdi & 0x80) ? 1 : 0;
                    sdi <<= 1;
                    PB0 = 1;
                    PB0 = 0;
                }
                PA5 = 0;
                PB0 = 1;
            }
            return;
        }
    }
    if (g_msCount != 0 || !TF0)
        return;
    if (!f_convStarted)
        startConversion(g_mode);
    f_convStarted = 0;
    g_status &= ~VNA_ST_NOT_STARTED;
    g_timeout = 0;
    f_convRunning = 1;
    if (ready(sel))
        g_status |= VNA_ST_READY_EARLY;
}

/* What follows the ready lines is decided before they are polled: from the ready lines to the
 * next conversion's start the converters idle. */
static void readPhase(uint8_t sel)
{
    __bit preloadStrobe = 0;
    g_ioStrobe = 0;
    g_ioSwitch = 0;
    g_ioSelect = 0;
    g_ioFall = 1;
    if (g_readingsLeft == 1) {
        /* the next point's words already sit in the DDS: strobe them before the last reading, so
           that they settle while it is clocked out */
        if (g_secondState == 2) {
            g_ioStrobe = 1;
        } else if (f_preloaded && !f_strobed) {
            g_ioStrobe = 1;
            preloadStrobe = 1;
            g_ioSwitch = (g_nextCount & VNA_COUNT_SWITCH) != 0;
            g_ioPa0 = (g_nextCount & VNA_COUNT_SW_PA0) != 0;
            g_ioPa1 = (g_nextCount & VNA_COUNT_SW_PA1) != 0;
        }
        if ((f_strobed || preloadStrobe) && f_quickStart)
            g_ioSelect = g_nextSelect; /* the next point's conversion starts at once */
        else
            g_ioFall = 0;
    }
    g_ioRead = (uint8_t)(g_stored + 2) <= VNA_REPLY_MAX_WORDS;
    if (!waitAndRead(sel)) {
        if (g_timeout >= 4)
            abandonPoint();
        return;
    }
    if (preloadStrobe)
        f_strobed = 1;
    if (!g_ioRead) {
        abandonPoint();
        return;
    }
    if (g_ioSelect != 0)
        f_convStarted = 1;
    --g_readingsLeft;
    storeWords(sel);
    g_timeout = 0;
    if (g_readingsLeft != 0)
        return;
    f_convRunning = 0;
    f_holdReplies = 0;
    g_status |= VNA_ST_READINGS;
}

void acquisitionStep(void)
{
    uint8_t sel = selection(g_mode);
    if (g_status & VNA_ST_NOT_STARTED)
        startPhase(sel);
    else if (g_readingsLeft != 0 && f_convRunning)
        readPhase(sel);
}
