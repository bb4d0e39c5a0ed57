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

/* Raise chip select (aborts a pending data output and starts a conversion), take the clock low,
 * lower chip select with the clock low (external serial clock). */
void startConversion(uint8_t mode)
{
    uint8_t sel = selection(mode);
    chipSelect(sel, 1);
    PB0 = 0;
    chipSelect(sel, 0);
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

/* One reading: 32 clock cycles, most significant bit first. The serial input carries mode bits
 * 4-0 in the first five cycles (the next conversion's speed), low afterwards. Data are sampled
 * with the clock high; the clock stays high after the 32nd bit. */
static void readWords(uint8_t sel)
{
    __xdata uint8_t* out1 = g_data + ((uint16_t)g_stored << 2);
    __xdata uint8_t* out2 = sel == SEL_BOTH ? out1 + 4 : out1;
    uint8_t sdi = (uint8_t)(g_mode << 3);
    uint8_t byteIndex, bit;
    for (byteIndex = 0; byteIndex < 4; ++byteIndex) {
        uint8_t a = 0, b = 0;
        for (bit = 0; bit < 8; ++bit) {
            PA5 = (sdi & 0x80) ? 1 : 0;
            sdi <<= 1;
            PB0 = 1;
            a <<= 1;
            b <<= 1;
            if (!PA7)
                a |= 1;
            if (!PB7)
                b |= 1;
            if (byteIndex != 3 || bit != 7)
                PB0 = 0;
        }
        if (sel & SEL_ADC1)
            out1[byteIndex] = a;
        if (sel & SEL_ADC2)
            out2[byteIndex] = b;
    }
    PA5 = 0;
    g_stored += sel == SEL_BOTH ? 2 : 1;
}

static void startPhase(uint8_t sel)
{
    if (!f_convStarted) {
        __bit idle = PB0;
        if ((sel & SEL_ADC1) && PB5)
            idle = 0;
        if ((sel & SEL_ADC2) && PB1)
            idle = 0;
        if (!idle) {
            /* recover: with the clock low, clock out six bits of a finished conversion; the
               serial input (shared with the RF DDS data) carries this point's speed code, not
               whatever DDS bit was last on it */
            chipSelect(sel, 0);
            PB0 = 0;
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
    if (sel == SEL_ADC1)
        PB1 = 1;
    else if (sel == SEL_ADC2)
        PB5 = 1;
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

static void readPhase(uint8_t sel)
{
    if (!ready(sel)) {
        if (g_timeout >= 4)
            abandonPoint();
        return;
    }
    if (g_readingsLeft == 1) {
        /* the next point's words already sit in the DDS: strobe them now, so that they settle
           while the last reading is clocked out */
        if (g_secondState == 2) {
            ddsStrobe();
        } else if (f_preloaded && !f_strobed) {
            ddsStrobe();
            applySwitchBits(EP2FIFOBUF[VNA_POINT_COUNT]);
            f_strobed = 1;
        }
    }
    if ((uint8_t)(g_stored + 2) > VNA_REPLY_MAX_WORDS) {
        abandonPoint();
        return;
    }
    readWords(sel);
    --g_readingsLeft;
    g_timeout = 0;
    if (g_readingsLeft != 0) {
        PB0 = 0; /* 32nd falling edge: next conversion */
        return;
    }
    f_convRunning = 0;
    f_holdReplies = 0;
    g_status |= VNA_ST_READINGS;
    if (f_strobed && f_quickStart) {
        startConversion(g_nextMode);
        f_convStarted = 1;
    }
}

void acquisitionStep(void)
{
    uint8_t sel = selection(g_mode);
    if (g_status & VNA_ST_NOT_STARTED)
        startPhase(sel);
    else if (g_readingsLeft != 0 && f_convRunning)
        readPhase(sel);
}
