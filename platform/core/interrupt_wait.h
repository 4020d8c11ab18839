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
// `fds` (n of them) is readable, or timeout_us has passed (UINT64_MAX: no limit). May return
// early for no reason: callers look again at what they wait for.
void wait_for_interrupt(uint64_t seen, uint64_t timeout_us, const int* fds = nullptr, int n = 0);

}  // namespace core
