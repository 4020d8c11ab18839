// ovi27-demo: the English edition with the simulated control unit behind its first serial port,
// on the real clock and in a window, so the tool can be tried without a car.
#include "ovi27/ovi27.h"
#include "ovi27_config.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"
#include "tools/cli/cli.h"

namespace {

const char kHelp[] =
    "Usage: ovi27-demo [--help | --version]\n"
    "\n"
    "The English edition of the OVI 27 workshop tool on a simulated control unit, in a window:\n"
    "every screen can be tried without a car. Files are kept in the current folder.\n";

}  // namespace

int main(int argc, char** argv)
{
    cli::Program cl("ovi27-demo", kHelp);
    const int end = cl.parse(cli::arguments(argc, argv));
    if (end != cli::kGoOn) return end;

    sim::Config config;
    config.customer_code = (uint8_t)(OVI27_CUSTOMER_CODE);
    // Never destroyed: the UART keeps using it until the process has gone.
    sim::Unit* unit = new sim::Unit(config);
    simuart_connect(unit, 0);
    return ovi27_main();
}
