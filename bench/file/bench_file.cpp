// Saving the unit's 60 parameter bytes to a file and loading a file back, through the serial
// driver, the tty backend and the windowed backend (SDL's dummy driver unless a display is
// chosen) against ovi27-sim on a pseudo-terminal at 4800 baud: the time each takes against the
// time its bytes and the unit's turnarounds hold the line.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "platform/graphics.h"
#include "platform/tty/tty.h"
#include "platform/uart.h"
#include "sim/sim.h"
#include "tests/support/screen.h"
#include "tests/support/sim_process.h"
#include "tests/support/startup.h"

namespace {

double now_ms() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

struct Figures {
    std::vector<double> ms;
    int failed = 0;
};

void report(const char* what, const Figures& f, double wire_ms, double turn_ms) {
    if (f.ms.empty()) {
        std::printf("%s: no run succeeded\n", what);
        return;
    }
    std::vector<double> v = f.ms;
    std::sort(v.begin(), v.end());
    double mean = 0;
    for (double x : v) mean += x;
    mean /= (double)v.size();
    const double limit = wire_ms + turn_ms;
    std::printf("%s, %zu runs (%d failed):\n", what, v.size(), f.failed);
    std::printf("  wire %.1f ms + turnarounds %.1f ms = %.1f ms\n", wire_ms, turn_ms, limit);
    std::printf("  mean %.1f  min %.1f  median %.1f  max %.1f ms  = %.3f x wire+turnaround\n", mean,
                v.front(), v[v.size() / 2], v.back(), mean / limit);
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);

    const sim::Config defaults;
    const std::string link = tty::device_path(0);
    SimProcess sim({"--link", link, "--turnaround-us", std::to_string(defaults.turnaround_us)});
    if (sim.device().empty()) {
        std::printf("ovi27-sim did not come up on %s\n", link.c_str());
        return 1;
    }
    if (ApriComeAllAvvio() != 0) {
        std::printf("no unit on %s\n", link.c_str());
        return 1;
    }
    StartGraphics();  // as the editions run: the window is serviced while waiting

    const std::filesystem::path work = std::filesystem::path(OVI27_BENCH_DIR) / "work";
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    std::strcpy(nome, "bench.ovi");

    Figures save, load;
    for (int k = 0; k < runs; k++) {
        double t0 = now_ms();
        if (RiempiFile(0xA2, 59) == 0)
            save.ms.push_back(now_ms() - t0);
        else
            save.failed++;
        t0 = now_ms();
        if (LeggiFile(0xA2, 0xA8, 59) == 0)
            load.ms.push_back(now_ms() - t0);
        else
            load.failed++;
    }

    const double byte_ms = 10.0 * 1000.0 / 4800.0;
    const double turn_ms = (double)defaults.turnaround_us / 1000.0;
    // Save: 60 reads of 3 bytes, each answered with 3. Load: programming mode on (3 + 2), 59
    // writes (4 + 2), store (2 + 2), programming mode off (3 + 2): 62 exchanges.
    std::printf("parameter file transfer, 4800 baud, tty backend over a pseudo-terminal\n");
    report("save (60 reads)", save, 60 * 6 * byte_ms, 60 * turn_ms);
    report("load (62 exchanges)", load, (5 + 59 * 6 + 4 + 5) * byte_ms, 62 * turn_ms);

    closegraph();
    uart_shutdown();
    EndComunication();
    std::filesystem::remove(work / "bench.ovi");
    return save.failed || load.failed ? 1 : 0;
}
