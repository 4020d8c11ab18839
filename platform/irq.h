// The lock that stands for "processor interrupts disabled". The serial driver takes it around
// every update of its buffer indexes; UART backends take it around each call of the driver's
// interrupt handler, exactly as the PC's interrupt would run with interrupts off.
#pragma once

void disable(void);  // nests: the lock is held until the matching enable()
void enable(void);
int interrupts_disabled(void);  // non-zero while some thread holds the lock
