// Inside the tty backend: one port's registers and the device behind them, shared by the
// register side (uart_tty.cpp), the device handling (device.cpp) and the I/O thread
// (io_thread.cpp).
//
// Locking: every Port is guarded by the recursive mutex tty_lock(). The I/O thread takes the
// interrupt lock (disable) before it, never the other way round, and calls the handler installed
// on the port's vector with only the interrupt lock held: the handler's own io_in/io_out then
// take tty_lock() as the program's do.
#pragma once

#include <cstdint>
#include <mutex>

#include <linux/serial.h>
#include <termios.h>

#include "platform/core/uart8250.h"

namespace tty {

constexpr unsigned kFifoSize = 16;  // receive FIFO, as a 16550's
constexpr unsigned kTxSize = 64;    // bytes written to THR not yet handed to the device

enum class Device { closed, open, absent };

struct RxByte {
    uint8_t value;
    uint8_t errors;  // line-status error bits that came with the byte
};

// One port: the registers the program sees and the device behind them. Trivially destructible
// and never freed, so that nothing in it goes away under a thread still parked at process exit.
struct Port : uart8250::Uart8250 {
    int index = 0;              // 0 first port, 1 second
    uint8_t rbr = 0;            // last byte taken from the receive FIFO
    bool thre_awaited = false;  // a byte was written: THR-empty is raised once it has moved on
    uint64_t thr_free_us = 0;   // when the last byte written leaves THR for the shift register
    uint64_t line_free_us = 0;  // when the last byte written has left the line
    RxByte rx[kFifoSize] = {};
    unsigned rx_head = 0, rx_count = 0;
    uint64_t rx_taken = 0;    // bytes read out of RBR, ever: tells whether the handler took one
    uint64_t rx_arrived = 0;  // bytes decoded from the device, ever
    uint8_t tx[kTxSize] = {};
    unsigned tx_head = 0, tx_count = 0;
    // Bytes have gone to the kernel since its output queue was last seen empty: only then is it
    // asked again (the queue grows by our writes alone).
    mutable bool kernel_holds = false;
    Device device = Device::closed;
    int fd = -1;
    uint64_t opened = 0;     // which opening of a device fd is (a new number for each)
    unsigned openings = 0;   // how many times this port's device has been opened
    bool hung = false;       // hang-up or I/O error: device closed, writes vanish, reopened
    uint64_t reopen_us = 0;  // next attempt to open the device again while hung
    termios saved = {};      // the device's settings before we touched it
    serial_struct saved_serial = {};
    bool serial_changed = false;  // low-latency mode was switched on by us
    uint8_t applied_lcr = 0;      // line control and divisor the device is set to
    uint16_t applied_divisor = 0;
    int mark = 0;  // PARMRK decoder: 0 plain, 1 after 0xFF, 2 after 0xFF 0x00

    void reset(int i);
    bool usable() const { return device == Device::open && !hung; }

protected:
    bool present() const override { return device != Device::absent; }
    bool rx_ready() const override { return rx_count > 0; }
    uint8_t rx_take() override;
    uint8_t rx_errors() const override { return rx_count ? rx[rx_head].errors : 0; }
    void rx_errors_reported() override {
        if (rx_count) rx[rx_head].errors = 0;
    }
    bool thr_free() const override;
    bool tx_idle() const override;
    void thr_write(uint8_t value) override;
    uint8_t modem_status() override;
    void ier_written(bool thre_raised) override;
    void fifo_control(uint8_t value) override;
    void lcr_written() override;
    void mcr_written() override;
};

std::recursive_mutex& tty_lock();
Port& port(int i);  // 0 or 1
uint8_t& pic_mask();

uint64_t now_us();  // the system's monotonic clock

// --- device.cpp ---
// Open the port's device once the port has been programmed, or bring its format up to date.
void program_port(Port& p);
void apply_modem_lines(Port& p);
// The kernel has handed every byte on to the hardware (a tcdrain that never blocks); asked of
// the device only while bytes written since it was last seen empty may be there.
bool kernel_drained(const Port& p);
// The device has gone away: close it and try its path again after a while.
void lose_device(Port& p);
// One attempt to get a lost device back (I/O thread) when it is time.
void try_reopen(Port& p, uint64_t now);
// Put the device back as it was and close it; the port returns to its start.
void release_port(Port& p);

// --- io_thread.cpp ---
void start_io_thread();
void stop_io_thread();
// Look at the devices and the registers again (a byte to send, an interrupt enabled ...).
void wake_io_thread();
bool on_io_thread();
// Hand what THR received to the device; true when something moved.
bool flush_tx(Port& p);

}  // namespace tty
