// Start-up to the main menu against the simulated unit at 4800 baud: the time the start-up takes
// on the line (virtual clock, exact), the bytes exchanged and their wire time, and what running
// it costs the host processor.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "ovi27/ovi27.h"
#include "platform/headless/headless.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"

namespace {

struct Run {
    uint64_t to_menu_us = 0;  // virtual time from the start to the menu's first key read
    size_t bytes = 0;         // bytes on the line (both ways) by then
    size_t frames = 0;
    double host_us = 0;  // host time for the whole run
};

Run run_once() {
    Run r;
    headless::reset();
    simuart_reset();
    sim::Unit unit;
    simuart_connect(&unit, 0);
    headless::checkpoint([&] {
        r.to_menu_us = headless::now_us();
        for (const auto& e : unit.log()) {
            r.bytes += e.bytes.size();
            r.frames++;
        }
    });
    headless::key('q');
    auto t0 = std::chrono::steady_clock::now();
    ovi27_main();
    r.host_us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    simuart_disconnect();
    EndComunication();
    return r;
}

}  // namespace

int main() {
    // The program keeps its job log in the working folder: this one's, not the caller's.
    const std::filesystem::path work = std::filesystem::path(OVI27_BENCH_DIR) / "work";
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);
    const int runs = 20;
    Run first = run_once();
    double host_total = 0;
    for (int i = 0; i < runs; i++) host_total += run_once().host_us;

    double wire_ms = first.bytes * sim::byte_time_us(4800) / 1000.0;
    printf("start-up to main menu at 4800 baud (simulated unit, virtual clock)\n");
    printf("  time on the line          %8.2f ms\n", first.to_menu_us / 1000.0);
    printf("  frames exchanged          %8zu\n", first.frames);
    printf("  bytes exchanged           %8zu (both ways)\n", first.bytes);
    printf("  their wire time           %8.2f ms (10 bits a byte)\n", wire_ms);
    printf("  line busy                 %8.1f %%\n", 100.0 * wire_ms * 1000.0 / first.to_menu_us);
    printf("  host time per run         %8.1f us (whole run incl. drawing, mean of %d)\n",
           host_total / runs, runs);
    return 0;
}
