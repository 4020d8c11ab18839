// Shared by the benchmarks that run screens against the in-process simulated unit: a fresh
// headless backend, the unit behind the first port, and the program's side opened as start-up
// leaves it (driver buffers, both interrupts, 8 data bits, 4800 baud, port search, graphics on a
// blue background).
#pragma once

#include "library/seriale.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"

inline void AvviaComeAllAvvio(sim::Unit* unit) {
    headless::reset();
    simuart_reset();
    simuart_connect(unit, 0);
    InitBuf(25, 25);
    SetRcIntEnable();
    SetTxIntEnable();
    LunghezzaDati(8);
    SetBaudRate(4800);
    InitPorta();
    int gd = VGA, gm = VGAHI;
    initgraph(&gd, &gm, "");
    setbkcolor(BLUE);
}
