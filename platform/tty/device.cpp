// The tty backend's devices: opened when the program has programmed its port (divisor written,
// then line control with the latch deselected), set to the port's format, lost and opened again,
// and put back as they were at release.
//
// A device that goes away (hang-up, I/O error: a USB adapter unplugged, the cable's far end
// gone) is closed, and its path is opened again every kReopenIntervalMs until it is back, with the
// port's line settings; meanwhile bytes sent vanish and nothing arrives, as on an unplugged cable.
#include <cstdlib>
#include <ctime>

#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/tty/hold.h"
#include "platform/tty/port.h"
#include "platform/tty/tty.h"

namespace tty {

namespace {

constexpr uint64_t kReopenUs = (uint64_t)kReopenIntervalMs * 1000;

bool exit_hook_registered = false;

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
    t.c_cflag = CREAD | CLOCAL | sizes[p.lcr & LCR_WORD_LENGTH] | (p.saved.c_cflag & HUPCL);
    if (p.lcr & LCR_TWO_STOP_BITS) t.c_cflag |= CSTOPB;
    if (p.lcr & LCR_PARITY) {
        t.c_cflag |= PARENB;
        if (!(p.lcr & LCR_EVEN_PARITY)) t.c_cflag |= PARODD;
        if (p.lcr & LCR_STICK_PARITY) t.c_cflag |= CMSPAR;
    }
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    const unsigned divisor = p.divisor();
    cfsetispeed(&t, speed_for(divisor));
    cfsetospeed(&t, speed_for(divisor));
    if (p.fd >= 0) tcsetattr(p.fd, TCSANOW, &t);  // a pty ignores the speed; failure is fine
    p.applied_lcr = p.lcr & ~LCR_DLAB;
    p.applied_divisor = divisor;
}

// Open the port's device path with the port's line settings and hold it; false when there is no
// terminal there (yet) or another program holds it. Keeps the device's own settings for putting
// back at release.
bool open_device(Port& p) {
    const int fd = open_held(p.index, &p.saved);
    if (fd < 0) return false;
    static uint64_t openings = 0;
    p.fd = fd;
    p.opened = ++openings;
    ++p.openings;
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

}  // namespace

void apply_modem_lines(Port& p) {
    if (!p.usable()) return;
    int bits = 0;
    if (p.mcr & MCR_DTR) bits |= TIOCM_DTR;
    if (p.mcr & MCR_RTS) bits |= TIOCM_RTS;
    const int on = bits, off = (TIOCM_DTR | TIOCM_RTS) & ~bits;
    if (on) ioctl(p.fd, TIOCMBIS, &on);  // ptys have no modem lines: failures are fine
    if (off) ioctl(p.fd, TIOCMBIC, &off);
}

bool kernel_drained(const Port& p) {
    if (!p.usable() || p.fd < 0) return true;  // bytes vanish at once
    if (!p.kernel_holds) return true;
    int pending = 0;
    const bool drained = ioctl(p.fd, TIOCOUTQ, &pending) != 0 || pending <= 0;
    if (drained) p.kernel_holds = false;
    return drained;
}

// Bytes waiting for the device are lost, as on an unplugged cable.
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

void try_reopen(Port& p, uint64_t now) {
    if (p.device != Device::open || !p.hung || now < p.reopen_us) return;
    if (!open_device(p)) p.reopen_us = now + kReopenUs;
}

void program_port(Port& p) {
    const unsigned divisor = p.divisor();
    if (divisor == 0) return;
    if (p.device == Device::open) {
        if (!p.hung && ((p.lcr & ~LCR_DLAB) != p.applied_lcr || divisor != p.applied_divisor))
            apply_format(p);
        return;
    }
    // Closed, or absent at an earlier try: the device may have appeared since.
    p.rx_head = p.rx_count = 0;
    if (!open_device(p)) {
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
    p.reset(p.index);
}

}  // namespace tty
