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
    // Interrupt enable bits; the rest of the register reads back as 0.
    IER_RECEIVED = 0x01,
    IER_THR_EMPTY = 0x02,
    IER_LINE_STATUS = 0x04,
    IER_MODEM_STATUS = 0x08,
    IER_MASK = 0x0F,
    // Interrupt identification: the source an interrupt is for, the highest pending first (line
    // status, then received data, then transmitter empty); bit 0 set when none is pending.
    IIR_NONE = 0x01,
    IIR_THR_EMPTY = 0x02,
    IIR_RECEIVED = 0x04,
    IIR_LINE_STATUS = 0x06,
    // FIFO control, written at the identification register's address.
    FCR_CLEAR_RECEIVE = 0x02,
    // Line control bits.
    LCR_WORD_LENGTH = 0x03,  // data bits minus 5
    LCR_TWO_STOP_BITS = 0x04,
    LCR_PARITY = 0x08,
    LCR_EVEN_PARITY = 0x10,
    LCR_STICK_PARITY = 0x20,
    LCR_BREAK = 0x40,
    LCR_DLAB = 0x80,  // divisor latch selected at offsets 0 and 1
    // Modem control bits; the rest of the register reads back as 0.
    MCR_DTR = 0x01,
    MCR_RTS = 0x02,
    MCR_OUT1 = 0x04,
    MCR_OUT2 = 0x08,  // connects the UART's interrupt line to the controller
    MCR_LOOP = 0x10,
    MCR_MASK = 0x1F,
    // Line status bits.
    LSR_DATA_READY = 0x01,
    LSR_OVERRUN = 0x02,
    LSR_PARITY = 0x04,
    LSR_FRAMING = 0x08,
    LSR_BREAK = 0x10,
    LSR_THR_EMPTY = 0x20,
    LSR_TX_EMPTY = 0x40,
    LSR_ERRORS = 0x1E,  // overrun, parity, framing, break: cleared by reading the register
    // Modem status bits (the lines' present state; no change bits are kept).
    MSR_CTS = 0x10,
    MSR_DSR = 0x20,
    MSR_RI = 0x40,
    MSR_DCD = 0x80,
    // Interrupt controller.
    PIC_COMMAND = 0x20,
    PIC_MASK = 0x21,
    PIC_EOI = 0x20,
    PIC_MASK_AT_POWER_ON = 0xB8,  // a PC after boot: lines 3, 4, 5 and 7 masked
    IRQ_PORT1 = 4,                // controller lines of the two ports
    IRQ_PORT2 = 3,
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

// The program has found the unit on neither port: when the process ends, after the program's own
// message, say on standard error why, one line per port (no such device, permission denied, in
// use by another program, no answer to the probe ...). A backend with nothing to tell says
// nothing.
void uart_explain_at_exit(void);

// What the port is called for the user: the device behind it ("" for a port that is neither).
const char* uart_port_name(int port);  // 0 first port, 1 second port

// How many times the device behind the port has been opened: it grows when a device that went
// away (a cable pulled, an adapter unplugged) is found and opened again, which may bring another
// unit behind the same port. 0 while it has never been opened.
unsigned uart_port_openings(int port);
