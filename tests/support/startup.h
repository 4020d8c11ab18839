// The program's side opened as start-up opens it, for the tests and benchmarks that run screens
// against the in-process simulated unit.
#pragma once

#include <cstdint>

namespace sim {
class Unit;
}

// The driver set as start-up sets it: buffers (25 bytes each unless told), both interrupts,
// 8 data bits, 4800 baud. 0 when every setting took.
uint8_t ImpostaComeAllAvvio(int16_t dimt = 25, int16_t dimr = 25);

// The driver set, then the port search: the search's result, 0 when the unit was found (1 as
// well when a setting was refused).
uint8_t ApriComeAllAvvio(int16_t dimt = 25, int16_t dimr = 25);

// A fresh headless backend with `unit` behind the first port, the port opened and graphics on
// blue, as start-up leaves them for the main menu. 0 when all of it worked.
uint8_t AvviaComeAllAvvio(sim::Unit* unit);
