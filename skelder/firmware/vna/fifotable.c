/* INT4 (FIFO/GPIF) autovector entries, linked at 0x0B80 in the page of the USB table (TRM 4.3.2,
 * table 4-5: offsets 0x80-0xB4). INT4 is never enabled; a stray request is cleared. */
#include "fx2regs.h"

void fifoIsr(void) __interrupt;

void fifoJumpTable(void) __interrupt(10) __naked
{
    __asm
    ljmp _fifoIsr ; 0x80 EP2PF
    .db 0
    ljmp _fifoIsr ; 0x84 EP4PF
    .db 0
    ljmp _fifoIsr ; 0x88 EP6PF
    .db 0
    ljmp _fifoIsr ; 0x8C EP8PF
    .db 0
    ljmp _fifoIsr ; 0x90 EP2EF
    .db 0
    ljmp _fifoIsr ; 0x94 EP4EF
    .db 0
    ljmp _fifoIsr ; 0x98 EP6EF
    .db 0
    ljmp _fifoIsr ; 0x9C EP8EF
    .db 0
    ljmp _fifoIsr ; 0xA0 EP2FF
    .db 0
    ljmp _fifoIsr ; 0xA4 EP4FF
    .db 0
    ljmp _fifoIsr ; 0xA8 EP6FF
    .db 0
    ljmp _fifoIsr ; 0xAC EP8FF
    .db 0
    ljmp _fifoIsr ; 0xB0 GPIFDONE
    .db 0
    ljmp _fifoIsr ; 0xB4 GPIFWF
    .db 0
    __endasm;
}
