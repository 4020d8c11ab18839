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
