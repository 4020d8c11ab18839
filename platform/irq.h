// The lock that stands for "processor interrupts disabled", and the serial port's interrupt
// vector. The serial driver takes the lock around every update of its buffer indexes; UART
// backends take it around each call of the installed handler, exactly as the PC's interrupt would
// run with interrupts off.
#pragma once

void disable(void);  // nests: the lock is held until the matching enable()
void enable(void);
int interrupts_disabled(void);  // non-zero while some thread holds the lock

// The one vector the program installs: the serial port's (VECTOR_PORT1 or VECTOR_PORT2 of
// uart.h). setvect puts the handler there, replacing whatever handler was installed before, on
// that vector or the other serial one; a null handler removes it. Other vector numbers are
// ignored. Once setvect has returned, no call of the previous handler is still running.
void setvect(int vector, void (*handler)(void));

// For the UART backends: whether a handler is installed on `vector`, and calling it (with the
// lock above held by the caller). call_vector does nothing when none is installed there.
int vector_installed(int vector);
void call_vector(int vector);
