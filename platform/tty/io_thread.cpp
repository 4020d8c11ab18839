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

#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "platform/core/interrupt_wait.h"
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
    int wake = -1;  // an eventfd: written to wake the thread, read back by it
    int epfd = -1;  // what the thread waits on: the eventfd and the ports' devices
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

// What the epoll set holds for a port: its device while usable, with EPOLLOUT while bytes wait
// for room in the kernel. Edge-triggered: each wake-up is for something new, so that the kernel
// is not asked whether a terminal has input after all has been read (for a terminal that means
// waiting for its input worker to finish whatever it is doing).
struct Registration {
    int fd = -1;
    uint64_t opened = 0;  // Port::opened of the device registered
    uint32_t events = 0;
};

constexpr uint32_t kWakeKey = 2;  // the eventfd's key in the set; the ports' are 0 and 1

void register_port(int epfd, int i, const Port& p, Registration& r) {
    const int fd = p.usable() ? p.fd : -1;
    const uint32_t events = EPOLLIN | EPOLLET | (p.tx_count ? EPOLLOUT : 0u);
    epoll_event e{};
    e.events = events;
    e.data.u32 = (uint32_t)i;
    if (fd == r.fd && p.opened == r.opened) {
        if (fd >= 0 && events != r.events && epoll_ctl(epfd, EPOLL_CTL_MOD, fd, &e) == 0)
            r.events = events;
        return;
    }
    // A device closed since is out of the set already; this only fails then.
    if (r.fd >= 0) epoll_ctl(epfd, EPOLL_CTL_DEL, r.fd, nullptr);
    r = Registration();
    if (fd >= 0 && epoll_ctl(epfd, EPOLL_CTL_ADD, fd, &e) == 0) r = {fd, p.opened, events};
}

std::atomic<bool> have_pwait2{true};

// epoll_pwait2, with its microsecond time-out; where it is missing (before Linux 5.11) or
// refused (a sandbox's system call filter), a ppoll on the set, then the events it has.
int wait_events(int epfd, epoll_event* events, int max, const timespec* timeout) {
    if (have_pwait2.load()) {
        const int r = epoll_pwait2(epfd, events, max, timeout, nullptr);
        if (r >= 0 || errno == EINTR) return r;
        have_pwait2.store(false);
    }
    pollfd p{epfd, POLLIN, 0};
    const int r = ppoll(&p, 1, timeout, nullptr);
    return r <= 0 ? r : epoll_wait(epfd, events, max, 0);
}

void io_thread_main(IoThread* self) {
    int tid = (int)syscall(SYS_gettid);
    io_tid.store(tid);
    // The transmitter-empty interrupt is due at a byte's wire time: wake then, not up to the
    // kernel's default 50 us later.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    Registration registered[2];
    while (!self->stop.load()) {
        uint64_t wait_us = UINT64_MAX;
        {
            std::lock_guard<std::recursive_mutex> g(tty_lock());
            const uint64_t now = now_us();
            for (int i = 0; i < 2; ++i) {
                const Port& p = port(i);
                wait_us = std::min(wait_us, next_due_us(p, now));
                register_port(self->epfd, i, p, registered[i]);
            }
        }
        timespec wait{(time_t)(wait_us / 1000000), (long)(wait_us % 1000000) * 1000};
        epoll_event events[3];
        const int r = wait_events(self->epfd, events, 3, wait_us == UINT64_MAX ? nullptr : &wait);
        wakeups.fetch_add(1);
        // The program is woken for what this round serves once the round is over.
        core::hold_wakeups(true);
        struct Release {
            ~Release() { core::hold_wakeups(false); }
        } release;
        if (self->stop.load()) break;
        for (int k = 0; k < r; ++k) {  // none on EINTR: the thread blocks signals, but be safe
            if (events[k].data.u32 == kWakeKey) {
                uint64_t count;
                ssize_t n = read(self->wake, &count, sizeof count);
                (void)n;
                continue;
            }
            Port& p = port((int)events[k].data.u32);
            if (events[k].events & EPOLLIN) receive(p, self);
            if (events[k].events & (EPOLLHUP | EPOLLERR)) {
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
        // without a wake-up through the eventfd.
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

bool on_io_thread() {
    thread_local const int me = (int)syscall(SYS_gettid);
    return io_tid.load() == me;
}

int io_thread_id() { return io_tid.load(); }

uint64_t poll_wakeups() { return wakeups.load(); }

void use_epoll_pwait2(bool use) { have_pwait2.store(use); }

static void write_wake(IoThread* self) {
    const uint64_t one = 1;
    ssize_t r = write(self->wake, &one, sizeof one);
    (void)r;
}

void wake_io_thread() {
    if (io == nullptr || on_io_thread()) return;  // the thread looks again after each round
    // With the interrupt lock held here, the thread could only wait for it: it is woken once the
    // lock is let go.
    core::when_enabled([] {
        if (io != nullptr) write_wake(io);
    });
}

void start_io_thread() {
    if (io != nullptr) return;
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int epfd = epoll_create1(EPOLL_CLOEXEC);
    epoll_event e{};
    e.events = EPOLLIN | EPOLLET;
    e.data.u32 = kWakeKey;
    if (wake < 0 || epfd < 0 || epoll_ctl(epfd, EPOLL_CTL_ADD, wake, &e) != 0) {
        if (wake >= 0) close(wake);
        if (epfd >= 0) close(epfd);
        return;  // no thread: bytes never arrive
    }
    io = new IoThread;
    io->wake = wake;
    io->epfd = epfd;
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
    write_wake(self);
    for (int k = 0; k < 500 && !self->done.load(); ++k) {
        const timespec ms{0, 1000000};
        nanosleep(&ms, nullptr);
    }
    std::lock_guard<std::recursive_mutex> g(tty_lock());
    if (self->done.load()) {
        self->thread.join();
        close(self->wake);
        close(self->epfd);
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
            p.kernel_holds = true;
        }
        p.tx_head = (p.tx_head + 1) % kTxSize;
        --p.tx_count;
        moved = true;
    }
    return moved;
}

}  // namespace tty
