/* Vendor-request program for the EEPROM page: loaded into RAM while the chip's own enumeration stays
 * in force, it serves requests 0xA2 and 0xA9 on endpoint 0 (wValue = EEPROM address, data in the
 * data stage) on the board's serial boot EEPROM, a part with two address bytes at I2C address 0x51
 * (FX2 TRM 13.3). The USB interrupt routine only sets a flag; the loop clears it before it serves. */
#include <stdint.h>

#include "fx2regs.h"

void vendAxJumpTable(void) __interrupt(8) __naked; /* INT2 autovector table at 0x0400 */

/* I2C controller (TRM 13.4, 15.12) */
#define I2CS XREG(0xE678)
#define I2DAT XREG(0xE679)
#define bmSTART 0x80
#define bmSTOP 0x40
#define bmLASTRD 0x20
#define bmBERR 0x04
#define bmACK 0x02
#define bmDONE 0x01

#define EEPROM_WRITE 0xA2 /* 0x51 << 1 */
#define EEPROM_READ 0xA3
#define REQ_EEPROM 0xA2
#define REQ_EEPROM_A9 0xA9
#define EP0_PACKET 64
#define bmEP0STALL 0x01 /* EP0CS (TRM 15.6) */
#define ACK_POLLS 200 /* a 24LC128 write cycle lasts at most 5 ms; each poll is an address byte */

static volatile __bit s_setupPending;

void sudavIsr(void) __interrupt
{
    s_setupPending = 1;
    EXIF &= ~bmEXIF_USBINT;
    USBIRQ = bmSUDAV;
}

static __bit waitDone(void)
{
    while (!(I2CS & (bmDONE | bmBERR)))
        ;
    return (I2CS & (bmBERR | bmACK)) == bmACK;
}

static void stop(void)
{
    I2CS |= bmSTOP;
    while (I2CS & bmSTOP)
        ;
}

/* START and the device address; true when the EEPROM acknowledged. */
static __bit address(uint8_t device)
{
    I2CS = bmSTART;
    I2DAT = device;
    return waitDone();
}

static __bit addressWithPointer(uint16_t at)
{
    if (!address(EEPROM_WRITE))
        return 0;
    I2DAT = (uint8_t)(at >> 8);
    if (!waitDone())
        return 0;
    I2DAT = (uint8_t)at;
    return waitDone();
}

/* One byte per write cycle, so that no page boundary of the part wraps a run; the part does not
 * acknowledge its address until the cycle ends (acknowledge polling). */
static __bit writeByte(uint16_t at, uint8_t value)
{
    uint8_t polls;
    __bit ok = addressWithPointer(at);
    if (ok) {
        I2DAT = value;
        ok = waitDone();
    }
    stop();
    for (polls = 0; ok && polls < ACK_POLLS; ++polls) {
        __bit acked = address(EEPROM_WRITE);
        stop();
        if (acked)
            break;
    }
    return ok;
}

/* Random read of n bytes (n at least 1): set the pointer, repeated START with the read address,
 * a dummy read of I2DAT starts the first byte; LASTRD before the next-to-last byte is read, STOP
 * before the last (TRM 13.5.2). */
static __bit readBytes(uint16_t at, volatile __xdata uint8_t* out, uint8_t n)
{
    uint8_t i;
    if (!addressWithPointer(at) || !address(EEPROM_READ)) {
        stop();
        return 0;
    }
    if (n == 1)
        I2CS |= bmLASTRD;
    (void)I2DAT;
    for (i = 0; i < n; ++i) {
        while (!(I2CS & bmDONE))
            ;
        if (i + 1 == n)
            I2CS |= bmSTOP;
        else if (i + 2 == n)
            I2CS |= bmLASTRD;
        out[i] = I2DAT;
    }
    while (I2CS & bmSTOP)
        ;
    return 1;
}

/* A byte the EEPROM does not take (none fitted, or it never acknowledges) stalls the request, as a
 * failed read does, so that the host is told. */
static void writeEeprom(uint16_t at, uint16_t length)
{
    while (length != 0) {
        uint8_t n, i;
        EP0BCH = 0;
        EP0BCL = 0; /* arm endpoint 0 for the next OUT packet */
        while (EP0CS & bmEPBUSY)
            ;
        n = EP0BCL;
        if (n == 0)
            return;
        if (n > length)
            n = (uint8_t)length;
        for (i = 0; i < n; ++i) {
            if (!writeByte(at + i, EP0BUF[i])) {
                EP0CS |= bmEP0STALL;
                return;
            }
        }
        at += n;
        length -= n;
    }
}

static void readEeprom(uint16_t at, uint16_t length)
{
    while (length != 0) {
        uint8_t n = length > EP0_PACKET ? EP0_PACKET : (uint8_t)length;
        while (EP0CS & bmEPBUSY)
            ;
        if (!readBytes(at, EP0BUF, n)) {
            EP0CS |= bmEP0STALL;
            return;
        }
        EP0BCH = 0;
        EP0BCL = n;
        at += n;
        length -= n;
    }
}

static void handleSetup(void)
{
    uint8_t type = SETUPDAT[0];
    uint8_t request = SETUPDAT[1];
    uint16_t at = SETUPDAT[2] | ((uint16_t)SETUPDAT[3] << 8);
    uint16_t length = SETUPDAT[6] | ((uint16_t)SETUPDAT[7] << 8);
    if (request == REQ_EEPROM || request == REQ_EEPROM_A9) {
        if (type == 0x40)
            writeEeprom(at, length);
        else if (type == 0xC0)
            readEeprom(at, length);
        else
            EP0CS |= bmEP0STALL;
    } else {
        EP0CS |= bmEP0STALL;
    }
    EP0CS |= bmHSNAK; /* complete the status stage */
}

void main(void)
{
    USBIE = bmSUDAV;
    INTSETUP |= bmAV2EN;
    USBIRQ = 0xFF;
    EXIF &= ~bmEXIF_USBINT;
    EUSB = 1;
    EA = 1;
    for (;;) {
        if (s_setupPending) {
            s_setupPending = 0;
            handleSetup();
        }
    }
}
