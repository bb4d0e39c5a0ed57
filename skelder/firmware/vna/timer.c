/* VNA interface firmware timers: the 1 ms tick of timer 2 (its interrupt), the settle and time-out
 * counts the main loop folds from it, millisecond delays, and timer 0 for settles under 1 ms. */
#include "fx2regs.h"
#include "firmware.h"

volatile uint8_t g_tick;

static uint8_t s_lastTick;

/* Timer 2 reloads with 0xF05F: 4001 counts of CLKOUT/12 = 4 MHz, one tick per 1.00025 ms. */
#define TIMER2_RELOAD_H 0xF0
#define TIMER2_RELOAD_L 0x5F

void timer2Isr(void) __interrupt(5)
{
    TF2 = 0;
    ++g_tick;
}

/* Folds the ticks since the last call into the millisecond settle count and the time-out counter
 * (one step each time the tick byte passes 0, so a wait of 4 steps lasts 0.77 to 1.02 s). */
void clockService(void)
{
    uint8_t now = g_tick;
    uint8_t elapsed = (uint8_t)(now - s_lastTick);
    if (elapsed == 0)
        return;
    if (now < s_lastTick && g_timeout != 0xFF)
        ++g_timeout;
    s_lastTick = now;
    g_msCount = g_msCount > elapsed ? (uint8_t)(g_msCount - elapsed) : 0;
}

void delayMs(uint16_t ms)
{
    uint8_t last = g_tick;
    while (ms != 0) {
        uint8_t now = g_tick;
        uint8_t elapsed = (uint8_t)(now - last);
        last = now;
        ms = elapsed >= ms ? 0 : (uint16_t)(ms - elapsed);
    }
}

/* Timer 0, 13-bit mode at 4 MHz: TH0 = ~settle, TL0 = 0 overflows after (settle + 1) x 32 counts,
 * (settle + 1) x 8 us. */
void timer0Start(uint8_t settle)
{
    TR0 = 0;
    TF0 = 0;
    TH0 = (uint8_t)~settle;
    TL0 = 0;
    TR0 = 1;
}

/* No short settle pending: the next wait for timer 0 passes at once. */
void timer0Expire(void)
{
    TR0 = 0;
    TF0 = 1;
}

/* Timer 0 stopped with its flag set, timer 2 ticking with its interrupt enabled. */
void timerInit(void)
{
    TMOD = 0x00;   /* timer 0 mode 0 (13-bit) */
    CKCON &= ~0x38; /* timers 0-2 at CLKOUT/12 */
    T2CON = 0x00;  /* 16-bit auto-reload */
    RCAP2H = TIMER2_RELOAD_H;
    RCAP2L = TIMER2_RELOAD_L;
    TH2 = TIMER2_RELOAD_H;
    TL2 = TIMER2_RELOAD_L;
    timer0Expire();
    ET2 = 1;
    TR2 = 1;
}
