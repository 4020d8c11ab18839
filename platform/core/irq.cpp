// The "interrupts disabled" lock: a recursive mutex shared by the program thread and the UART
// backend's I/O thread, with a depth count so that anyone can ask whether it is held. Beside it,
// the serial interrupt vector, changed and called only with the lock held, and the wake-up of a
// clock waiting for the next interrupt.
#include "platform/irq.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#endif

#include <atomic>
#include <ctime>
#include <mutex>

#include "platform/core/interrupt_wait.h"

#include "platform/uart.h"

namespace {
std::recursive_mutex lock;
std::atomic<int> depth{0};       // total nesting across threads; non-zero while held
thread_local int own_depth = 0;  // nesting held by this thread

// The serial vector: its number (0 while nothing is installed) and its handler.
std::atomic<int> serial_vector{0};
std::atomic<void (*)(void)> serial_handler{nullptr};

bool is_serial_vector(int vector) { return vector == VECTOR_PORT1 || vector == VECTOR_PORT2; }

// Served interrupts, and the clocks waiting for the next one. A waiter registers before it looks
// at the count (or its test), the handler's caller counts before it looks for waiters: one of
// them sees the other, so no wake-up is lost.
std::atomic<uint64_t> served{0};
std::atomic<int> waiters{0};
// What the waiter waits for, when it said: an interrupt after which this test fails wakes nobody.
std::atomic<int (*)(void)> wake_test{nullptr};
std::atomic<uint64_t> wakeups{0};

thread_local bool wake_when_enabled = false;        // an interrupt served under the lock
thread_local void (*after_enable)(void) = nullptr;  // when_enabled's call, pending
thread_local int wakes_held = 0;                    // hold_wakeups nesting on this thread
thread_local bool wake_held = false;                // a wake-up held back meanwhile

#ifdef _WIN32
// An auto-reset event: a wake-up sent while nobody waits is taken by the next wait, and the wait
// takes it away.
HANDLE wake_event() {
    static const HANDLE e = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    return e;
}
#else
int wake_fd() {
    static const int fd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return fd;
}
#endif

// Whether the interrupt just served is one a waiter waits for: any one, unless the only waiter
// gave a test, which is then asked (on this thread, under the interrupt lock when the caller
// holds it).
bool wake_wanted() {
    const int w = waiters.load();
    if (w == 0) return false;
    int (*test)(void) = wake_test.load();
    return w > 1 || test == nullptr || test() != 0;
}

void wake_waiters() {
    if (wakes_held > 0) {
        wake_held = true;
        return;
    }
#ifdef _WIN32
    if (waiters.load() > 0 && wake_event() != nullptr) {
        wakeups.fetch_add(1);
        SetEvent(wake_event());
    }
#else
    if (waiters.load() > 0 && wake_fd() >= 0) {
        wakeups.fetch_add(1);
        const uint64_t one = 1;
        ssize_t r = write(wake_fd(), &one, sizeof one);
        (void)r;
    }
#endif
}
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
    if (own_depth > 0) return;
    if (wake_when_enabled) {
        wake_when_enabled = false;
        wake_waiters();
    }
    if (after_enable != nullptr) {
        void (*fn)(void) = after_enable;
        after_enable = nullptr;
        fn();
    }
}

int interrupts_disabled(void) { return depth.load() > 0 ? 1 : 0; }

void setvect(int vector, void (*handler)(void)) {
    if (!is_serial_vector(vector)) return;
    // Under the lock: a handler call in progress on the backend's thread ends first.
    disable();
    if (handler != nullptr) {
        serial_handler.store(handler);
        serial_vector.store(vector);
    } else if (serial_vector.load() == vector) {
        serial_vector.store(0);
        serial_handler.store(nullptr);
    }
    enable();
}

int vector_installed(int vector) {
    return is_serial_vector(vector) && serial_vector.load() == vector ? 1 : 0;
}

void call_vector(int vector) {
    void (*handler)(void) = serial_handler.load();
    if (handler == nullptr || !vector_installed(vector)) return;
    handler();
    served.fetch_add(1);
    if (!wake_wanted()) return;
    // A clock waiting for this is woken once the lock is free, so that it does not wake only to
    // wait for the lock behind the caller.
    if (own_depth > 0)
        wake_when_enabled = true;
    else
        wake_waiters();
}

namespace core {

uint64_t interrupts_served() { return served.load(); }

void when_enabled(void (*fn)(void)) {
    if (own_depth == 0 || (after_enable != nullptr && after_enable != fn)) {
        fn();
        return;
    }
    after_enable = fn;
}

void hold_wakeups(bool hold) {
    if (hold) {
        ++wakes_held;
        return;
    }
    if (wakes_held > 0 && --wakes_held == 0 && wake_held) {
        wake_held = false;
        wake_waiters();
    }
}

int interrupt_waiters() { return waiters.load(); }

uint64_t interrupt_wakeups() { return wakeups.load(); }

bool line_ready(uint64_t& seen, int (*ready)(void)) {
    const uint64_t now_served = served.load();
    const bool came = now_served != seen;
    seen = now_served;
    return ready != nullptr ? ready() != 0 : came;
}

#ifdef _WIN32
// There the descriptors are not waited for: the window's backend looks at its events itself.
void wait_for_interrupt(uint64_t seen, uint64_t timeout_us, const int*, int, int (*ready)(void)) {
    wake_test.store(ready);
    waiters.fetch_add(1);
    const bool sleep = ready != nullptr ? ready() == 0 : served.load() == seen;
    // Rounded up to the millisecond, the wait's unit.
    const DWORD ms = timeout_us == UINT64_MAX ? INFINITE
                     : timeout_us >= 1000ull * MAXDWORD
                         ? MAXDWORD - 1
                         : static_cast<DWORD>((timeout_us + 999) / 1000);
    if (sleep && wake_event() != nullptr) WaitForSingleObject(wake_event(), ms);
    waiters.fetch_sub(1);
    wake_test.store(nullptr);
}
#else
void wait_for_interrupt(uint64_t seen, uint64_t timeout_us, const int* fds, int n,
                        int (*ready)(void)) {
    pollfd p[4];
    int count = 0;
    p[count++] = {wake_fd(), POLLIN, 0};
    for (int k = 0; k < n && count < 4; ++k)
        if (fds[k] >= 0) p[count++] = {fds[k], POLLIN, 0};
    const timespec t{(time_t)(timeout_us / 1000000), (long)(timeout_us % 1000000) * 1000};
    wake_test.store(ready);
    waiters.fetch_add(1);
    const bool sleep = ready != nullptr ? ready() == 0 : served.load() == seen;
    // A descriptor that could not be made (-1) is left out by ppoll, which then only waits.
    if (sleep) ppoll(p, count, timeout_us == UINT64_MAX ? nullptr : &t, nullptr);
    waiters.fetch_sub(1);
    wake_test.store(nullptr);
    uint64_t drained;
    if (p[0].fd >= 0) {
        ssize_t r = read(p[0].fd, &drained, sizeof drained);  // a stale wake-up goes too
        (void)r;
    }
}
#endif

}  // namespace core
