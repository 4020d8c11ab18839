// The one clock of the program: millisecond pauses, a monotonic millisecond count and the
// calendar clock in whole seconds. Real in the windowed build, virtual in tests, where a pause
// advances time and nothing sleeps.
#pragma once

#include <cstdint>

void delay(unsigned milliseconds);
uint32_t clock_ms(void);      // monotonic milliseconds since the program started
uint64_t clock_us(void);      // the same in microseconds
int32_t clock_seconds(void);  // calendar clock, whole seconds
// A calendar time in seconds as local time in ISO 8601 with its offset from UTC
// ("2026-12-13T06:41:05+01:00") into s (n bytes, 26 are enough); 0 done, 1 failed.
int calendar_iso8601(int64_t seconds, char* s, int n);

// Let the processor wait for the next device event instead of spinning: returns after at most
// about 1 ms, earlier when a device event is due sooner. Used by loops that poll hardware state
// without a pause of their own.
void cpu_idle(void);

// A pause that ends early for what the link waits for: it lasts until clock_us() reaches
// until_us, but returns as soon as the serial interrupt has been served (a byte has arrived, the
// transmitter has become free), a key has come or the window has been closed. Non-zero when it
// ended early (or at once, for an interrupt served since the clock last returned); the caller
// looks again at what it waits for and pauses on to the same until_us, so a time-out counted in
// such pauses expires exactly when whole pauses would have ended.
int pause_until(uint64_t until_us);
// The same, for a wait whose end only the serial interrupt brings about: ready() says whether
// what the caller waits for is there (it may be called on the thread that serves the interrupt,
// with the interrupt lock held, so it only looks at the driver's buffers). A real clock then
// sleeps through the interrupts after which it is still zero; the virtual clock ends the pause
// at every interrupt, like pause_until.
int pause_until_ready(uint64_t until_us, int (*ready)(void));
// The processor's halt in a loop that waits for ready() (as above): like cpu_idle(), but a real
// clock sleeps until an interrupt after which ready() holds, without the 1 ms limit (a loop that
// polls the UART with its interrupts off needs cpu_idle). The virtual clock takes it for
// cpu_idle(), so virtual time passes exactly as there.
void cpu_idle_ready(int (*ready)(void));
