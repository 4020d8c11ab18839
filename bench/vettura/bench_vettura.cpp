// Vehicle setup at 4800 baud: the time from key 2 to the first setting on the screen (virtual
// clock, exact) against the wire time of the thirteen entry reads, and what opening the screen
// costs the host processor.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "ovi27/ovi27.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"
#include "tests/support/startup.h"

namespace {

struct Run {
    uint64_t to_first_us = 0;  // virtual time from the call to the paging loop's first key read
    size_t bytes = 0;          // bytes on the line (both ways) by then
    size_t frames = 0;
    double host_us = 0;  // host time of the same stretch, drawing included
};

Run run_once() {
    Run r;
    sim::Unit unit;
    if (AvviaComeAllAvvio(&unit) != 0) {
        std::fprintf(stderr, "bench_vettura: the unit or graphics did not start\n");
        std::exit(1);
    }
    unit.clear_log();

    // No key is queued: the screen's first key read ends the run, right after the first setting
    // is drawn, without moving the clock.
    const uint64_t t0 = headless::now_us();
    auto h0 = std::chrono::steady_clock::now();
    try {
        ConfiguraVettura();
    } catch (const headless::ScenarioEnd&) {}
    r.host_us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - h0).count();
    r.to_first_us = headless::now_us() - t0;
    for (const auto& e : unit.log()) {
        r.bytes += e.bytes.size();
        r.frames++;
    }
    closegraph();
    simuart_disconnect();
    EndComunication();
    return r;
}

}  // namespace

int main() {
    const int runs = 20;
    Run first = run_once();
    double host_total = 0;
    for (int i = 0; i < runs; i++) host_total += run_once().host_us;

    // Thirteen reads of three bytes each way.
    const double wire_ms = 13 * 6 * sim::byte_time_us(4800) / 1000.0;
    printf("vehicle setup: key 2 to the first setting drawn, 4800 baud (simulated unit)\n");
    printf("  time to first setting     %8.2f ms (virtual clock)\n", first.to_first_us / 1000.0);
    printf("  frames exchanged          %8zu (13 requests, 13 replies)\n", first.frames);
    printf("  bytes exchanged           %8zu (both ways)\n", first.bytes);
    printf("  wire time of the reads    %8.2f ms (10 bits a byte)\n", wire_ms);
    printf("  ratio                     %8.2f (time to first setting / wire time)\n",
           first.to_first_us / 1000.0 / wire_ms);
    printf("  host time per opening     %8.1f us (reads and drawing, mean of %d)\n",
           host_total / runs, runs);
    return 0;
}
