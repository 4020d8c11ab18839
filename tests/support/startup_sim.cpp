// The program's side opened on the in-process simulated unit, as start-up leaves it (see
// startup.h): headless screen, simulated UART.
#include "platform/headless/headless.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"
#include "tests/support/screen.h"
#include "tests/support/startup.h"

uint8_t AvviaComeAllAvvio(sim::Unit* unit)
{
    headless::reset();
    simuart_reset();
    simuart_connect(unit, 0);
    if (ApriComeAllAvvio() != 0) return 1;
    return StartBlueScreen() ? 0 : 1;
}
