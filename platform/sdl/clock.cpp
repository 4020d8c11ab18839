// The real clock of the windowed build: pauses that keep the window alive and drive an attached
// clock device (the simulated unit's UART), a monotonic count and the calendar clock.
#include "platform/clock.h"
#include "platform/clock_device.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>

#include "platform/core/interrupt_wait.h"
#include "platform/lifecycle.h"
#include "platform/sdl/backend.h"

namespace {

using Steady = std::chrono::steady_clock;
const Steady::time_point g_start = Steady::now();
ClockDevice* g_device = nullptr;
uint64_t g_seen_interrupts = 0;  // served interrupts when the clock last returned from a wait

// An interrupt has been served since the clock last returned: the caller may not have seen it.
bool interrupt_came() {
    const uint64_t served = core::interrupts_served();
    if (served == g_seen_interrupts) return false;
    g_seen_interrupts = served;
    return true;
}

}  // namespace

uint32_t clock_ms(void) { return static_cast<uint32_t>(clock_us() / 1000); }

uint64_t clock_us(void) {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(Steady::now() - g_start).count());
}

int32_t clock_seconds(void) { return static_cast<int32_t>(time(nullptr)); }

void clock_attach_device(ClockDevice* device) { g_device = device; }

void delay(unsigned milliseconds) {
    const uint64_t deadline = clock_us() + static_cast<uint64_t>(milliseconds) * 1000;
    for (;;) {
        sdlwin::service();
        if (clock_us() >= deadline) break;
        sdlwin::wait_until(deadline);
    }
    // However late this thread got back, every device event due by the end has run.
    sdlwin::device_run();
}

int pause_until_ready(uint64_t until_us, int (*ready)(void)) {
    const uint64_t keys = sdlwin::keys_come();
    const int quit = quit_requested();
    // A changed picture was presented as the request began to go out (cpu_idle_ready), where
    // the whole exchange covers it; here only one a tenth of a second old is, so that no present
    // is under way when the reply ends (a pause for a reply's last byte is a couple of
    // milliseconds).
    sdlwin::service(true);
    for (;;) {
        if (core::line_ready(g_seen_interrupts, ready) || sdlwin::keys_come() != keys ||
            quit_requested() != quit)
            return 1;
        if (clock_us() >= until_us) break;
        sdlwin::wait_for_interrupt(until_us, g_seen_interrupts, ready, true);
        // Woken for the line: back to the caller at once, which looks at the keys itself.
        // Otherwise the display, a signal, a device event or a presentation is due.
        if (core::line_ready(g_seen_interrupts, ready)) return 1;
        sdlwin::service(true);
    }
    sdlwin::device_run();
    return core::line_ready(g_seen_interrupts, ready) ? 1 : 0;
}

int pause_until(uint64_t until_us) { return pause_until_ready(until_us, nullptr); }

// The stand-in for the processor's halt while the driver polls the UART: it only waits for the
// next interrupt (with a test, the one after which it holds) or device event, at most limit_us.
// No window work here: a present can take several milliseconds, and the probe's two bytes must
// leave back to back.
static void halt(uint64_t limit_us, int (*ready)(void)) {
    sdlwin::check_signal();
    if (core::line_ready(g_seen_interrupts, ready)) return;
    const uint64_t now = clock_us();
    const uint64_t until = std::min(now + limit_us, sdlwin::device_next_us());
    if (until > now) {
        const int signal = sdlwin::signal_fd();
        core::wait_for_interrupt(g_seen_interrupts, until - now, &signal, 1, ready);
    }
    sdlwin::device_run();
    interrupt_came();
}

void cpu_idle(void) { halt(1000, nullptr); }

// A request is going out, sent on by the transmitter interrupt on the I/O side: the time for a
// changed picture, which the request's, the unit's and the reply's time on the line all cover.
void cpu_idle_ready(int (*ready)(void)) {
    if (!ready()) sdlwin::service_request();
    halt(core::kLongestIdleUs, ready);
}

namespace sdlwin {

uint64_t device_next_us() { return g_device ? g_device->next_event_us() : UINT64_MAX; }

void device_run() {
    if (g_device) g_device->run_until(clock_us());
}

}  // namespace sdlwin
