// Serial line driver, hardware side: the UART's register block and the interrupt handler that
// the UART backend calls.
#pragma once

#include <cstdint>

// The UART's eight registers, at consecutive I/O addresses from the port's base.
struct sio {
    uint8_t data;              // receive buffer / transmit holding; divisor low with DLAB
    uint8_t interrupt_enable;  // divisor high with DLAB
    uint8_t interrupt_id;
    uint8_t format;       // line control
    uint8_t out_control;  // modem control
    uint8_t status;       // line status
    uint8_t i_status;     // modem status
    uint8_t scratch;
};

// Serves one UART event: a received byte or an empty transmitter. InitPorta installs it on the
// port's interrupt vector (setvect) and EndComunication removes it; the UART backend calls it
// from there with the interrupt lock held, never the program.
void SerialInterrupt(void);
