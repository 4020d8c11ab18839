// For the clocks of the backends: served serial interrupts wake a waiting clock, as an interrupt
// ends the processor's halt. The UART backends' calls of the installed handler (call_vector, on
// whatever thread) count as served interrupts; a clock waits for the next one through an eventfd,
// with other descriptors beside it.
#pragma once

#include <cstdint>

namespace core {

// Interrupts served since the process started.
uint64_t interrupts_served();

// Waits until an interrupt has been served after interrupts_served() read `seen`, one of
// `fds` (n of them) is readable, or timeout_us has passed (UINT64_MAX: no limit). With a test
// `ready`, only an interrupt after which ready() is non-zero ends the wait (it is asked before
// sleeping too, and after each interrupt on the thread that served it): the waiter sleeps
// through the ones it has no use for. May return early for no reason: callers look again at
// what they wait for.
void wait_for_interrupt(uint64_t seen, uint64_t timeout_us, const int* fds = nullptr, int n = 0,
                        int (*ready)(void) = nullptr);

// On the calling thread, the wake-ups of waiting clocks that served interrupts call for are held
// back until hold_wakeups(false) (calls nest), then sent at once: a backend's thread that serves
// interrupts wakes the program as the last thing before it sleeps itself, so that the two do
// not take turns on the processor and for the locks in between.
void hold_wakeups(bool hold);

// Calls fn once the calling thread has let the interrupt lock go: at once when it does not hold
// it, otherwise from its last enable(). For a wake-up of a thread that would only wait for the
// lock (one call pending per thread; a second, different one is made at once).
void when_enabled(void (*fn)(void));

// For tests and benchmarks: clocks waiting now, and the wake-ups sent to waiting clocks since
// the process started.
int interrupt_waiters();
uint64_t interrupt_wakeups();

// Whether a wait is over for the serial line: with a test, whether ready() holds; without one,
// whether an interrupt has been served since `seen`. Brings `seen` up to date either way.
bool line_ready(uint64_t& seen, int (*ready)(void));

// The longest a real clock's cpu_idle_ready() sleeps with no interrupt it waits for: it returns
// early for no reason now and then anyway, and a loop that waits for the transmitter looks again.
constexpr uint64_t kLongestIdleUs = 100000;

}  // namespace core
