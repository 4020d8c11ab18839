// ovi27-demo: the English edition with the simulated control unit behind its first serial port,
// on the real clock and in a window, so the tool can be tried without a car. With --replay FILE
// the unit's live data plays a recording of the live data screen back.
#include <cstdio>
#include <cstring>
#include <string>

#include "ovi27/ovi27.h"
#include "ovi27_config.h"
#include "platform/simuart/simuart.h"
#include "sim/recording.h"
#include "sim/sim.h"

int main(int argc, char** argv)
{
    const char* replay = nullptr;
    if (argc == 3 && std::strcmp(argv[1], "--replay") == 0) {
        replay = argv[2];
    } else if (argc != 1) {
        std::fprintf(stderr, "Usage: ovi27-demo [--replay FILE.csv]\n");
        return 2;
    }
    sim::Config config;
    config.customer_code = (uint8_t)(OVI27_CUSTOMER_CODE);
    // Never destroyed: the UART keeps using it until the process has gone.
    sim::Unit* unit = new sim::Unit(config);
    if (replay) {
        sim::Recording recording;
        std::string note;
        const std::string problem = sim::read_recording(replay, recording, &note);
        if (!problem.empty() || recording.rows.empty()) {
            std::fprintf(stderr, "ovi27-demo: %s: %s\n", replay,
                         problem.empty() ? "empty recording: no row to replay" : problem.c_str());
            return 2;
        }
        if (!note.empty()) std::fprintf(stderr, "ovi27-demo: %s\n", note.c_str());
        sim::replay_recording(*unit, recording);
    }
    simuart_connect(unit, 0);
    return ovi27_main();
}
