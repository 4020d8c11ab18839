// Live data display against the simulated unit at 4800 baud with its default turnaround: live
// frames per second on the virtual clock, as a share of what the wire (and the turnaround) allow,
// and the processor time the headless build spends per frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "library/seriale.h"
#include "ovi27/ovi27.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"
#include "tests/support/startup.h"

namespace {

constexpr uint64_t kRunMs = 20000;  // virtual time of one visit of the display: a whole rev cycle

enum Load { STEADY, ENGINE, EVERY_BYTE };

struct Visit {
    double frames = 0;   // good live-data replies
    double span_us = 0;  // from the first live request to the last reply
    double real_us = 0;  // wall time of the visit
    double cpu_us = 0;   // processor time of the visit
    double busy_us = 0;  // wire and turnaround time of every exchange in the span
    uint64_t turnaround_us = 0;
    uint64_t byte_us = 0;
};

Visit RunVisit(Load load) {
    auto unit = std::make_unique<sim::Unit>();
    if (AvviaComeAllAvvio(unit.get()) != 0) {
        std::fprintf(stderr, "bench_live: the unit or graphics did not start\n");
        std::exit(1);
    }

    const sim::LiveBytes a = {60, 100, 41, 64, 0, 90, 80};
    const sim::LiveBytes b = {30, 101, 200, 10, 1, 20, 81};
    if (load == STEADY) unit->freeze_live(a);
    if (load == EVERY_BYTE) {
        // Every byte different from the frame before: all values, squares and bars redrawn,
        // with the three square reads of each frame.
        unit->freeze_live(a);
        for (int i = 0; i < 2000; i++) {
            const sim::LiveBytes& f = (i % 2) ? a : b;
            std::vector<uint8_t> r{0x82};
            uint8_t s = 0x82;
            for (uint8_t x : f) {
                r.push_back(x);
                s = static_cast<uint8_t>(s + x);
            }
            r.push_back(s);
            unit->script_reply(r, sim::CMD_LIVE_DATA);
        }
    }
    unit->clear_log();

    headless::key('x', headless::now_us() / 1000 + kRunMs);
    const auto t0 = std::chrono::steady_clock::now();
    const std::clock_t c0 = std::clock();
    VisualizzazioneParametri();
    const std::clock_t c1 = std::clock();
    const auto t1 = std::chrono::steady_clock::now();

    Visit v;
    uint64_t first = 0, last = 0;
    const uint64_t byte_us = sim::byte_time_us(4800);
    for (const auto& e : unit->log()) {
        // Each exchange (live data and the reads for the squares) holds the line for its bytes,
        // and every request for the unit's turnaround.
        if (first != 0 || (e.from_tool && e.bytes == std::vector<uint8_t>{0x0B, 0x0B}))
            v.busy_us += static_cast<double>(e.bytes.size() * byte_us +
                                             (e.from_tool ? unit->config().turnaround_us : 0));
        if (e.from_tool && e.bytes == std::vector<uint8_t>{0x0B, 0x0B} && first == 0)
            first = e.at_us - 2 * sim::byte_time_us(4800);  // logged at its last byte
        if (!e.from_tool && e.bytes.size() == 9 && e.bytes[0] == 0x82) {
            v.frames++;
            // a reply's time is the start of its first byte
            last = e.at_us + 9 * sim::byte_time_us(4800);
        }
    }
    v.span_us = static_cast<double>(last - first);
    v.real_us = std::chrono::duration<double, std::micro>(t1 - t0).count();
    v.cpu_us = 1e6 * static_cast<double>(c1 - c0) / CLOCKS_PER_SEC;
    v.turnaround_us = unit->config().turnaround_us;
    v.byte_us = sim::byte_time_us(4800);

    closegraph();
    EndComunication();
    simuart_disconnect();
    return v;
}

void BM_LiveData(benchmark::State& state) {
    const Load load = static_cast<Load>(state.range(0));
    Visit total;
    for (auto _ : state) {
        Visit v = RunVisit(load);
        total.frames += v.frames;
        total.span_us += v.span_us;
        total.real_us += v.real_us;
        total.cpu_us += v.cpu_us;
        total.busy_us += v.busy_us;
        total.turnaround_us = v.turnaround_us;
        total.byte_us = v.byte_us;
    }
    const double fps = total.frames / (total.span_us / 1e6);
    const double wire_frame_us = 11.0 * total.byte_us;  // 0B 0B, then 82, 7 bytes, checksum
    const double wire_fps = 1e6 / wire_frame_us;
    const double wire_turn_fps = 1e6 / (wire_frame_us + static_cast<double>(total.turnaround_us));
    state.counters["frames_per_s"] = fps;
    state.counters["of_wire_limit"] = fps / wire_fps;
    state.counters["of_wire_turnaround_limit"] = fps / wire_turn_fps;
    // Share of the time the line and the unit's turnaround were in use by the exchanges the
    // display asked for (live data plus the reads for the squares): what the loop itself loses.
    state.counters["link_busy_share"] = total.busy_us / total.span_us;
    state.counters["turnaround_ms"] = static_cast<double>(total.turnaround_us) / 1000.0;
    state.counters["real_us_per_frame"] = total.real_us / total.frames;
    state.counters["cpu_us_per_frame"] = total.cpu_us / total.frames;
}

BENCHMARK(BM_LiveData)
    ->ArgName("load")  // 0 steady engine, 1 engine model, 2 every byte changing
    ->Arg(STEADY)
    ->Arg(ENGINE)
    ->Arg(EVERY_BYTE)
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
