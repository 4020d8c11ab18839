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

// A simulated device driven by the clock (the in-process control unit behind the simulated
// UART). The clock runs the device's events in time order whenever time passes in delay() and
// cpu_idle(), on the virtual clock at their exact times.
struct ClockDevice {
    virtual ~ClockDevice() = default;
    // Time of the next event in microseconds of clock_us(), or UINT64_MAX when none is due.
    virtual uint64_t next_event_us() = 0;
    // Run every event due at or before now_us.
    virtual void run_until(uint64_t now_us) = 0;
};
void clock_attach_device(ClockDevice* device);  // nullptr detaches
