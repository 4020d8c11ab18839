// Simulated UART backend, test and demo side: connect the in-process unit to a port, inject
// line errors, read the log of every byte written to a port's transmitter.
//
// The backend implements platform/uart.h as two 8250-style ports and the interrupt controller.
// Events (a byte reaching the unit, a reply byte reaching the receive register, the transmitter
// becoming empty) run at their exact times when the clock runs its devices, that is inside
// delay() and cpu_idle(): a loop that polls the driver must call one of them. Interrupts are
// delivered from there, or at the next such moment when the lock was held.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {
class Unit;
}

// Put the unit behind port 0 (0x3F8) or 1 (0x2F8) and attach the UART to the clock. The other
// port has nothing behind it: it reads 0xFF in every register. The unit is not owned.
void simuart_connect(sim::Unit* unit, int port);
// Detach the unit and the clock device; both ports read 0xFF again.
void simuart_disconnect(void);
// The cable pulled and plugged back with `unit` (the same or another) behind the port: the port's
// count of openings grows, as the serial device's does when a lost device is opened again, and
// whatever the old unit was still sending is lost. The unit is not owned.
void simuart_replug(sim::Unit* unit, int port);
// Give a port a UART with nothing on its line (the probe there times out instead of failing at
// once). simuart_connect() and simuart_disconnect() take it away again.
void simuart_empty_uart(int port);
// Everything back to power-on: registers, interrupt controller, vectors, pending events, logs,
// injected errors. The unit stays connected.
void simuart_reset(void);

// Line errors on a port: the next byte that reaches its receive register has a framing error.
void simuart_inject_framing_error(int port);
// An extra byte arrives right behind the next byte received on the port, before the program can
// have read it: the receive register overruns (the first byte is lost, overrun flagged).
void simuart_inject_extra_byte(int port, uint8_t byte);

// Every byte written to a port's transmit register, with the clock time of the write.
struct SimuartWrite {
    uint64_t at_us;
    int port;  // 0 first, 1 second
    uint8_t byte;
};
const std::vector<SimuartWrite>& simuart_tx_log(void);
void simuart_clear_tx_log(void);

// Bytes that reached a port's receive register while it still held an unread byte.
int simuart_overruns(int port);
// Non-zero when the serial handler is installed on that vector (VECTOR_PORT1, VECTOR_PORT2).
int simuart_vector_installed(int vector);
// Current line speed of a port from its divisor (115200 / divisor), 0 while the divisor is 0.
unsigned simuart_baud(int port);
