// UART backend over POSIX serial devices: an 8250-style register model per port in front of a
// termios device, and a background I/O thread that plays the serial interrupt's role.
//
// The first port (0x3F8) is OVI27_TTY_PORT1, the second (0x2F8) OVI27_TTY_PORT2. A device is
// opened when the program has programmed its port (divisor written, then line control with the
// latch deselected); one that does not exist or is no terminal reads 0xFF in every register, as
// an empty I/O address does, so the driver's probe fails at once.
//
// Transmitter: a byte written to THR goes to the kernel at once, but the line status follows the
// 8250 it stands for. Each byte takes its wire time (10 bits at the set speed) after the one
// before it; THR is empty when the last byte written would have moved into the shift register,
// the transmitter is empty when it would have left the line, and neither before the kernel's
// output queue has drained. So the driver's reply time-out starts when the request has left.
//
// A device that goes away (hang-up, I/O error: a USB adapter unplugged, the cable's far end
// gone) is closed, and its path is opened again every kReopenIntervalMs until it is back, with the
// port's line settings; meanwhile bytes sent vanish and nothing arrives, as on an unplugged cable.
//
// A device is held for as long as it is open: the terminal's exclusive mode (TIOCEXCL: no one
// else, but root, can open it) and an advisory lock (flock), which other serial programs and
// modem managers honour. A device someone else holds either way is left alone and counts as in
// use. What the
// last attempt to open each device found is kept, so that when the program finds no unit it can
// say why (uart_explain_at_exit).
//
// Locking: the register model is guarded by a recursive mutex `m`. The I/O thread takes the
// interrupt lock (disable) before `m`, never the other way round, and calls the handler installed
// on the port's vector with only the interrupt lock held: the handler's own io_in/io_out then take
// `m` as the program's do.
#include "platform/tty/tty.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include "platform/irq.h"
#include "platform/uart.h"

#ifndef OVI27_TTY_PORT1
#error "OVI27_TTY_PORT1 and OVI27_TTY_PORT2 are set by platform/tty/CMakeLists.txt"
#endif

namespace {

const char* const kDevices[2] = {OVI27_TTY_PORT1, OVI27_TTY_PORT2};
constexpr int kIrq[2] = {4, 3};            // interrupt controller lines of the two ports
constexpr unsigned kFifoSize = 16;         // receive FIFO, as a 16550's
constexpr unsigned kTxSize = 64;           // bytes written to THR not yet handed to the device
constexpr uint8_t kPicMaskAtStart = 0xB8;  // a PC after boot: lines 3, 4, 5 and 7 masked
constexpr int kVector[2] = {VECTOR_PORT1, VECTOR_PORT2};
constexpr uint64_t kReopenUs = (uint64_t)tty::kReopenIntervalMs * 1000;
constexpr uint64_t kDrainPollUs = 1000;  // how often a kernel queue not yet drained is asked

enum class Device { closed, open, absent };

// What the last attempt to open a port's device found.
enum class Found { untried, opened, missing, denied, in_use, not_terminal, failed };
struct Attempt {
    Found what;
    int error;       // errno of a failed attempt
    uint64_t heard;  // bytes received from the device since it was last opened
};

struct RxByte {
    uint8_t value;
    uint8_t errors;  // LSR error bits that came with the byte
};

// One port: the registers the program sees and the device behind them. Trivially destructible
// on purpose, so that nothing in it goes away under a thread still parked at process exit.
struct Port {
    uint8_t lcr, ier, mcr, scratch, dll, dlm;
    uint8_t rbr;            // last byte taken from the receive FIFO
    uint8_t overrun;        // LSR_OVERRUN latched until LSR is read
    bool thre_pending;      // transmitter-empty interrupt pending (cleared by IIR read or THR)
    bool thre_awaited;      // a byte was written: THR-empty is raised once it has moved on
    uint64_t thr_free_us;   // when the last byte written leaves THR for the shift register
    uint64_t line_free_us;  // when the last byte written has left the line
    RxByte rx[kFifoSize];
    unsigned rx_head, rx_count;
    uint64_t rx_taken;    // bytes read out of RBR, ever: tells whether the handler took one
    uint64_t rx_arrived;  // bytes decoded from the device, ever
    uint8_t tx[kTxSize];
    unsigned tx_head, tx_count;
    Device device;
    int fd;
    bool hung;           // hang-up or I/O error: device closed, writes vanish, reopened
    uint64_t reopen_us;  // next attempt to open the device again while hung
    termios saved;       // the device's settings before we touched it
    serial_struct saved_serial;
    bool serial_changed;  // low-latency mode was switched on by us
    uint8_t applied_lcr;  // line control and divisor the device is set to
    uint16_t applied_divisor;
    int mark;  // PARMRK decoder: 0 plain, 1 after 0xFF, 2 after 0xFF 0x00
};

// What the I/O thread needs; allocated per thread and left alone (leaked) if the thread cannot
// be joined at exit, so that it never touches freed memory.
struct IoThread {
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    int wake_rd = -1, wake_wr = -1;
    std::thread thread;
};

std::recursive_mutex m;
Port ports[2];
uint8_t pic_mask = kPicMaskAtStart;
IoThread* io = nullptr;
Attempt attempts[2];  // survives the ports' release, for the report at exit
bool explain_at_exit = false;
bool exit_hook_registered = false;
std::atomic<uint64_t> wakeups{0};
std::atomic<int> io_tid{0};

void reset_port(Port& p) {
    std::memset(&p, 0, sizeof p);
    p.fd = -1;
    p.device = Device::closed;
}

struct InitPorts {
    InitPorts() {
        reset_port(ports[0]);
        reset_port(ports[1]);
    }
} init_ports;

uint64_t now_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000u + (uint64_t)t.tv_nsec / 1000u;
}

bool on_io_thread() { return io_tid.load() != 0 && io_tid.load() == (int)syscall(SYS_gettid); }

void wake_io_thread() {
    if (io == nullptr || on_io_thread()) return;  // the thread looks again after each round
    const char b = 1;
    ssize_t r = write(io->wake_wr, &b, 1);  // a full pipe already means "wake up"
    (void)r;
}

// Whether the port's interrupt reaches the handler: vector installed, OUT2 on, line unmasked.
bool gates_open(int i) {
    const Port& p = ports[i];
    return vector_installed(kVector[i]) && (p.mcr & 0x08) && !(pic_mask & (1u << kIrq[i]));
}

// Wire time of one byte at the programmed divisor: start, 8 data and stop bits, as the unit's
// line is set.
uint64_t byte_us(const Port& p) {
    const unsigned divisor = p.dll | (p.dlm << 8);
    return (10000000ull * (divisor ? divisor : 65536) + 115199) / 115200;
}

// The kernel has handed every byte on to the hardware (a tcdrain that never blocks).
bool kernel_drained(const Port& p) {
    if (p.device != Device::open || p.hung || p.fd < 0) return true;  // bytes vanish at once
    int pending = 0;
    return ioctl(p.fd, TIOCOUTQ, &pending) != 0 || pending <= 0;
}

bool thr_empty(const Port& p, uint64_t now) {
    return p.tx_count == 0 && now >= p.thr_free_us && kernel_drained(p);
}

bool transmitter_empty(const Port& p, uint64_t now) {
    return p.tx_count == 0 && now >= p.line_free_us && kernel_drained(p);
}

bool rx_interrupt(int i) { return ports[i].rx_count > 0 && (ports[i].ier & 0x01); }
bool tx_interrupt(int i) { return ports[i].thre_pending && (ports[i].ier & 0x02); }

speed_t speed_for(unsigned divisor) {
    static const struct {
        unsigned baud;
        speed_t code;
    } table[] = {{50, B50},       {75, B75},       {110, B110},     {134, B134},
                 {150, B150},     {300, B300},     {600, B600},     {1200, B1200},
                 {1800, B1800},   {2400, B2400},   {4800, B4800},   {9600, B9600},
                 {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
    const unsigned baud = 115200 / divisor;
    speed_t best = B115200;
    unsigned best_gap = ~0u;
    for (const auto& e : table) {
        const unsigned gap = e.baud > baud ? e.baud - baud : baud - e.baud;
        if (gap < best_gap) {
            best_gap = gap;
            best = e.code;
        }
    }
    return best;
}

// Raw mode with the format of the line-control register. INPCK with PARMRK makes the line
// discipline mark bytes received with a framing or parity error (0xFF 0x00 byte) and double a
// real 0xFF, so that the errors reach LSR as they would on the UART.
void apply_format(Port& p) {
    termios t = p.saved;
    cfmakeraw(&t);
    t.c_iflag = INPCK | PARMRK;
    t.c_oflag = 0;
    t.c_lflag = 0;
    static const tcflag_t sizes[4] = {CS5, CS6, CS7, CS8};
    t.c_cflag = CREAD | CLOCAL | sizes[p.lcr & 0x03] | (p.saved.c_cflag & HUPCL);
    if (p.lcr & 0x04) t.c_cflag |= CSTOPB;
    if (p.lcr & 0x08) {
        t.c_cflag |= PARENB;
        if (!(p.lcr & 0x10)) t.c_cflag |= PARODD;
        if (p.lcr & 0x20) t.c_cflag |= CMSPAR;
    }
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    const unsigned divisor = p.dll | (p.dlm << 8);
    cfsetispeed(&t, speed_for(divisor));
    cfsetospeed(&t, speed_for(divisor));
    if (p.fd >= 0) tcsetattr(p.fd, TCSANOW, &t);  // a pty ignores the speed; failure is fine
    p.applied_lcr = p.lcr & 0x7F;
    p.applied_divisor = divisor;
}

void apply_modem_lines(Port& p) {
    if (p.device != Device::open || p.hung) return;
    int bits = 0;
    if (p.mcr & 0x01) bits |= TIOCM_DTR;
    if (p.mcr & 0x02) bits |= TIOCM_RTS;
    const int on = bits, off = (TIOCM_DTR | TIOCM_RTS) & ~bits;
    if (on) ioctl(p.fd, TIOCMBIS, &on);  // ptys have no modem lines: failures are fine
    if (off) ioctl(p.fd, TIOCMBIC, &off);
}

void io_thread_main(IoThread* self);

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

Found found_for(int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
    case ENOTDIR: return Found::missing;
    case EACCES:
    case EPERM:
    case EROFS: return Found::denied;
    case EBUSY: return Found::in_use;  // held in exclusive mode by another program
    default: return Found::failed;
    }
}

// Takes the device for this process alone; false when another program holds it. A device that
// cannot be locked or put in exclusive mode at all is used without.
bool hold(int fd) {
    int exclusive = 0;  // root opens a device in exclusive mode all the same: it stays alone
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    ioctl(fd, TIOCEXCL);
    return true;
}

// Lets the device go before it is closed (closing drops the lock anyway).
void let_go(int fd) {
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
}

// Open the port's device path with the port's line settings and hold it; false when there is no
// terminal there (yet) or another program holds it. Keeps the device's own settings for putting
// back at release, and what was found for the report.
bool open_device(int i) {
    Port& p = ports[i];
    Attempt& a = attempts[i];
    a = Attempt{Found::untried, 0, 0};
    const int fd = open(kDevices[i], O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        a.error = errno;
        a.what = found_for(a.error);
        return false;
    }
    if (!hold(fd)) {
        a.error = EWOULDBLOCK;
        a.what = Found::in_use;
        close(fd);
        return false;
    }
    if (tcgetattr(fd, &p.saved) != 0) {
        a.error = errno;
        a.what = Found::not_terminal;
        let_go(fd);
        close(fd);
        return false;
    }
    a.what = Found::opened;
    p.fd = fd;
    p.device = Device::open;
    p.hung = false;
    p.mark = 0;
    apply_format(p);
    tcflush(fd, TCIOFLUSH);  // nothing stale from before
    // USB adapters otherwise hold received bytes for up to 16 ms.
    p.serial_changed = false;
    if (ioctl(fd, TIOCGSERIAL, &p.saved_serial) == 0 &&
        !(p.saved_serial.flags & ASYNC_LOW_LATENCY)) {
        serial_struct s = p.saved_serial;
        s.flags |= ASYNC_LOW_LATENCY;
        p.serial_changed = ioctl(fd, TIOCSSERIAL, &s) == 0;
    }
    apply_modem_lines(p);
    return true;
}

// The device has gone away: close it (there is nothing left to put back) and try its path again
// after a while. Bytes waiting for it are lost, as on an unplugged cable.
void lose_device(Port& p) {
    if (p.hung) return;
    p.hung = true;
    if (p.fd >= 0) {
        let_go(p.fd);
        close(p.fd);
    }
    p.fd = -1;
    p.serial_changed = false;
    p.tx_head = p.tx_count = 0;
    p.reopen_us = now_us() + kReopenUs;
    wake_io_thread();  // lost on the program's thread: the I/O thread stops polling the old one
}

// One attempt to get a lost device back (I/O thread); the next one a while later if it failed.
void try_reopen(int i, uint64_t now) {
    Port& p = ports[i];
    if (p.device != Device::open || !p.hung || now < p.reopen_us) return;
    if (!open_device(i)) p.reopen_us = now + kReopenUs;
}

// Open the device of port i once the port has been programmed, or bring its format up to date.
void program_port(int i) {
    Port& p = ports[i];
    const unsigned divisor = p.dll | (p.dlm << 8);
    if (divisor == 0) return;
    if (p.device == Device::open) {
        if (!p.hung && ((p.lcr & 0x7F) != p.applied_lcr || divisor != p.applied_divisor))
            apply_format(p);
        return;
    }
    // Closed, or absent at an earlier try: the device may have appeared since.
    p.rx_head = p.rx_count = 0;
    if (!open_device(i)) {
        p.device = Device::absent;
        return;
    }
    if (!exit_hook_registered) {
        exit_hook_registered = true;
        std::atexit(uart_shutdown);
    }
    start_io_thread();
    wake_io_thread();
}

void rx_push(Port& p, uint8_t value, uint8_t errors) {
    ++p.rx_arrived;
    ++attempts[&p - ports].heard;
    if (p.rx_count == kFifoSize) {
        p.overrun = LSR_OVERRUN;  // the new byte is lost, as on the UART
        return;
    }
    p.rx[(p.rx_head + p.rx_count) % kFifoSize] = RxByte{value, errors};
    ++p.rx_count;
}

// One byte from the device through the PARMRK decoder into the receive FIFO.
void rx_decode(Port& p, uint8_t b) {
    const uint8_t error_bit = (p.lcr & 0x08) ? LSR_PARITY : LSR_FRAMING;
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

uint8_t read_iir(Port& p) {
    if ((p.ier & 0x04) && (p.overrun || (p.rx_count && p.rx[p.rx_head].errors))) return 0x06;
    if (p.rx_count && (p.ier & 0x01)) return 0x04;
    if (p.thre_pending && (p.ier & 0x02)) {
        p.thre_pending = false;  // reading the identification clears it
        return 0x02;
    }
    return 0x01;
}

uint8_t read_lsr(Port& p) {
    uint8_t v = p.overrun;
    if (p.rx_count) {
        v |= LSR_DATA_READY | p.rx[p.rx_head].errors;
        p.rx[p.rx_head].errors = 0;
    }
    const uint64_t now = now_us();
    if (thr_empty(p, now)) v |= LSR_THR_EMPTY;
    if (transmitter_empty(p, now)) v |= LSR_TX_EMPTY;
    p.overrun = 0;
    return v;
}

uint8_t read_msr(Port& p) {
    int bits = 0;
    if (p.device != Device::open || p.hung || ioctl(p.fd, TIOCMGET, &bits) != 0) return 0;
    uint8_t v = 0;
    if (bits & TIOCM_CTS) v |= 0x10;
    if (bits & TIOCM_DSR) v |= 0x20;
    if (bits & TIOCM_RI) v |= 0x40;
    if (bits & TIOCM_CD) v |= 0x80;
    return v;
}

int port_of(uint16_t address) {
    if (address >= UART_PORT1 && address < UART_PORT1 + 8) return 0;
    if (address >= UART_PORT2 && address < UART_PORT2 + 8) return 1;
    return -1;
}

// Hand what THR received to the device; true when something moved. A hung-up or missing device
// swallows the bytes, as a UART goes on sending into an unplugged cable.
bool flush_tx(Port& p) {
    if (p.tx_count == 0) return false;
    bool moved = false;
    while (p.tx_count > 0) {
        if (p.device == Device::open && !p.hung) {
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

// Raise the transmitter-empty interrupt once the last byte written has moved on; true when it
// was raised now.
bool raise_thre(Port& p, uint64_t now) {
    if (!p.thre_awaited || !thr_empty(p, now)) return false;
    p.thre_awaited = false;
    if (!(p.ier & 0x02)) return false;
    p.thre_pending = true;
    return true;
}

// Microseconds until the I/O thread has something to do on port i without a device event: a
// transmitter-empty interrupt due, a lost device to try again. UINT64_MAX when nothing.
uint64_t next_due_us(const Port& p, uint64_t now) {
    uint64_t due = UINT64_MAX;
    if (p.thre_awaited && (p.ier & 0x02)) {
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
bool deliver(int i, IoThread* self) {
    bool called = false;
    for (int guard = 0; guard < 64; ++guard) {
        {
            std::lock_guard<std::recursive_mutex> g(m);
            if (!gates_open(i) || !(rx_interrupt(i) || tx_interrupt(i))) break;
        }
        disable();
        if (self->stop.load()) {
            enable();
            break;
        }
        bool rx = false, tx = false;
        uint64_t taken = 0;
        {
            std::lock_guard<std::recursive_mutex> g(m);
            if (gates_open(i)) {
                rx = rx_interrupt(i);
                tx = !rx && tx_interrupt(i);
                taken = ports[i].rx_taken;
            }
        }
        if (rx || tx) {
            call_vector(kVector[i]);
            called = true;
        }
        enable();
        if (!rx && !tx) break;
        if (rx) {
            std::lock_guard<std::recursive_mutex> g(m);
            if (ports[i].rx_taken == taken) break;
        } else {
            // The handler did not clear the pending event itself (it reads IIR, which does):
            // the interrupt has been taken, so it is no longer pending.
            std::lock_guard<std::recursive_mutex> g(m);
            ports[i].thre_pending = false;
        }
    }
    return called;
}

// Received bytes of port i, one at a time through the FIFO and the handler, so that a burst
// read from the device in one go does not overrun the FIFO behind the handler's back.
void receive(int i, IoThread* self) {
    uint8_t buf[256];
    for (;;) {
        ssize_t n;
        {
            std::lock_guard<std::recursive_mutex> g(m);
            Port& p = ports[i];
            if (p.device != Device::open || p.hung) return;
            n = read(p.fd, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
                lose_device(p);  // hang-up (EIO) or the device went away
                return;
            }
        }
        if (n < 0) return;
        for (ssize_t k = 0; k < n; ++k) {
            {
                std::lock_guard<std::recursive_mutex> g(m);
                rx_decode(ports[i], buf[k]);
            }
            deliver(i, self);
            if (self->stop.load()) return;
        }
        if (n < (ssize_t)sizeof buf) return;
    }
}

void io_thread_main(IoThread* self) {
    int tid = (int)syscall(SYS_gettid);
    io_tid.store(tid);
    pollfd fds[3];
    int port_at[3];
    while (!self->stop.load()) {
        int n = 0;
        fds[n] = {self->wake_rd, POLLIN, 0};
        port_at[n++] = -1;
        uint64_t wait_us = UINT64_MAX;
        {
            std::lock_guard<std::recursive_mutex> g(m);
            const uint64_t now = now_us();
            for (int i = 0; i < 2; ++i) {
                const Port& p = ports[i];
                wait_us = std::min(wait_us, next_due_us(p, now));
                if (p.device != Device::open || p.hung) continue;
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
            const int i = port_at[k];
            if (fds[k].revents & POLLIN) receive(i, self);
            if (fds[k].revents & (POLLHUP | POLLERR | POLLNVAL)) {
                // Whatever was still buffered has been read above; from now on nothing comes.
                receive(i, self);
                std::lock_guard<std::recursive_mutex> g(m);
                lose_device(ports[i]);
            }
        }
        {
            std::lock_guard<std::recursive_mutex> g(m);
            const uint64_t now = now_us();
            for (int i = 0; i < 2; ++i) try_reopen(i, now);
        }
        // Transmit and deliver until nothing moves: the handler's THR writes come back here
        // without a wake-up through the pipe.
        for (int round = 0; round < 256 && !self->stop.load(); ++round) {
            bool progress = false;
            for (int i = 0; i < 2; ++i) {
                {
                    std::lock_guard<std::recursive_mutex> g(m);
                    progress |= flush_tx(ports[i]);
                    progress |= raise_thre(ports[i], now_us());
                }
                progress |= deliver(i, self);
            }
            if (!progress) break;
        }
    }
    io_tid.compare_exchange_strong(tid, 0);  // a thread left behind must not clear its successor's
    self->done.store(true);
}

// Put the device back as it was and close it; the register model returns to its start.
void release_port(Port& p) {
    if (p.device == Device::open && p.fd >= 0) {
        if (!p.hung) {
            // Let the last bytes (the disconnection) leave before the speed may change back,
            // without waiting on a line that never drains.
            for (int k = 0; k < 100; ++k) {
                int pending = 0;
                if (ioctl(p.fd, TIOCOUTQ, &pending) != 0 || pending <= 0) break;
                const timespec ms{0, 2000000};
                nanosleep(&ms, nullptr);
            }
        }
        if (p.serial_changed) ioctl(p.fd, TIOCSSERIAL, &p.saved_serial);
        tcsetattr(p.fd, TCSANOW, &p.saved);
        let_go(p.fd);
        close(p.fd);
    }
    reset_port(p);
}

// Why each port gave no unit, on standard error, once the program's own message has gone.
void report_at_exit() {
    if (!explain_at_exit) return;
    for (int i = 0; i < 2; ++i) std::fprintf(stderr, "ovi27: %s\n", tty::port_report(i).c_str());
    std::fflush(stderr);
}

}  // namespace

const char* uart_port_name(uint16_t base) {
    if (base == UART_PORT1) return kDevices[0];
    if (base == UART_PORT2) return kDevices[1];
    return "";
}

void uart_explain_at_exit(void) {
    std::lock_guard<std::recursive_mutex> g(m);
    if (explain_at_exit) return;
    explain_at_exit = true;
    std::atexit(report_at_exit);  // after uart_shutdown's registration: runs before it
}

uint8_t io_in(uint16_t address) {
    std::lock_guard<std::recursive_mutex> g(m);
    if (address == PIC_MASK) return pic_mask;
    if (address == PIC_COMMAND) return 0;
    const int i = port_of(address);
    if (i < 0) return 0xFF;
    Port& p = ports[i];
    if (p.device == Device::absent) return 0xFF;
    const bool dlab = p.lcr & 0x80;
    switch (address & 7) {
    case UART_DATA:
        if (dlab) return p.dll;
        if (p.rx_count) {
            p.rbr = p.rx[p.rx_head].value;
            p.rx_head = (p.rx_head + 1) % kFifoSize;
            --p.rx_count;
            ++p.rx_taken;
        }
        return p.rbr;
    case UART_IER: return dlab ? p.dlm : p.ier;
    case UART_IIR: return read_iir(p);
    case UART_LCR: return p.lcr;
    case UART_MCR: return p.mcr;
    case UART_LSR: return read_lsr(p);
    case UART_MSR: return read_msr(p);
    default: return p.scratch;
    }
}

void io_out(uint16_t address, uint8_t value) {
    std::lock_guard<std::recursive_mutex> g(m);
    if (address == PIC_MASK) {
        pic_mask = value;
        wake_io_thread();
        return;
    }
    if (address == PIC_COMMAND) return;  // end of interrupt: nothing to acknowledge here
    const int i = port_of(address);
    if (i < 0) return;
    Port& p = ports[i];
    const bool dlab = p.lcr & 0x80;
    switch (address & 7) {
    case UART_DATA:
        if (dlab) {
            p.dll = value;
        } else if (p.device != Device::absent) {
            // The byte's time on the line: after the one before it, as through THR and the shift
            // register of the 8250.
            const uint64_t start = std::max(now_us(), p.line_free_us);
            p.thr_free_us = start;
            p.line_free_us = start + byte_us(p);
            p.thre_pending = false;
            p.thre_awaited = true;
            if (p.device == Device::open && !p.hung && p.tx_count < kTxSize) {
                p.tx[(p.tx_head + p.tx_count) % kTxSize] = value;
                ++p.tx_count;
                flush_tx(p);  // straight to the kernel when it takes it
            }
            wake_io_thread();
        }
        return;
    case UART_IER:
        if (dlab) {
            p.dlm = value;
        } else {
            // Enabling the transmitter interrupt with THR empty raises it at once, as on the UART.
            if ((value & 0x02) && !(p.ier & 0x02) && thr_empty(p, now_us())) {
                p.thre_pending = true;
                p.thre_awaited = false;
            }
            p.ier = value & 0x0F;
            wake_io_thread();
        }
        return;
    case UART_IIR:  // FIFO control: bit 1 clears the receive FIFO
        if (value & 0x02) p.rx_head = p.rx_count = 0;
        return;
    case UART_LCR:
        p.lcr = value;
        if (!(value & 0x80)) program_port(i);
        return;
    case UART_MCR:
        p.mcr = value & 0x1F;
        apply_modem_lines(p);
        wake_io_thread();
        return;
    case UART_SCRATCH: p.scratch = value; return;
    default:  // line and modem status are read-only
        return;
    }
}

void uart_shutdown(void) {
    // No handler is called from here on; one running on the I/O thread has ended.
    setvect(VECTOR_PORT1, nullptr);
    setvect(VECTOR_PORT2, nullptr);
    // Stop the I/O thread first, without holding `m`: it may be waiting for it. If the program
    // is leaving from inside a section with interrupts disabled (a signal during the port
    // search), the thread may be parked on that lock for good: then it is left behind, and it
    // touches nothing once it sees `stop`.
    IoThread* self = io;
    if (self != nullptr && !on_io_thread()) {
        self->stop.store(true);
        const char b = 1;
        ssize_t r = write(self->wake_wr, &b, 1);
        (void)r;
        for (int k = 0; k < 500 && !self->done.load(); ++k) {
            const timespec ms{0, 1000000};
            nanosleep(&ms, nullptr);
        }
        std::lock_guard<std::recursive_mutex> g(m);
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
    std::lock_guard<std::recursive_mutex> g(m);
    release_port(ports[0]);
    release_port(ports[1]);
    pic_mask = kPicMaskAtStart;
}

namespace tty {

uint64_t poll_wakeups() { return wakeups.load(); }

int io_thread_id() { return io_tid.load(); }

bool device_open(int port) {
    std::lock_guard<std::recursive_mutex> g(m);
    return port >= 0 && port < 2 && ports[port].device == Device::open;
}

bool device_hung_up(int port) {
    std::lock_guard<std::recursive_mutex> g(m);
    return port >= 0 && port < 2 && ports[port].hung;
}

uint64_t bytes_received(int port) {
    std::lock_guard<std::recursive_mutex> g(m);
    return port >= 0 && port < 2 ? ports[port].rx_arrived : 0;
}

const char* device_path(int port) { return port >= 0 && port < 2 ? kDevices[port] : ""; }

std::string port_report(int port) {
    if (port < 0 || port > 1) return "";
    std::lock_guard<std::recursive_mutex> g(m);
    const Attempt& a = attempts[port];
    std::string line = std::string(kDevices[port]) + ": ";
    switch (a.what) {
    case Found::untried: return line + "not tried";
    case Found::opened:
        if (ports[port].hung) return line + "went away (unplugged?) and has not come back";
        if (a.heard > 0) return line + "opened, but what came back was not the unit's answer";
        return line + "opened, but no answer to the probe (is the unit powered and connected?)";
    case Found::missing: return line + "no such device";
    case Found::denied: {
        // Serial devices belong to a group whose members may use them: dialout on Debian.
        struct stat st;
        const group* gr = stat(kDevices[port], &st) == 0 ? getgrgid(st.st_gid) : nullptr;
        if (gr == nullptr)
            return line +
                   "permission denied: the user must be in the group that owns the device "
                   "(dialout on Debian)";
        const std::string name = gr->gr_name;
        return line + "permission denied: the user must be in the group that owns the device, '" +
               name + "' (sudo adduser $USER " + name + ", then log in again)";
    }
    case Found::in_use: return line + "in use by another program";
    case Found::not_terminal: return line + "not a serial device";
    case Found::failed: break;
    }
    return line + "cannot be opened: " + std::strerror(a.error);
}

}  // namespace tty
