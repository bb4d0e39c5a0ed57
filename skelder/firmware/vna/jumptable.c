/* INT2 (USB) autovector table, linked at 0x0B00: the chip replaces the low byte of the jump at
 * 0x0043 by 4 x the interrupt source (TRM 4.3.2, table 4-4), so each entry is a 4-byte jump. */
#include "fx2regs.h"

/* Sends each USB interrupt to its handler: the chip picks an entry by the interrupt's source, and
   the entry jumps on to a routine that returns from the interrupt itself. Setup requests, suspend,
   bus reset and the high-speed switch have routines of their own; the other entries share a spare
   one. The table is entered by address, so position alone decides what an entry serves. */
void sudavIsr(void) __interrupt;
void suspendIsr(void) __interrupt;
void usbResetIsr(void) __interrupt;
void highSpeedIsr(void) __interrupt;
void spareUsbIsr(void) __interrupt;

/* Naked, because a compiler-made prologue would shift the entries. */
void usbJumpTable(void) __interrupt(8) __naked
{
    /* An ljmp takes three bytes and .db 0 pads it to four, so SUSPEND, source 3, sits at 0x0C. The
       32 entries fill 128 bytes, right up to the FIFO entries at 0x0B80. */
    __asm
    ljmp _sudavIsr       ; 0x00 SUDAV
    .db 0
    ljmp _spareUsbIsr    ; 0x04 SOF
    .db 0
    ljmp _spareUsbIsr    ; 0x08 SUTOK
    .db 0
    ljmp _suspendIsr     ; 0x0C SUSPEND
    .db 0
    ljmp _usbResetIsr    ; 0x10 USB RESET
    .db 0
    ljmp _highSpeedIsr   ; 0x14 HISPEED
    .db 0
    ljmp _spareUsbIsr    ; 0x18 EP0ACK
    .db 0
    ljmp _spareUsbIsr    ; 0x1C reserved
    .db 0
    ljmp _spareUsbIsr    ; 0x20 EP0-IN
    .db 0
    ljmp _spareUsbIsr    ; 0x24 EP0-OUT
    .db 0
    ljmp _spareUsbIsr    ; 0x28 EP1-IN
    .db 0
    ljmp _spareUsbIsr    ; 0x2C EP1-OUT
    .db 0
    ljmp _spareUsbIsr    ; 0x30 EP2
    .db 0
    ljmp _spareUsbIsr    ; 0x34 EP4
    .db 0
    ljmp _spareUsbIsr    ; 0x38 EP6
    .db 0
    ljmp _spareUsbIsr    ; 0x3C EP8
    .db 0
    ljmp _spareUsbIsr    ; 0x40 IBN
    .db 0
    ljmp _spareUsbIsr    ; 0x44 reserved
    .db 0
    ljmp _spareUsbIsr    ; 0x48 EP0PING
    .db 0
    ljmp _spareUsbIsr    ; 0x4C EP1PING
    .db 0
    ljmp _spareUsbIsr    ; 0x50 EP2PING
    .db 0
    ljmp _spareUsbIsr    ; 0x54 EP4PING
    .db 0
    ljmp _spareUsbIsr    ; 0x58 EP6PING
    .db 0
    ljmp _spareUsbIsr    ; 0x5C EP8PING
    .db 0
    ljmp _spareUsbIsr    ; 0x60 ERRLIMIT
    .db 0
    ljmp _spareUsbIsr    ; 0x64 reserved
    .db 0
    ljmp _spareUsbIsr    ; 0x68 reserved
    .db 0
    ljmp _spareUsbIsr    ; 0x6C reserved
    .db 0
    ljmp _spareUsbIsr    ; 0x70 EP2ISOERR
    .db 0
    ljmp _spareUsbIsr    ; 0x74 EP4ISOERR
    .db 0
    ljmp _spareUsbIsr    ; 0x78 EP6ISOERR
    .db 0
    ljmp _spareUsbIsr    ; 0x7C EP8ISOERR
    .db 0
    __endasm;
}
