// The one clock of the program: millisecond pauses, a monotonic millisecond count and the
// calendar clock in whole seconds. Real in the windowed build, virtual in tests, where a pause
// advances time and nothing sleeps.
#pragma once

#include <cstdint>

void delay(unsigned milliseconds);
uint32_t clock_ms(void);      // monotonic milliseconds since the program started
uint64_t clock_us(void);      // the same in microseconds
int32_t clock_seconds(void);  // calendar clock, whole seconds

// Let the processor wait for the next device event instead of spinning: returns after at most
// about 1 ms, earlier when a device event is due sooner. Used by loops that poll hardware state
// without a pause of their own.
void cpu_idle(void);
