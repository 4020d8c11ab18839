// The PC's serial hardware as the driver sees it: 8250-style UART register blocks at I/O base
// 0x3F8 (first port) and 0x2F8 (second port), and the interrupt controller at 0x20/0x21.
//
// Reads and writes go through io_in/io_out with the register's I/O address, and the backend
// decodes them: the tty backend maps the first port to the first device of OVI27_PORTS and the
// second to the second; the simulated backend wires the ports to the in-process control unit.
// A port with no device behind it reads 0xFF in every register, as an empty I/O address does on
// a PC: the probe then sees "data ready" with a wrong byte and fails at once.
//
// Once a handler is installed on a port's vector (setvect, irq.h) and the port's interrupt is
// enabled (interrupt-enable register, OUT2 in the modem control register, controller mask bit
// clear), the backend calls that handler with the irq.h lock held, once for each received byte
// and each time the transmitter has become empty, exactly as the PC's interrupt would.
#pragma once

#include <cstdint>

enum {
    UART_PORT1 = 0x3F8,
    UART_PORT2 = 0x2F8,
    // Register offsets from the base.
    UART_DATA = 0,  // receive buffer / transmit holding; divisor low with DLAB
    UART_IER = 1,   // interrupt enable; divisor high with DLAB
    UART_IIR = 2,   // interrupt identification (read)
    UART_LCR = 3,   // line control; bit 7 DLAB
    UART_MCR = 4,   // modem control; bit 3 OUT2 gates the interrupt line
    UART_LSR = 5,   // line status
    UART_MSR = 6,   // modem status
    UART_SCRATCH = 7,
    // Line status bits.
    LSR_DATA_READY = 0x01,
    LSR_OVERRUN = 0x02,
    LSR_PARITY = 0x04,
    LSR_FRAMING = 0x08,
    LSR_BREAK = 0x10,
    LSR_THR_EMPTY = 0x20,
    LSR_TX_EMPTY = 0x40,
    // Interrupt controller.
    PIC_COMMAND = 0x20,
    PIC_MASK = 0x21,
    PIC_EOI = 0x20,
    // Interrupt vectors of the two ports.
    VECTOR_PORT1 = 0x0C,
    VECTOR_PORT2 = 0x0B,
};

uint8_t io_in(uint16_t address);
void io_out(uint16_t address, uint8_t value);

// Release the serial hardware: remove the serial vector, stop any background I/O, restore and
// close the devices. Safe to call more than once and from exit paths; registered by the backend to run
// at process exit as well.
void uart_shutdown(void);

// Where the port at `base` (UART_PORT1 or UART_PORT2) leads, for the workshop's records: the
// device path of the tty backend, a name of the simulated link; "" for any other base.
const char* uart_port_name(uint16_t base);

// The program has found the unit on neither port: when the process ends, after the program's own
// message, say on standard error why, one line per port (no such device, permission denied, in
// use by another program, no answer to the probe ...). A backend with nothing to tell says
// nothing.
void uart_explain_at_exit(void);
