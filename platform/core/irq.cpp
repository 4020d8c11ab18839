// The "interrupts disabled" lock: a recursive mutex shared by the program thread and the UART
// backend's I/O thread, with a depth count so that anyone can ask whether it is held.
#include "platform/irq.h"

#include <atomic>
#include <mutex>

namespace {
std::recursive_mutex lock;
std::atomic<int> depth{0};     // total nesting across threads; non-zero while held
thread_local int own_depth = 0;  // nesting held by this thread
}  // namespace

void disable(void) {
    lock.lock();
    own_depth++;
    depth.fetch_add(1);
}

void enable(void) {
    if (own_depth == 0) return;  // not held by this thread: nothing to release
    own_depth--;
    depth.fetch_sub(1);
    lock.unlock();
}

int interrupts_disabled(void) { return depth.load() > 0 ? 1 : 0; }
