/* Command packets from endpoint 2, the point pipeline, the hardware sweep and the replies on
 * endpoint 6. Every field is read only after the packet's byte count has been checked. */
#include "fx2regs.h"
#include "firmware.h"
#include "vna_protocol.h"

/* Turns host packets from endpoint 2 into DDS settings, timed measurements and sweeps, and returns
   the results on endpoint 6. takeCommand dispatches one packet per call; a point to be measured or
   a sweep is copied to g_packet, because its endpoint buffer goes back to USB while later steps
   still need the settings. Progress is kept in g_status and the f_ flags, shared with the
   acquisition code that fills g_data. While f_holdCommands is set, the main loop calls
   lookForPreload instead, which reads the waiting packet but leaves it queued. commitReply sends
   finished readings and ends that hold. */
uint8_t g_lastCommand;
uint8_t g_status;
uint8_t g_msCount;
uint8_t g_timeout;
uint8_t g_readingsLeft;
uint8_t g_stored;
uint8_t g_mode;
uint8_t g_minSettle;
uint8_t g_speedOverride;
/* 0 when no second frequency is pending, 1 until its words are shifted in, 2 until the first
   frequency's readings are complete, 3 while the second is measured. */
uint8_t g_secondState;
uint8_t g_nextSelect;
uint8_t g_nextCount;
__bit f_speedOverride, f_sweep, f_holdCommands, f_holdReplies, f_convRunning, f_convStarted,
    f_preloaded, f_strobed, f_quickStart, f_remoteWakeup;
__xdata uint8_t g_packet[28];
__xdata uint8_t __at(0xE000) g_data[240];

static __xdata uint8_t s_dds1[VNA_DDS_VALUE_LEN];
static __xdata uint8_t s_dds2[VNA_DDS_VALUE_LEN];
static uint32_t s_sweepCounter;

/* Bytes 1 to `last` of the packet; those beyond its `length` become 0. */
static void copyPacket(const __xdata uint8_t* p, uint8_t length, uint8_t last)
{
    /* The length must be at least 1, since 0 would wrap to 255. With 20 bytes and `last` 24, bytes
       1 to 19 are copied and 20 to 24 zeroed, so nothing remains from an earlier packet. */
    uint8_t i = length > last ? last : (uint8_t)(length - 1);
    xdataCopy(g_packet + 1, p + 1, i);
    for (++i; i <= last; ++i)
        g_packet[i] = 0;
}

/* Settle in 8 us units (flag 0x20, and always for a count of 0) is raised to `minSettle` and
 * timed by timer 0; in milliseconds it is counted down by the tick. */
void startMeasurement(uint8_t minSettle)
{
    uint8_t settle = g_packet[VNA_POINT_SETTLE];
    uint8_t flags = g_packet[VNA_POINT_FLAGS];
    uint8_t n = g_packet[VNA_POINT_COUNT] & VNA_COUNT_MASK;
    uint8_t limit = (flags & VNA_PF_PAIR) ? VNA_MAX_READINGS_PAIR : VNA_MAX_READINGS;
    if ((flags & VNA_PF_SETTLE_US) || settle == 0) {
        if (settle < minSettle)
            settle = minSettle;
        /* startPhase waits for both g_msCount at 0 and TF0, so each branch must leave the timing
           it does not use already finished. */
        g_msCount = 0;
        timer0Start(settle);
    } else {
        timer0Expire();
        g_msCount = settle;
    }
    g_readingsLeft = n > limit ? limit : n;
    if (g_readingsLeft != 0) {
        if (flags & VNA_PF_HOLD_CMD)
            f_holdCommands = 1;
        if (flags & VNA_PF_HOLD_REPLY)
            f_holdReplies = 1;
        g_status |= VNA_ST_NOT_STARTED;
        g_status &= ~VNA_ST_READY_EARLY;
        g_mode = g_packet[VNA_POINT_MODE];
        if (f_speedOverride)
            g_mode = (g_mode & (uint8_t)~VNA_MODE_SPEED_MASK) | g_speedOverride;
    }
    g_timeout = 0;
}

static void pointCommand(const __xdata uint8_t* p, uint16_t length)
{
    uint8_t flags = p[VNA_POINT_FLAGS];
    f_sweep = 0;
    TR2 = 1;
    if (flags & VNA_PF_RESET)
        ddsReset();
    /* With LOAD, a set STROBE flag means the words are shifted in but not strobed here; without
       LOAD it strobes what was shifted in earlier. Preloaded words are not sent again, and if
       readPhase has strobed them, the strobe and switch bits are skipped too. */
    if (flags & VNA_PF_LOAD) {
        if (!f_preloaded)
            ddsLoad(p + VNA_POINT_DDS1, p + VNA_POINT_DDS2);
        if (!(flags & VNA_PF_STROBE) && !f_strobed) {
            ddsStrobe();
            applySwitchBits(p[VNA_POINT_COUNT]);
        }
    } else if (flags & VNA_PF_STROBE) {
        ddsStrobe();
    }
    f_preloaded = 0;
    f_strobed = 0;
    g_secondState = ((flags & VNA_PF_PAIR) && length >= VNA_POINT_LEN_PAIR) ? 1 : 0;
    if (p[VNA_POINT_COUNT] != 0) {
        /* The length is limited before the cast: 256 would otherwise become 0 as uint8_t. */
        copyPacket(p, length > VNA_POINT_LEN_PAIR ? VNA_POINT_LEN_PAIR : (uint8_t)length, 24);
        g_stored = 0;
        startMeasurement(g_minSettle);
        g_status &= ~(VNA_ST_TIMEOUT | VNA_ST_READINGS);
    } else {
        f_convStarted = 0;
    }
}

/* A packet of 5 to 7 bytes applies the fields it holds. */
static void linesCommand(const __xdata uint8_t* p, uint16_t length)
{
    uint8_t mask = p[VNA_LINES_MASK];
    if (mask & VNA_LM_PORTA)
        IOA = p[VNA_LINES_PORTA];
    if (mask & VNA_LM_PORTB)
        IOB = p[VNA_LINES_PORTB];
    /* Applied after the port B byte, so the attenuator bits win over it: value 3 becomes 0x0C in
       bits 2 to 4. A value at or above the limit changes nothing. */
    if ((mask & VNA_LM_ATTEN) && p[VNA_LINES_ATTEN] < VNA_ATTEN_LIMIT)
        IOB = (IOB & ~0x1C) | (uint8_t)(p[VNA_LINES_ATTEN] << 2);
    if ((mask & VNA_LM_PORTD) && length > VNA_LINES_PORTD)
        IOD = p[VNA_LINES_PORTD];
    if ((mask & VNA_LM_SWITCH) && length > VNA_LINES_SWITCH)
        IOA = (IOA & ~0x03) | (p[VNA_LINES_SWITCH] & 0x03);
}

static void optionCommand(const __xdata uint8_t* p)
{
    uint8_t mask = p[VNA_OPTIONS_MASK];
    if (mask & VNA_OM_SPEED) {
        uint8_t v = p[VNA_OPTIONS_SPEED];
        f_speedOverride = v < VNA_SPEED_LIMIT;
        g_speedOverride = v & VNA_MODE_SPEED_MASK;
    }
    if (mask & VNA_OM_MIN_SETTLE)
        g_minSettle = p[VNA_OPTIONS_MIN_SETTLE];
}

/* Prepares the first sweepStep: start values shifted in but not strobed, both settle timings
   finished, counter 0. The sweep then repeats until a point command arrives. */
static void sweepCommand(const __xdata uint8_t* p)
{
    uint8_t i;
    copyPacket(p, VNA_SWEEP_LEN, VNA_SWEEP_LEN - 1);
    for (i = 0; i < VNA_DDS_VALUE_LEN; ++i) {
        s_dds1[i] = g_packet[VNA_SWEEP_DDS1_START + i];
        s_dds2[i] = g_packet[VNA_SWEEP_DDS2_START + i];
    }
    f_sweep = 1;
    TR2 = 1;
    timer0Expire();
    g_msCount = 0;
    s_sweepCounter = 0;
    ddsLoad(s_dds1, s_dds2);
}

void takeCommand(void)
{
    const __xdata uint8_t* p = EP2FIFOBUF;
    uint16_t length;
    if (EP2CS & bmEPEMPTY)
        return;
    length = EP2BCL | ((uint16_t)EP2BCH << 8);
    if (length != 0) {
        uint8_t command = p[0];
        g_lastCommand = command;
        switch (command) {
        case VNA_CMD_POINT:
            if (length >= VNA_POINT_LEN)
                pointCommand(p, length);
            else
                f_sweep = 0;
            break;
        case VNA_CMD_LINES:
            if (length >= VNA_LINES_MIN_LEN)
                linesCommand(p, length);
            break;
        case VNA_CMD_OPTIONS:
            if (length >= VNA_OPTIONS_LEN)
                optionCommand(p);
            break;
        case VNA_CMD_SWEEP:
            if (length >= VNA_SWEEP_LEN)
                sweepCommand(p);
            break;
        default:
            g_lastCommand = 0;
            EP0CS |= bmEPSTALL;
            break;
        }
    }
    /* Must come last, since the handlers read their fields straight from the endpoint buffer. */
    EP2BCL = bmSKIP; /* back to USB */
}

/* While commands are held: shift the waiting point's words in without the strobe, so that they
 * can be strobed before the current point's last reading. */
void lookForPreload(void)
{
    const __xdata uint8_t* p = EP2FIFOBUF;
    uint8_t flags, settle;
    if (f_preloaded || !(f_convRunning || f_convStarted) || (EP2CS & bmEPEMPTY))
        return;
    if (EP2BCH == 0 && EP2BCL < VNA_POINT_LEN)
        return;
    if (p[0] != VNA_CMD_POINT)
        return;
    flags = p[VNA_POINT_FLAGS];
    if ((flags & (VNA_PF_LOAD | VNA_PF_PRELOAD)) != (VNA_PF_LOAD | VNA_PF_PRELOAD) || (flags & VNA_PF_RESET))
        return;
    ddsLoad(p + VNA_POINT_DDS1, p + VNA_POINT_DDS2);
    f_preloaded = 1;
    f_strobed = 0;
    settle = p[VNA_POINT_SETTLE];
    g_nextSelect = chipSelects(p[VNA_POINT_MODE]);
    g_nextCount = p[VNA_POINT_COUNT];
    /* Lets readPhase start the next point's conversion together with the last reading. A settle of
       0 or of up to 14 units (112 us) qualifies, a longer one or one in milliseconds does not. */
    f_quickStart = (p[VNA_POINT_COUNT] & VNA_COUNT_MASK) != 0
                   && (settle == 0 || ((flags & VNA_PF_SETTLE_US) && settle < 15));
}

void advanceSecondFrequency(void)
{
    switch (g_secondState) {
    case 1:
        if (f_convRunning) {
            ddsLoad(g_packet + VNA_POINT_DDS1_B, g_packet + VNA_POINT_DDS2_B);
            g_secondState = 2;
        }
        break;
    case 2:
        if (g_status & VNA_ST_READINGS) {
            /* The second measurement reuses the settings in g_packet without the minimum settle;
               g_stored is kept, so its words are appended to the first ones. */
            startMeasurement(0);
            f_convRunning = 1;
            /* Cleared before commitReply runs in the same pass, so the words are sent only once
               both frequencies have been read. */
            g_status &= ~VNA_ST_READINGS;
            g_secondState = 3;
        }
        break;
    default:
        if (g_status & VNA_ST_READINGS)
            g_secondState = 0;
        break;
    }
}

static void addStep(__xdata uint8_t* value, uint8_t stepAt, uint8_t startAt)
{
    /* An int has 16 bits on this target: without the uint16_t cast, a byte of 0x80 or more would
       shift into the sign bit and spread ones over the upper half. */
    uint32_t word = ((uint32_t)value[1] << 24) | ((uint32_t)value[2] << 16) | ((uint16_t)value[3] << 8) | value[4];
    uint32_t step = ((uint32_t)g_packet[stepAt + 1] << 24) | ((uint32_t)g_packet[stepAt + 2] << 16)
                    | ((uint16_t)g_packet[stepAt + 3] << 8) | g_packet[stepAt + 4];
    word += step;
    /* The upper five bits are added on their own, modulo 32, with no carry from the word: 0xF8
       plus 0x10 gives 0x08. The low three bits are taken afresh from the start value. */
    value[0] = (uint8_t)(((value[0] & 0xF8) + (g_packet[stepAt] & 0xF8)) & 0xF8) | (g_packet[startAt] & 0x07);
    value[1] = (uint8_t)(word >> 24);
    value[2] = (uint8_t)(word >> 16);
    value[3] = (uint8_t)(word >> 8);
    value[4] = (uint8_t)word;
}

static void loadStart(void)
{
    uint8_t i;
    for (i = 0; i < VNA_DDS_VALUE_LEN; ++i) {
        s_dds1[i] = g_packet[VNA_SWEEP_DDS1_START + i];
        s_dds2[i] = g_packet[VNA_SWEEP_DDS2_START + i];
    }
}

/* One step per polling pass: strobe the values shifted in on the previous step, then shift the
 * next ones. The first step of a pass holds the start values with the marker low. */
void sweepStep(void)
{
    uint8_t flags = g_packet[VNA_SWEEP_FLAGS];
    __bit first = s_sweepCounter == 0;
    __bit more = s_sweepCounter >= 2;
    __bit last = s_sweepCounter == 1;
    uint8_t settle;
    if (g_msCount != 0)
        return;
    TR2 = 0;
    while (!TF0)
        ;
    ddsStrobe();
    TR0 = 0;
    settle = first ? g_packet[VNA_SWEEP_FIRST_SETTLE] : g_packet[VNA_SWEEP_SETTLE];
    if (flags & (first ? VNA_SF_FIRST_US : VNA_SF_SETTLE_US)) {
        timer0Start(settle);
    } else {
        timer0Expire();
        g_msCount = settle;
        /* Restarts timer 2 from its reload value, so that the first millisecond counted is a full
           one. */
        TH2 = RCAP2H;
        TL2 = RCAP2L;
    }
    TR2 = 1;
    if (flags & VNA_SF_MARKER)
        PA1 = first ? 0 : 1;
    /* Wraps below 0 on the first step, but the step count loaded further down overwrites it. With
       a count of 3 and a step d, the strobed values are start (the hold), start, start+d,
       start+2d, then the hold again. */
    --s_sweepCounter;
    if (more) {
        addStep(s_dds1, VNA_SWEEP_DDS1_STEP, VNA_SWEEP_DDS1_START);
        addStep(s_dds2, VNA_SWEEP_DDS2_STEP, VNA_SWEEP_DDS2_START);
    } else {
        loadStart();
        /* The power-down bits take effect at the next strobe, which is the first step of the next
           pass; that step's loadStart removes them again. */
        if (last && (flags & VNA_SF_POWER_DOWN)) {
            s_dds1[0] |= VNA_DDS_POWER_DOWN;
            s_dds2[0] |= VNA_DDS_POWER_DOWN;
        }
    }
    if (first)
        s_sweepCounter = ((uint32_t)g_packet[VNA_SWEEP_STEPS] << 24) | ((uint32_t)g_packet[VNA_SWEEP_STEPS + 1] << 16)
                         | ((uint16_t)g_packet[VNA_SWEEP_STEPS + 2] << 8) | g_packet[VNA_SWEEP_STEPS + 3];
    ddsLoad(s_dds1, s_dds2);
}

/* Status, input levels and, once the point's readings are complete, the words. A reply without
 * words carries a count of 0. */
void commitReply(void)
{
    __xdata uint8_t* q = EP6FIFOBUF;
    uint16_t length = VNA_REPLY_HEADER_LEN;
    q[VNA_REPLY_COMMAND] = g_lastCommand;
    q[VNA_REPLY_STATUS] = g_status | (PB6 ? 0 : VNA_ST_SWITCHED_OFF);
    q[VNA_REPLY_PORTA] = IOA;
    q[VNA_REPLY_PORTB] = IOB;
    q[VNA_REPLY_COUNT] = 0;
    if (g_status & VNA_ST_READINGS) {
        uint8_t n = (uint8_t)(g_stored << 2);
        q[VNA_REPLY_COUNT] = g_stored;
        if (n != 0)
            xdataCopy(q + VNA_REPLY_WORDS, g_data, n);
        length += n;
        g_stored = 0;
        g_status &= ~(VNA_ST_READINGS | VNA_ST_READY_EARLY);
        f_holdCommands = 0;
    }
    /* Writing EP6BCL hands the buffer to USB, so the contents and the high byte must be in place
       first. */
    EP6BCH = (uint8_t)(length >> 8);
    EP6BCL = (uint8_t)length;
}
