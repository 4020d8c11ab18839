// For the platform's backends and their tests only, never the program: a simulated device
// driven by the clock (the in-process control unit behind the simulated UART). The clock runs
// the device's events in time order whenever time passes in delay() and cpu_idle(), on the
// virtual clock at their exact times.
#pragma once

#include <cstdint>

struct ClockDevice {
    virtual ~ClockDevice() = default;
    // Time of the next event in microseconds of clock_us(), or UINT64_MAX when none is due.
    virtual uint64_t next_event_us() = 0;
    // Run every event due at or before now_us.
    virtual void run_until(uint64_t now_us) = 0;
};
void clock_attach_device(ClockDevice* device);  // nullptr detaches
