// What the tty tests share: the port set up as the serial driver sets it up before its probe,
// and a wait in real time for something the backend's I/O thread does.
#pragma once

#include <cstdint>

#include "platform/clock.h"
#include "platform/uart.h"

// What InitPorta writes before probing: 8N1, divisor, modem control.
inline void program(uint16_t base)
{
    io_out(base + UART_IER, 0);
    io_out(base + UART_LCR, 0x83);
    io_out(base + UART_DATA, 24);
    io_out(base + UART_IER, 0);
    io_out(base + UART_LCR, 0x03);
    io_out(base + UART_MCR, 0x0F);
}

// True once `pred` holds, false if it still does not after `timeout_ms` milliseconds.
template <class Pred>
bool wait_for(Pred pred, int timeout_ms)
{
    const uint32_t end = clock_ms() + (uint32_t)timeout_ms;
    while (!pred()) {
        if (clock_ms() >= end) return false;
        delay(1);
    }
    return true;
}
