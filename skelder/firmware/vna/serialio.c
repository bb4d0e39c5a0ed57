/* The firmware's timing-critical transfers, in assembly: the converters' 32-bit reading, the DDS
 * load and the block copy. Kept apart from their callers: SDCC saves a caller's live registers only
 * around calls into other files, and these routines use all of R0-R7. */
#include "fx2regs.h"
#include "firmware.h"
#include "vna_protocol.h"

__data uint8_t g_word[8];

__bit g_ioStrobe, g_ioSwitch, g_ioPa0, g_ioPa1, g_ioRead, g_ioFall;
uint8_t g_ioSelect, g_ioPolls;

/* Polls the ready lines of `sel` (1 ADC1 on PA7, 2 ADC2 on PB7, 3 both) up to g_ioPolls times
 * (1 to 255; 64 take about 60 us) and returns 0 while they stay low. Once they are high, in
 * straight-line code chosen before the polling: pulses the update strobe (g_ioStrobe), applies
 * g_ioPa0 and g_ioPa1 to the switch lines (g_ioSwitch, with the strobe only) and, with g_ioRead,
 * takes one reading; then returns 1.
 *
 * The reading: 32 clock cycles, most significant bit first, unrolled. The serial input carries
 * mode bits 4-0 in the first five cycles (the next conversion's speed), low afterwards. With the
 * clock high both ports are pushed onto the stack as they stand (both data lines sampled in two
 * instructions); the clock stays high after the 32nd bit. Then the port B chip selects in
 * g_ioSelect rise and, with g_ioFall, the clock falls and they fall again: with chip selects the
 * next point's conversion starts at once, without them the 32nd falling edge starts the next
 * conversion (more readings follow). Only then are the samples taken back off the stack into
 * g_word (a low level is a 1 bit): the converters convert again meanwhile. The return address
 * waits in R6/R7 (bank 0, addresses 6 and 7) from entry to return; R2 counts the polls, R3 holds
 * the chip selects, R4 `sel`, R5 the serial input bits. */
uint8_t readWhenReady(uint8_t sel) __naked
{
    sel;
    __asm
    .macro RDSDI
    rlc a
    mov _PA5,c
    setb _PB0
    push _IOA
    push _IOB
    clr _PB0
    .endm
    .macro RDBIT
    setb _PB0
    push _IOA
    push _IOB
    clr _PB0
    .endm
    .macro SORTBIT
    pop acc
    rlc a
    mov a,r3
    rrc a
    mov r3,a
    pop acc
    rlc a
    mov a,r2
    rrc a
    mov r2,a
    .endm
    pop 0x07
    pop 0x06
    mov r4,dpl
    ; what follows the ready lines: R5 the serial input bits, R3 the chip selects, DPTR the entry
    mov a,_g_mode
    swap a
    rr a
    mov r5,a
    mov r3,_g_ioSelect
    mov dptr,#00030$
    jnb _g_ioStrobe,00005$
    mov dptr,#00031$
    jnb _g_ioSwitch,00005$
    mov dptr,#00032$
00005$:
    jb _g_ioRead,00006$
    mov dptr,#00035$
00006$:
    mov r2,_g_ioPolls
    mov a,r4
    cjne a,#3,00010$
    clr a
00001$:
    jnb _PA7,00002$
    jb _PB7,00020$
00002$:
    djnz r2,00001$
    sjmp 00090$
00010$:
    jnb acc.0,00012$
    clr a
00011$:
    jb _PA7,00020$
    djnz r2,00011$
    sjmp 00090$
00012$:
    clr a
00013$:
    jb _PB7,00020$
    djnz r2,00013$
00090$:
    push 0x06
    push 0x07
    mov dpl,#0
    ret
00020$:
    jmp @a+dptr
00035$:
    ; no reading: strobe and switch lines only
    jnb _g_ioStrobe,00036$
    setb _PA2
    clr _PA2
    jnb _g_ioSwitch,00036$
    mov c,_g_ioPa0
    mov _PA0,c
    mov c,_g_ioPa1
    mov _PA1,c
00036$:
    ljmp 00091$
00032$:
    setb _PA2
    clr _PA2
    mov c,_g_ioPa0
    mov _PA0,c
    mov c,_g_ioPa1
    mov _PA1,c
    sjmp 00030$
00031$:
    setb _PA2
    clr _PA2
00030$:
    mov a,r5
    RDSDI
    RDSDI
    RDSDI
    RDSDI
    RDSDI
    clr _PA5
    mov a,r3
    .rept 26
    RDBIT
    .endm
    setb _PB0
    push _IOA
    push _IOB
    orl _IOB,a
    jnb _g_ioFall,00033$
    clr _PB0
    cpl a
    anl _IOB,a
00033$:
    ; the samples, last bit first: port B (ADC2 on bit 7), then port A (ADC1 on bit 7)
    mov r0,#(_g_word + 3)
    mov r1,#(_g_word + 7)
00034$:
    .rept 8
    SORTBIT
    .endm
    cpl a
    mov @r0,a
    mov a,r3
    cpl a
    mov @r1,a
    dec r1
    dec r0
    cjne r0,#(_g_word - 1),00034$
00091$:
    push 0x06
    push 0x07
    mov dpl,#1
    ret
    __endasm;
}

static __data uint8_t s_load[2 * VNA_DDS_VALUE_LEN];

/* Shifts two 5-byte values (control byte, 32-bit word big-endian) into both chips at once: bytes
 * from index 4 down to 0, each least significant bit first, DDS1's bit from A and DDS2's from B,
 * one word clock per bit. */
void ddsLoad(const __xdata uint8_t* dds1, const __xdata uint8_t* dds2) __naked
{
    dds1;
    dds2;
    __asm
    .macro DDSBIT bb
    rrc a
    mov _PA6,c
    mov c,bb
    mov _PA5,c
    setb _PA3
    clr _PA3
    .endm
    ; the two values into internal RAM: DDS1 at s_load, DDS2 at s_load + 5
    mov r0,#_s_load
    mov r7,#5
00001$:
    movx a,@dptr
    mov @r0,a
    inc dptr
    inc r0
    djnz r7,00001$
    mov dpl,_ddsLoad_PARM_2
    mov dph,(_ddsLoad_PARM_2 + 1)
    mov r7,#5
00002$:
    movx a,@dptr
    mov @r0,a
    inc dptr
    inc r0
    djnz r7,00002$
    ; index 4 down to 0
    mov r0,#(_s_load + 4)
    mov r1,#(_s_load + 9)
    mov r7,#5
00003$:
    mov a,@r1
    mov b,a
    mov a,@r0
    DDSBIT b.0
    DDSBIT b.1
    DDSBIT b.2
    DDSBIT b.3
    DDSBIT b.4
    DDSBIT b.5
    DDSBIT b.6
    DDSBIT b.7
    dec r0
    dec r1
    djnz r7,00003$
    ret
    __endasm;
}

/* Copies `n` bytes (1 to 255) with the two data pointers: the source on DPTR1, the destination on
 * DPTR0. */
void xdataCopy(__xdata uint8_t* dst, const __xdata uint8_t* src, uint8_t n) __naked
{
    dst;
    src;
    n;
    __asm
    mov r7,_xdataCopy_PARM_3
    mov _DPL1,_xdataCopy_PARM_2
    mov _DPH1,(_xdataCopy_PARM_2 + 1)
00001$:
    inc _DPS
    movx a,@dptr
    inc dptr
    inc _DPS
    movx @dptr,a
    inc dptr
    djnz r7,00001$
    ret
    __endasm;
}
