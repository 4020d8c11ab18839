// The 8250 register model both UART backends put in front of their line: register decoding with
// the divisor latch, the interrupt identification's priority, line-status errors cleared by
// reading, and the enable and modem-control masks. What is behind the registers (the receiver's
// bytes, when the transmitter is free, the modem lines) is the backend's side, given by a class
// derived from Uart8250. The bits are named in platform/uart.h.
#pragma once

#include <cstdint>

#include "platform/uart.h"

namespace uart8250 {

// The port (0 first, 1 second) an I/O address belongs to, and the register's offset; -1 when it
// is no UART's.
int port_of(uint16_t address, unsigned* offset);
inline int vector_of(int port) { return port == 0 ? VECTOR_PORT1 : VECTOR_PORT2; }
// The port's bit in the interrupt controller's mask.
inline uint8_t pic_bit(int port) { return uint8_t(1u << (port == 0 ? IRQ_PORT1 : IRQ_PORT2)); }

// Wire time of one byte (start, 8 data and stop bits, as the unit's line is set) at a divisor of
// the PC's 115200 Hz baud clock; a zero divisor counts as the largest.
uint64_t byte_us(unsigned divisor);

class Uart8250 {
public:
    // Everything back to power-on: registers 0, nothing pending.
    void power_on();

    // A read or write at the register's offset, as the program makes it. A port without a UART
    // (present() false) reads 0xFF and ignores writes.
    uint8_t read(unsigned offset);
    void write(unsigned offset, uint8_t value);

    // The interrupt source the identification register would show now, without clearing it.
    uint8_t pending_source() const;
    bool received_interrupt() const { return (ier & IER_RECEIVED) && rx_ready(); }
    bool thr_empty_interrupt() const { return (ier & IER_THR_EMPTY) && thre_pending; }

    unsigned divisor() const { return unsigned(dlm) << 8 | dll; }
    uint64_t byte_us() const { return uart8250::byte_us(divisor()); }

    uint8_t lcr = 0, ier = 0, mcr = 0, scratch = 0, dll = 0, dlm = 0;
    // The transmitter-empty interrupt is pending: cleared by reading the identification register
    // while it is the source shown, or by writing THR.
    bool thre_pending = false;
    // Overrun and other line errors latched until the line status is read.
    uint8_t latched_errors = 0;

protected:
    // Never deleted through the model; trivial, so that a port can outlive a thread parked at exit.
    ~Uart8250() = default;

    // --- the backend's side ---
    virtual bool present() const { return true; }
    // A received byte waits in the receive buffer register (or FIFO).
    virtual bool rx_ready() const = 0;
    // Takes the waiting byte out of RBR; with none waiting, RBR holds the last one taken.
    virtual uint8_t rx_take() = 0;
    // Errors that came with the waiting byte, given once with the line status.
    virtual uint8_t rx_errors() const { return 0; }
    virtual void rx_errors_reported() {}
    // THR can take a byte; the transmitter has nothing left to send.
    virtual bool thr_free() const = 0;
    virtual bool tx_idle() const = 0;
    // A byte written to THR (the pending transmitter-empty interrupt is already cleared).
    virtual void thr_write(uint8_t value) = 0;
    virtual uint8_t modem_status() = 0;
    // After a register changed: the backend applies it to its line.
    virtual void ier_written(bool thre_raised) { (void)thre_raised; }
    virtual void fifo_control(uint8_t value) { (void)value; }
    virtual void lcr_written() {}
    virtual void mcr_written() {}
};

}  // namespace uart8250
