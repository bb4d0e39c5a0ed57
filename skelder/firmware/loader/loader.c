/* Loader program: lets the host write and read any external-data address through vendor request
 * 0xA3 while the chip's own enumeration stays in force. Serves the FX2 (registers at 0xE6xx) and
 * the older EZ-USB (registers at 0x7Fxx), told apart by the writable bits of INTSETUP. The USB
 * interrupt routine only sets a flag; the loop clears it before it handles the request. */
#include <stdint.h>

#include "fx2_boot.h"
#include "fx2regs.h"

void loaderJumpTable(void) __interrupt(8) __naked; /* INT2 autovector table at 0x0400 */

/* older EZ-USB register set (EZ-USB technical reference, chapter 12) */
#define EZ_PORTCCFG XREG(0x7F95)
#define EZ_IN0BUF ((volatile __xdata uint8_t*)0x7F00)
#define EZ_OUT0BUF ((volatile __xdata uint8_t*)0x7EC0)
#define EZ_EP0CS XREG(0x7FB4)
#define EZ_IN0BC XREG(0x7FB5)
#define EZ_OUT0BC XREG(0x7FC5)
#define EZ_USBIRQ XREG(0x7FAB)
#define EZ_USBIEN XREG(0x7FAE)
#define EZ_USBBAV XREG(0x7FAF)
#define EZ_SETUPDAT ((volatile __xdata uint8_t*)0x7FE8)
#define EZ_HSNAK 0x02
#define EZ_IN0BSY 0x04
#define EZ_OUT0BSY 0x08

/* INTSETUP's writable bits read back as 0x0B on the FX2 (TRM 15.7) */
#define FX2_INTSETUP_PROBE 0x0B
#define EP0_PACKET 64

static volatile __bit s_setupPending;
static __bit s_fx2;

static volatile __xdata uint8_t* s_setup;
static volatile __xdata uint8_t* s_inBuf;
static volatile __xdata uint8_t* s_outBuf;
static volatile __xdata uint8_t* s_ep0cs;
static volatile __xdata uint8_t* s_inCount;
static volatile __xdata uint8_t* s_outCount;
static uint8_t s_inBusy, s_outBusy, s_hsnak;

void sudavIsr(void) __interrupt
{
    s_setupPending = 1;
    EXIF &= ~bmEXIF_USBINT;
    if (s_fx2)
        USBIRQ = bmSUDAV;
    else
        EZ_USBIRQ = 0x01;
}

static void detectChip(void)
{
    uint8_t saved = INTSETUP;
    INTSETUP = 0xFF;
    s_fx2 = INTSETUP == FX2_INTSETUP_PROBE;
    INTSETUP = saved;
    if (s_fx2) {
        s_setup = SETUPDAT;
        s_inBuf = EP0BUF;
        s_outBuf = EP0BUF;
        s_ep0cs = &EP0CS;
        s_inCount = &EP0BCL;
        s_outCount = &EP0BCL;
        s_inBusy = bmEPBUSY;
        s_outBusy = bmEPBUSY;
        s_hsnak = bmHSNAK;
    } else {
        s_setup = EZ_SETUPDAT;
        s_inBuf = EZ_IN0BUF;
        s_outBuf = EZ_OUT0BUF;
        s_ep0cs = &EZ_EP0CS;
        s_inCount = &EZ_IN0BC;
        s_outCount = &EZ_OUT0BC;
        s_inBusy = EZ_IN0BSY;
        s_outBusy = EZ_OUT0BSY;
        s_hsnak = EZ_HSNAK;
    }
}

static void enableSetupInterrupt(void)
{
    if (s_fx2) {
        USBIE = bmSUDAV;
        INTSETUP |= bmAV2EN;
        USBIRQ = 0xFF;
    } else {
        EZ_USBIEN = 0x01;
        EZ_USBBAV |= 0x01;
        EZ_USBIRQ = 0xFF;
    }
    EXIF &= ~bmEXIF_USBINT;
    EUSB = 1;
    EA = 1;
}

/* Host to device: wLength bytes in endpoint 0 packets, each written from the current address on
 * and never more than the request still announces. */
static void writeExternal(__xdata uint8_t* dst, uint16_t length)
{
    while (length != 0) {
        uint8_t n, i;
        if (s_fx2)
            EP0BCH = 0;
        *s_outCount = 0; /* arm endpoint 0 for the next OUT packet */
        while (*s_ep0cs & s_outBusy)
            ;
        n = *s_outCount;
        if (n == 0)
            return;
        if (n > EP0_PACKET)
            n = EP0_PACKET;
        if (n > length)
            n = (uint8_t)length;
        for (i = 0; i < n; ++i)
            dst[i] = s_outBuf[i];
        dst += n;
        length -= n;
    }
}

/* Device to host: packets of at most 64 bytes, each once the previous one has gone. */
static void readExternal(const __xdata uint8_t* src, uint16_t length)
{
    while (length != 0) {
        uint8_t n = length > EP0_PACKET ? EP0_PACKET : (uint8_t)length;
        uint8_t i;
        while (*s_ep0cs & s_inBusy)
            ;
        for (i = 0; i < n; ++i)
            s_inBuf[i] = src[i];
        if (s_fx2)
            EP0BCH = 0;
        *s_inCount = n;
        src += n;
        length -= n;
    }
}

static void handleSetup(void)
{
    uint8_t type = s_setup[0];
    uint8_t request = s_setup[1];
    __xdata uint8_t* address = (__xdata uint8_t*)(s_setup[2] | ((uint16_t)s_setup[3] << 8));
    uint16_t length = s_setup[6] | ((uint16_t)s_setup[7] << 8);
    if (request == FX2_REQ_EXT_RAM_WRITE && type == FX2_REQTYPE_VENDOR_OUT) {
        writeExternal(address, length);
    } else if (request == FX2_REQ_EXT_RAM_WRITE && type == FX2_REQTYPE_VENDOR_IN) {
        readExternal(address, length);
    } else if (request == FX2_REQ_LOADER_PROBE) {
        while (*s_ep0cs & s_inBusy)
            ;
        s_inBuf[0] = 0x01;
        if (s_fx2)
            EP0BCH = 0;
        *s_inCount = length != 0 ? 1 : 0;
    }
    *s_ep0cs |= s_hsnak; /* complete the status stage */
}

void main(void)
{
    detectChip();
    EZ_PORTCCFG |= 0xC0; /* older chip: port C 6-7 as the external RD and WR strobes */
    enableSetupInterrupt();
    for (;;) {
        if (s_setupPending) {
            s_setupPending = 0;
            handleSetup();
        }
    }
}
