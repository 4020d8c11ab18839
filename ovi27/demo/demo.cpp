// ovi27-demo: the English edition with the simulated control unit behind its first serial port,
// on the real clock and in a window, so the tool can be tried without a car.
#include "ovi27/ovi27.h"
#include "ovi27_config.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"

int main()
{
    sim::Config config;
    config.customer_code = (uint8_t)(OVI27_CUSTOMER_CODE);
    // Never destroyed: the UART keeps using it until the process has gone.
    sim::Unit* unit = new sim::Unit(config);
    simuart_connect(unit, 0);
    return ovi27_main();
}
