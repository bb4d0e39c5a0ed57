/* USB device framework: the autovectored USB interrupt routines (flags only) and the standard
 * requests of USB 2.0 chapter 9, answered from the descriptor block at 0x0C00. */
#include "fx2regs.h"
#include "firmware.h"
#include "vna_protocol.h"

/* descriptor block, laid out in descriptors.c */
extern __code const uint8_t g_descriptors[];
#define DESC_DEVICE 0x00
#define DESC_QUALIFIER 0x12
#define DESC_CONFIG_HS 0x1C
#define DESC_CONFIG_FS 0x3C
#define DESC_STRING0 0x5C
#define DESC_STRING1 0x60
#define DESC_STRING2 0x70
#define DESC_CONFIG_LEN 32

#define EP0_PACKET 64

volatile __bit g_setupPending;
volatile __bit g_suspendPending;

static uint8_t s_configuration;
static uint8_t s_alternate;

/* The INT2 request flag in EXIF and the source bit in USBIRQ are both cleared by writing
 * (TRM 4.3.2); clearing before return keeps a new request of the same kind. */
#define USB_ISR_ACK(bit) \
    do {                  \
        EXIF &= ~bmEXIF_USBINT; \
        USBIRQ = (bit);   \
    } while (0)

void sudavIsr(void) __interrupt
{
    g_setupPending = 1;
    USB_ISR_ACK(bmSUDAV);
}

void suspendIsr(void) __interrupt
{
    g_suspendPending = 1;
    USB_ISR_ACK(bmSUSP);
}

/* The configuration served for the current speed is chosen from USBCS.HSM when it is asked for,
 * so the reset and high-speed interrupts have nothing to swap. */
void usbResetIsr(void) __interrupt
{
    USB_ISR_ACK(bmURES);
}

void highSpeedIsr(void) __interrupt
{
    USB_ISR_ACK(bmHSGRANT);
}

void spareUsbIsr(void) __interrupt
{
    EXIF &= ~bmEXIF_USBINT;
    USBIRQ = (uint8_t)~(bmSUDAV | bmSUSP | bmURES | bmHSGRANT);
}

void fifoIsr(void) __interrupt
{
    EXIF &= ~0x40;
    INT4CLR = 0;
}

void usbInit(void)
{
    INTSETUP |= bmAV2EN;
    USBIRQ = 0xFF;
    USBIE = bmSUDAV | bmSUSP | bmURES | bmHSGRANT;
    EXIF &= ~bmEXIF_USBINT;
    EUSB = 1;
    ERESI = 1;
}

static void waitEp0(void)
{
    while (EP0CS & bmEPBUSY)
        ;
}

/* Sends `length` bytes from code memory in endpoint 0 packets, at most what the host asked for.
 * `otherSpeed` rewrites the descriptor type of a configuration to OTHER_SPEED_CONFIGURATION. */
static void sendCode(const __code uint8_t* src, uint16_t length, __bit otherSpeed)
{
    uint16_t asked = SETUPDAT[6] | ((uint16_t)SETUPDAT[7] << 8);
    uint8_t n, i;
    __bit first = 1;
    if (length > asked)
        length = asked;
    do {
        n = length > EP0_PACKET ? EP0_PACKET : (uint8_t)length;
        waitEp0();
        for (i = 0; i < n; ++i)
            EP0BUF[i] = src[i];
        if (first && otherSpeed && n > 1)
            EP0BUF[1] = 0x07;
        first = 0;
        EP0BCH = 0;
        EP0BCL = n;
        src += n;
        length -= n;
    } while (length != 0);
}

static void sendTwo(uint8_t b0, uint8_t b1)
{
    uint8_t n = SETUPDAT[6] < 2 && SETUPDAT[7] == 0 ? SETUPDAT[6] : 2;
    waitEp0();
    EP0BUF[0] = b0;
    EP0BUF[1] = b1;
    EP0BCH = 0;
    EP0BCL = n;
}

/* EPxCS register of an endpoint address, or 0 for an endpoint this firmware doesn't serve. */
static volatile __xdata uint8_t* endpointCs(uint8_t ep)
{
    switch (ep) {
    case 0x00:
    case 0x80:
        return &EP0CS;
    case VNA_EP_OUT:
        return &EP2CS;
    case VNA_EP_IN:
        return &EP6CS;
    default:
        return 0;
    }
}

/* Returns 0 when the request is to be stalled. */
static __bit getDescriptor(void)
{
    __bit high = (USBCS & bmHSM) != 0;
    switch (SETUPDAT[3]) {
    case 0x01:
        sendCode(g_descriptors + DESC_DEVICE, 18, 0);
        return 1;
    case 0x02:
        sendCode(g_descriptors + (high ? DESC_CONFIG_HS : DESC_CONFIG_FS), DESC_CONFIG_LEN, 0);
        return 1;
    case 0x07:
        sendCode(g_descriptors + (high ? DESC_CONFIG_FS : DESC_CONFIG_HS), DESC_CONFIG_LEN, 1);
        return 1;
    case 0x06:
        sendCode(g_descriptors + DESC_QUALIFIER, 10, 0);
        return 1;
    case 0x03:
        switch (SETUPDAT[2]) {
        case 0:
            sendCode(g_descriptors + DESC_STRING0, g_descriptors[DESC_STRING0], 0);
            return 1;
        case 1:
            sendCode(g_descriptors + DESC_STRING1, g_descriptors[DESC_STRING1], 0);
            return 1;
        case 2:
            sendCode(g_descriptors + DESC_STRING2, g_descriptors[DESC_STRING2], 0);
            return 1;
        default:
            return 0;
        }
    default:
        return 0;
    }
}

/* SET_FEATURE / CLEAR_FEATURE: device remote wakeup and endpoint halt. */
static __bit feature(__bit set)
{
    volatile __xdata uint8_t* cs;
    uint8_t recipient = SETUPDAT[0] & 0x1F;
    if (recipient == 0 && SETUPDAT[2] == 1) {
        f_remoteWakeup = set;
        return 1;
    }
    if (recipient != 2 || SETUPDAT[2] != 0)
        return 0;
    cs = endpointCs(SETUPDAT[4]);
    if (!cs)
        return 0;
    if (set) {
        *cs |= bmEPSTALL;
    } else {
        *cs &= ~bmEPSTALL;
        /* reset the data toggle (TRM 15.11.4): select the endpoint, then set R */
        TOGCTL = (SETUPDAT[4] & 0x0F) | ((SETUPDAT[4] & 0x80) >> 3);
        TOGCTL |= 0x20;
    }
    return 1;
}

static __bit getStatus(void)
{
    volatile __xdata uint8_t* cs;
    switch (SETUPDAT[0] & 0x1F) {
    case 0:
        sendTwo(f_remoteWakeup ? 0x02 : 0x00, 0);
        return 1;
    case 1:
        sendTwo(0, 0);
        return 1;
    case 2:
        cs = endpointCs(SETUPDAT[4]);
        if (!cs)
            return 0;
        sendTwo((*cs & bmEPSTALL) ? 1 : 0, 0);
        return 1;
    default:
        return 0;
    }
}

/* Setup requests are dispatched by request code alone; codes 12 and above are stalled. */
void handleSetup(void)
{
    __bit ok = 0;
    switch (SETUPDAT[1]) {
    case 0x00:
        ok = getStatus();
        break;
    case 0x01:
        ok = feature(0);
        break;
    case 0x03:
        ok = feature(1);
        break;
    case 0x05: /* SET_ADDRESS is carried out by the chip (TRM 2.3.1) */
        ok = 1;
        break;
    case 0x06:
        ok = getDescriptor();
        break;
    case 0x08:
        waitEp0();
        EP0BUF[0] = s_configuration;
        EP0BCH = 0;
        EP0BCL = SETUPDAT[6] != 0 || SETUPDAT[7] != 0 ? 1 : 0;
        ok = 1;
        break;
    case 0x09:
        s_configuration = SETUPDAT[2];
        ok = 1;
        break;
    case 0x0A:
        waitEp0();
        EP0BUF[0] = s_alternate;
        EP0BCH = 0;
        EP0BCL = SETUPDAT[6] != 0 || SETUPDAT[7] != 0 ? 1 : 0;
        ok = 1;
        break;
    case 0x0B:
        s_alternate = SETUPDAT[2];
        ok = 1;
        break;
    default: /* 2, 4, SET_DESCRIPTOR (7), vendor and the rest */
        break;
    }
    if (!ok)
        EP0CS |= bmEPSTALL;
    EP0CS |= bmHSNAK;
}

/* In suspend the chip stops its oscillator until resume (TRM 6.4); on a resume caused by the
 * WAKEUP pin, signal remote wakeup when the host enabled it (K state for 10-15 ms, USB 2.0 7.1.7.7). */
void suspendUntilResume(void)
{
    WAKEUPCS |= bmWU | bmWU2;
    SUSPEND = 0;
    PCON |= 0x01;
    if (f_remoteWakeup && (WAKEUPCS & bmWU)) {
        USBCS |= bmSIGRESUME;
        delayMs(12);
        USBCS &= ~bmSIGRESUME;
    }
}
