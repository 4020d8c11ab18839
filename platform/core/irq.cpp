// The "interrupts disabled" lock: a recursive mutex shared by the program thread and the UART
// backend's I/O thread, with a depth count so that anyone can ask whether it is held. Beside it,
// the serial interrupt vector, changed and called only with the lock held.
#include "platform/irq.h"

#include <atomic>
#include <mutex>

#include "platform/uart.h"

namespace {
std::recursive_mutex lock;
std::atomic<int> depth{0};       // total nesting across threads; non-zero while held
thread_local int own_depth = 0;  // nesting held by this thread

// The serial vector: its number (0 while nothing is installed) and its handler.
std::atomic<int> serial_vector{0};
std::atomic<void (*)(void)> serial_handler{nullptr};

bool is_serial_vector(int vector) { return vector == VECTOR_PORT1 || vector == VECTOR_PORT2; }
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
    if (handler != nullptr && vector_installed(vector)) handler();
}
