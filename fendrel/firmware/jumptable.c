/* The INT2 autovector table, linked at 0x0400: only the set-up data source (offset 0) is enabled
 * (FX2 TRM 4.3.2). */
void sudavIsr(void) __interrupt;

void vendAxJumpTable(void) __interrupt(8) __naked
{
    __asm
    ljmp _sudavIsr ; 0x00 SUDAV
    .db 0
    __endasm;
}
