// The tty backend's I/O thread, in the serial interrupt's role: it reads what the devices
// received into the ports' FIFOs, hands what THR took to the devices, raises the
// transmitter-empty interrupt when the byte written last has moved on, and calls the handler
// installed on a port's vector for each, as the PC's interrupt would.
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/irq.h"
#include "platform/tty/hold.h"
#include "platform/tty/port.h"
#include "platform/tty/tty.h"

namespace tty {

namespace {

constexpr uint64_t kDrainPollUs = 1000;  // how often a kernel queue not yet drained is asked

// What the I/O thread needs; allocated per thread and left alone (leaked) if the thread cannot
// be joined at exit, so that it never touches freed memory.
struct IoThread {
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    int wake_rd = -1, wake_wr = -1;
    std::thread thread;
};

IoThread* io = nullptr;
std::atomic<uint64_t> wakeups{0};
std::atomic<int> io_tid{0};

// Whether the port's interrupt reaches the handler: vector installed, OUT2 on, line unmasked.
bool gates_open(const Port& p) {
    return vector_installed(uart8250::vector_of(p.index)) && (p.mcr & MCR_OUT2) &&
           !(pic_mask() & uart8250::pic_bit(p.index));
}

bool thr_empty(const Port& p, uint64_t now) {
    return p.tx_count == 0 && now >= p.thr_free_us && kernel_drained(p);
}

void rx_push(Port& p, uint8_t value, uint8_t errors) {
    ++p.rx_arrived;
    heard(p.index);
    if (p.rx_count == kFifoSize) {
        p.latched_errors |= LSR_OVERRUN;  // the new byte is lost, as on the UART
        return;
    }
    p.rx[(p.rx_head + p.rx_count) % kFifoSize] = RxByte{value, errors};
    ++p.rx_count;
}

// One byte from the device through the PARMRK decoder into the receive FIFO.
void rx_decode(Port& p, uint8_t b) {
    const uint8_t error_bit = (p.lcr & LCR_PARITY) ? LSR_PARITY : LSR_FRAMING;
    switch (p.mark) {
    case 0:
        if (b == 0xFF)
            p.mark = 1;
        else
            rx_push(p, b, 0);
        return;
    case 1:
        p.mark = 0;
        if (b == 0xFF) {
            rx_push(p, 0xFF, 0);
        } else if (b == 0x00) {
            p.mark = 2;
        } else {  // not a mark after all
            rx_push(p, 0xFF, 0);
            rx_decode(p, b);
        }
        return;
    default:
        p.mark = 0;
        rx_push(p, b, b == 0 ? (uint8_t)(LSR_BREAK | LSR_FRAMING) : error_bit);
        return;
    }
}

// Raise the transmitter-empty interrupt once the last byte written has moved on; true when it
// was raised now.
bool raise_thre(Port& p, uint64_t now) {
    if (!p.thre_awaited || !thr_empty(p, now)) return false;
    p.thre_awaited = false;
    if (!(p.ier & IER_THR_EMPTY)) return false;
    p.thre_pending = true;
    return true;
}

// Microseconds until the I/O thread has something to do on a port without a device event: a
// transmitter-empty interrupt due, a lost device to try again. UINT64_MAX when nothing.
uint64_t next_due_us(const Port& p, uint64_t now) {
    uint64_t due = UINT64_MAX;
    if (p.thre_awaited && (p.ier & IER_THR_EMPTY)) {
        if (p.tx_count > 0) {
            // waiting for POLLOUT
        } else if (now < p.thr_free_us) {
            due = p.thr_free_us - now;
        } else {
            due = kDrainPollUs;  // time is up, the kernel still holds bytes
        }
    }
    if (p.device == Device::open && p.hung)
        due = std::min(due, p.reopen_us > now ? p.reopen_us - now : 0);
    return due;
}

// Call the handler while this port has an interrupt to deliver; true when it was called. Stops
// when a received byte is left unread, so a handler that ignores one cannot make us spin.
bool deliver(Port& p, IoThread* self) {
    bool called = false;
    for (int guard = 0; guard < 64; ++guard) {
        {
            std::lock_guard<std::recursive_mutex> g(tty_lock());
            if (!gates_open(p) || !(p.received_interrupt() || p.thr_empty_interrupt())) break;
        }
        disable();
        if (self->stop.load()) {
            enable();
            break;
        }
        bool rx = false, tx = false;
        uint64_t taken = 0;
        {
            std::lock_guard<std::recursive_mutex> g(tty_lock());
            if (gates_open(p)) {
                rx = p.received_interrupt();
                tx = !rx && p.thr_empty_interrupt();
                taken = p.rx_taken;
            }
        }
        if (rx || tx) {
            call_vector(uart8250::vector_of(p.index));
            called = true;
        }
        enable();
        if (!rx && !tx) break;
        std::lock_guard<std::recursive_mutex> g(tty_lock());
        if (rx) {
            if (p.rx_taken == taken) break;
        } else {
            // The handler did not clear the pending event itself (it reads IIR, which does):
            // the interrupt has been taken, so it is no longer pending.
            p.thre_pending = false;
        }
    }
    return called;
}

// Received bytes of a port, one at a time through the FIFO and the handler, so that a burst
// read from the device in one go does not overrun the FIFO behind the handler's back.
void receive(Port& p, IoThread* self) {
    uint8_t buf[256];
    for (;;) {
        ssize_t n;
        {
            std::lock_guard<std::recursive_mutex> g(tty_lock());
            if (!p.usable()) return;
            n = read(p.fd, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                lose_device(p);  // hang-up (EIO) or the device went away
                return;
            }
        }
        if (n < 0) return;
        for (ssize_t k = 0; k < n; ++k) {
            {
                std::lock_guard<std::recursive_mutex> g(tty_lock());
                rx_decode(p, buf[k]);
            }
            deliver(p, self);
            if (self->stop.load()) return;
        }
        if (n < (ssize_t)sizeof buf) return;
    }
}

void io_thread_main(IoThread* self) {
    int tid = (int)syscall(SYS_gettid);
    io_tid.store(tid);
    // The transmitter-empty interrupt is due at a byte's wire time: wake then, not up to the
    // kernel's default 50 us later.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    pollfd fds[3];
    int port_at[3];
    while (!self->stop.load()) {
        int n = 0;
        fds[n] = {self->wake_rd, POLLIN, 0};
        port_at[n++] = -1;
        uint64_t wait_us = UINT64_MAX;
        {
            std::lock_guard<std::recursive_mutex> g(tty_lock());
            const uint64_t now = now_us();
            for (int i = 0; i < 2; ++i) {
                const Port& p = port(i);
                wait_us = std::min(wait_us, next_due_us(p, now));
                if (!p.usable()) continue;
                fds[n] = {p.fd, (short)(POLLIN | (p.tx_count ? POLLOUT : 0)), 0};
                port_at[n++] = i;
            }
        }
        timespec wait{(time_t)(wait_us / 1000000), (long)(wait_us % 1000000) * 1000};
        const int r = ppoll(fds, n, wait_us == UINT64_MAX ? nullptr : &wait, nullptr);
        wakeups.fetch_add(1);
        if (self->stop.load()) break;
        if (r < 0) continue;  // EINTR: the thread blocks signals, but be safe
        if (fds[0].revents) {
            char drain[64];
            while (read(self->wake_rd, drain, sizeof drain) > 0) {}
        }
        for (int k = 1; k < n; ++k) {
            Port& p = port(port_at[k]);
            if (fds[k].revents & POLLIN) receive(p, self);
            if (fds[k].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                // Whatever was still buffered has been read above; from now on nothing comes.
                receive(p, self);
                std::lock_guard<std::recursive_mutex> g(tty_lock());
                lose_device(p);
            }
        }
        {
            std::lock_guard<std::recursive_mutex> g(tty_lock());
            const uint64_t now = now_us();
            for (int i = 0; i < 2; ++i) try_reopen(port(i), now);
        }
        // Transmit and deliver until nothing moves: the handler's THR writes come back here
        // without a wake-up through the pipe.
        for (int round = 0; round < 256 && !self->stop.load(); ++round) {
            bool progress = false;
            for (int i = 0; i < 2; ++i) {
                Port& p = port(i);
                {
                    std::lock_guard<std::recursive_mutex> g(tty_lock());
                    progress |= flush_tx(p);
                    progress |= raise_thre(p, now_us());
                }
                progress |= deliver(p, self);
            }
            if (!progress) break;
        }
    }
    io_tid.compare_exchange_strong(tid, 0);  // a thread left behind must not clear its successor's
    self->done.store(true);
}

}  // namespace

bool on_io_thread() { return io_tid.load() != 0 && io_tid.load() == (int)syscall(SYS_gettid); }

int io_thread_id() { return io_tid.load(); }

uint64_t poll_wakeups() { return wakeups.load(); }

void wake_io_thread() {
    if (io == nullptr || on_io_thread()) return;  // the thread looks again after each round
    const char b = 1;
    ssize_t r = write(io->wake_wr, &b, 1);  // a full pipe already means "wake up"
    (void)r;
}

void start_io_thread() {
    if (io != nullptr) return;
    int fds[2];
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return;  // no thread: bytes never arrive
    io = new IoThread;
    io->wake_rd = fds[0];
    io->wake_wr = fds[1];
    // The thread takes no signals: a Ctrl+C must end the program on its own thread, whose exit
    // handlers then join this one.
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    io->thread = std::thread(io_thread_main, io);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

// Stops the I/O thread, without holding tty_lock(): it may be waiting for it. If the program is
// leaving from inside a section with interrupts disabled (a signal during the port search), the
// thread may be parked on that lock for good: then it is left behind, and it touches nothing once
// it sees `stop`.
void stop_io_thread() {
    IoThread* self = io;
    if (self == nullptr || on_io_thread()) return;
    self->stop.store(true);
    const char b = 1;
    ssize_t r = write(self->wake_wr, &b, 1);
    (void)r;
    for (int k = 0; k < 500 && !self->done.load(); ++k) {
        const timespec ms{0, 1000000};
        nanosleep(&ms, nullptr);
    }
    std::lock_guard<std::recursive_mutex> g(tty_lock());
    if (self->done.load()) {
        self->thread.join();
        close(self->wake_rd);
        close(self->wake_wr);
        delete self;
    } else {
        self->thread.detach();
    }
    io = nullptr;
}

bool flush_tx(Port& p) {
    if (p.tx_count == 0) return false;
    bool moved = false;
    while (p.tx_count > 0) {
        if (p.usable()) {
            const ssize_t r = write(p.fd, &p.tx[p.tx_head], 1);
            if (r < 0 && (errno == EAGAIN || errno == EINTR)) break;  // wait for POLLOUT
            if (r < 0) {
                lose_device(p);
                return true;
            }
        }
        p.tx_head = (p.tx_head + 1) % kTxSize;
        --p.tx_count;
        moved = true;
    }
    return moved;
}

}  // namespace tty
