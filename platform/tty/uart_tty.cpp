// UART backend over POSIX serial devices: the 8250 register model per port in front of a
// termios device (device.cpp), held alone while open (hold.cpp), and a background I/O thread
// that plays the serial interrupt's role (io_thread.cpp). This file is the registers' side.
//
// The first port (0x3F8) is OVI27_TTY_PORT1, the second (0x2F8) OVI27_TTY_PORT2, unless the
// program chose other devices (ports.h). A device is
// opened when the program has programmed its port; one that does not exist or is no terminal
// reads 0xFF in every register, as an empty I/O address does, so the driver's probe fails at
// once.
//
// Transmitter: a byte written to THR goes to the kernel at once, but the line status follows the
// 8250 it stands for. Each byte takes its wire time (10 bits at the set speed) after the one
// before it; THR is empty when the last byte written would have moved into the shift register,
// the transmitter is empty when it would have left the line, and neither before the kernel's
// output queue has drained. So the driver's reply time-out starts when the request has left.
#include <algorithm>
#include <ctime>

#include <sys/ioctl.h>

#include "platform/irq.h"
#include "platform/tty/port.h"
#include "platform/tty/ports.h"
#include "platform/tty/tty.h"
#include "platform/uart.h"

namespace tty {

namespace {

// Never destroyed: a thread parked at process exit may still look at them.
std::recursive_mutex* const m = new std::recursive_mutex;
Port* const ports = [] {
    Port* p = new Port[2];
    p[0].reset(0);
    p[1].reset(1);
    return p;
}();
uint8_t pic = PIC_MASK_AT_POWER_ON;

}  // namespace

std::recursive_mutex& tty_lock() { return *m; }
Port& port(int i) { return ports[i]; }
uint8_t& pic_mask() { return pic; }

uint64_t now_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000u + (uint64_t)t.tv_nsec / 1000u;
}

void Port::reset(int i) {
    *this = Port();
    index = i;
}

uint8_t Port::rx_take() {
    if (rx_count) {
        rbr = rx[rx_head].value;
        rx_head = (rx_head + 1) % kFifoSize;
        --rx_count;
        ++rx_taken;
    }
    return rbr;
}

bool Port::thr_free() const {
    return tx_count == 0 && now_us() >= thr_free_us && kernel_drained(*this);
}

bool Port::tx_idle() const {
    return tx_count == 0 && now_us() >= line_free_us && kernel_drained(*this);
}

void Port::thr_write(uint8_t value) {
    // The byte's time on the line: after the one before it, as through THR and the shift
    // register of the 8250.
    const uint64_t start = std::max(now_us(), line_free_us);
    thr_free_us = start;
    line_free_us = start + byte_us();
    thre_awaited = true;
    if (usable() && tx_count < kTxSize) {
        tx[(tx_head + tx_count) % kTxSize] = value;
        ++tx_count;
        flush_tx(*this);  // straight to the kernel when it takes it
    }
    wake_io_thread();
}

uint8_t Port::modem_status() {
    int bits = 0;
    if (!usable() || ioctl(fd, TIOCMGET, &bits) != 0) return 0;
    uint8_t v = 0;
    if (bits & TIOCM_CTS) v |= MSR_CTS;
    if (bits & TIOCM_DSR) v |= MSR_DSR;
    if (bits & TIOCM_RI) v |= MSR_RI;
    if (bits & TIOCM_CD) v |= MSR_DCD;
    return v;
}

void Port::ier_written(bool thre_raised) {
    if (thre_raised) thre_awaited = false;
    wake_io_thread();
}

void Port::fifo_control(uint8_t value) {
    if (value & FCR_CLEAR_RECEIVE) rx_head = rx_count = 0;
}

void Port::lcr_written() {
    if (!(lcr & LCR_DLAB)) program_port(*this);
}

void Port::mcr_written() {
    apply_modem_lines(*this);
    wake_io_thread();
}

}  // namespace tty

using namespace tty;

uint8_t io_in(uint16_t address) {
    std::lock_guard<std::recursive_mutex> g(tty_lock());
    if (address == PIC_MASK) return pic;
    if (address == PIC_COMMAND) return 0;
    unsigned offset = 0;
    const int i = uart8250::port_of(address, &offset);
    if (i < 0) return 0xFF;
    return ports[i].read(offset);
}

void io_out(uint16_t address, uint8_t value) {
    std::lock_guard<std::recursive_mutex> g(tty_lock());
    if (address == PIC_MASK) {
        pic = value;
        wake_io_thread();
        return;
    }
    if (address == PIC_COMMAND) return;  // end of interrupt: nothing to acknowledge here
    unsigned offset = 0;
    const int i = uart8250::port_of(address, &offset);
    if (i >= 0) ports[i].write(offset, value);
}

void uart_shutdown(void) {
    // No handler is called from here on; one running on the I/O thread has ended.
    setvect(VECTOR_PORT1, nullptr);
    setvect(VECTOR_PORT2, nullptr);
    stop_io_thread();
    std::lock_guard<std::recursive_mutex> g(tty_lock());
    release_port(ports[0]);
    release_port(ports[1]);
    pic = PIC_MASK_AT_POWER_ON;
}

namespace tty {

bool device_open(int port) {
    std::lock_guard<std::recursive_mutex> g(tty_lock());
    return port >= 0 && port < 2 && ports[port].device == Device::open;
}

bool device_hung_up(int port) {
    std::lock_guard<std::recursive_mutex> g(tty_lock());
    return port >= 0 && port < 2 && ports[port].hung;
}

uint64_t bytes_received(int port) {
    std::lock_guard<std::recursive_mutex> g(tty_lock());
    return port >= 0 && port < 2 ? ports[port].rx_arrived : 0;
}

// The built-in device, or the program's choice (ports.h).
const char* device_path(int port) { return tty::searched_device(port); }

}  // namespace tty

const char* uart_port_name(int port) { return tty::device_path(port); }

unsigned uart_port_openings(int port) {
    std::lock_guard<std::recursive_mutex> g(tty_lock());
    return port >= 0 && port < 2 ? ports[port].openings : 0;
}
