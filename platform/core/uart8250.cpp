// The 8250 register model shared by the UART backends: what each register does when it is read
// or written, whatever line is behind it.
#include "platform/core/uart8250.h"

namespace uart8250 {

int port_of(uint16_t address, unsigned* offset) {
    static const uint16_t bases[2] = {UART_PORT1, UART_PORT2};
    for (int p = 0; p < 2; ++p) {
        if (address >= bases[p] && address < bases[p] + 8) {
            *offset = address - bases[p];
            return p;
        }
    }
    return -1;
}

uint64_t byte_us(unsigned divisor) {
    return (10000000ull * (divisor ? divisor : 65536) + 115199) / 115200;
}

void Uart8250::power_on() {
    lcr = ier = mcr = scratch = dll = dlm = 0;
    thre_pending = false;
    latched_errors = 0;
}

uint8_t Uart8250::pending_source() const {
    if ((ier & IER_LINE_STATUS) && (latched_errors || (rx_ready() && rx_errors())))
        return IIR_LINE_STATUS;
    if (received_interrupt()) return IIR_RECEIVED;
    if (thr_empty_interrupt()) return IIR_THR_EMPTY;
    return IIR_NONE;
}

uint8_t Uart8250::read(unsigned offset) {
    if (!present()) return 0xFF;
    const bool dlab = lcr & LCR_DLAB;
    switch (offset) {
    case UART_DATA: return dlab ? dll : rx_take();
    case UART_IER: return dlab ? dlm : ier;
    case UART_IIR: {
        const uint8_t v = pending_source();
        if (v == IIR_THR_EMPTY) thre_pending = false;  // reading the source clears it
        return v;
    }
    case UART_LCR: return lcr;
    case UART_MCR: return mcr;
    case UART_LSR: {
        uint8_t v = latched_errors;
        if (rx_ready()) {
            v |= LSR_DATA_READY | rx_errors();
            rx_errors_reported();
        }
        if (thr_free()) v |= LSR_THR_EMPTY;
        if (tx_idle()) v |= LSR_TX_EMPTY;
        latched_errors = 0;  // error bits clear when read
        return v;
    }
    case UART_MSR: return modem_status();
    default: return scratch;
    }
}

void Uart8250::write(unsigned offset, uint8_t value) {
    const bool dlab = lcr & LCR_DLAB;
    switch (offset) {
    case UART_DATA:
        if (dlab) {
            dll = value;
        } else if (present()) {
            thre_pending = false;
            thr_write(value);
        }
        return;
    case UART_IER:
        if (dlab) {
            dlm = value;
        } else {
            // Enabling the transmitter interrupt with THR empty raises it at once, as on the UART.
            const bool raised = (value & IER_THR_EMPTY) && !(ier & IER_THR_EMPTY) && thr_free();
            if (raised) thre_pending = true;
            ier = value & IER_MASK;
            ier_written(raised);
        }
        return;
    case UART_IIR: fifo_control(value); return;
    case UART_LCR:
        lcr = value;
        lcr_written();
        return;
    case UART_MCR:
        mcr = value & MCR_MASK;
        mcr_written();
        return;
    case UART_SCRATCH: scratch = value; return;
    default: return;  // line and modem status are read-only
    }
}

}  // namespace uart8250
