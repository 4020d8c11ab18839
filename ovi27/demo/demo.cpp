// ovi27-demo: the English edition with the simulated control unit behind its first serial port,
// on the real clock and in a window, so the tool can be tried without a car. With --replay FILE
// the unit's live data plays a recording of the live data screen back.
#include <cstdio>
#include <cstring>
#include <string>

#include "cli/cli.h"
#include "ovi27/ovi27.h"
#include "ovi27_config.h"
#include "platform/simuart/simuart.h"
#include "sim/recording.h"
#include "sim/sim.h"

namespace {

const char kHelp[] =
    "Usage: ovi27-demo [--replay FILE.csv] [--help | --version]\n"
    "\n"
    "The English edition of the OVI 27 workshop tool on a simulated control unit, in a window:\n"
    "every screen can be tried without a car. Files are kept in the current folder.\n"
    "\n"
    "  --replay FILE.csv  the unit's live data plays this recording of the live data screen back\n";

}  // namespace

int main(int argc, char** argv)
{
    cli::Program cl("ovi27-demo", kHelp);
    std::string replay;
    cl.app.add_option("--replay", replay);
    const int end = cl.parse(cli::arguments(argc, argv));
    if (end != cli::kGoOn) return end;

    sim::Config config;
    config.customer_code = (uint8_t)(OVI27_CUSTOMER_CODE);
    // Never destroyed: the UART keeps using it until the process has gone.
    sim::Unit* unit = new sim::Unit(config);
    if (!replay.empty()) {
        sim::Recording recording;
        std::string note;
        const std::string problem = sim::read_recording(replay.c_str(), recording, &note);
        if (!problem.empty() || recording.rows.empty()) {
            std::fprintf(stderr, "ovi27-demo: %s: %s\n", replay.c_str(),
                         problem.empty() ? "empty recording: no row to replay" : problem.c_str());
            return 2;
        }
        if (!note.empty()) std::fprintf(stderr, "ovi27-demo: %s\n", note.c_str());
        sim::replay_recording(*unit, recording);
    }
    simuart_connect(unit, 0);
    return ovi27_main();
}
