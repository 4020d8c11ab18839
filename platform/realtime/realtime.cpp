// Real-time backend without a display, for programs that talk to a serial device but never draw
// (the serial tests and benchmarks): the clock on the system's monotonic and calendar clocks
// (bytes on a pty arrive in real time, which the headless virtual clock cannot follow) and a
// screen backend that only writes console text to standard output.
#include <cstdio>
#include <ctime>

#include "platform/clock.h"
#include "platform/clock_device.h"
#include "platform/core/core.h"
#include "platform/core/interrupt_wait.h"

namespace {

uint64_t monotonic_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000u + (uint64_t)t.tv_nsec / 1000u;
}

const uint64_t start_us = monotonic_us();

void sleep_us(uint64_t us) {
    timespec t{(time_t)(us / 1000000), (long)(us % 1000000) * 1000};
    while (nanosleep(&t, &t) != 0) {}
}

uint64_t seen_interrupts = 0;  // served interrupts when the clock last returned from a wait

// An interrupt has been served since the clock last returned: the caller may not have seen it.
bool interrupt_came() {
    const uint64_t served = core::interrupts_served();
    if (served == seen_interrupts) return false;
    seen_interrupts = served;
    return true;
}

}  // namespace

void delay(unsigned milliseconds) { sleep_us((uint64_t)milliseconds * 1000); }
uint32_t clock_ms(void) { return (uint32_t)(clock_us() / 1000); }
uint64_t clock_us(void) { return monotonic_us() - start_us; }
int32_t clock_seconds(void) { return (int32_t)time(nullptr); }
// The processor's halt: until the next served interrupt (with a test, the one after which it
// holds), limit_us at most.
static void halt(uint64_t limit_us, int (*ready)(void)) {
    if (core::line_ready(seen_interrupts, ready)) return;
    core::wait_for_interrupt(seen_interrupts, limit_us, nullptr, 0, ready);
    interrupt_came();
}

void cpu_idle(void) { halt(1000, nullptr); }

void cpu_idle_ready(int (*ready)(void)) { halt(core::kLongestIdleUs, ready); }

int pause_until_ready(uint64_t until_us, int (*ready)(void)) {
    for (;;) {
        if (core::line_ready(seen_interrupts, ready)) return 1;
        const uint64_t now = clock_us();
        if (now >= until_us) return 0;
        core::wait_for_interrupt(seen_interrupts, until_us - now, nullptr, 0, ready);
    }
}

int pause_until(uint64_t until_us) { return pause_until_ready(until_us, nullptr); }
// Devices driven by the clock belong to the simulated UART, which these programs do not link.
void clock_attach_device(ClockDevice*) {}

int backend_graphics_open(void) { return 1; }
void backend_graphics_close(void) {}
void backend_console_write(const char* text, int) { std::fputs(text, stdout); }
