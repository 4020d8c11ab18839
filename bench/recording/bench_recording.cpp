// Live data display against the simulated unit, with and without the recording of the visit:
// frames per second on the virtual clock (the recorder must not change a frame or a pause), and
// the processor time per frame each way, from which the share of frames a processor-bound screen
// would keep with recording on.
#include <benchmark/benchmark.h>

#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "library/seriale.h"
#include "ovi27/ovi27.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/records.h"
#include "platform/simuart/simuart.h"
#include "sim/sim.h"
#include "tests/support/startup.h"

namespace {

constexpr uint64_t kRunMs = 20000;  // a whole rev cycle of the engine model

struct Visit {
    double frames = 0;
    double span_us = 0;
    double cpu_us = 0;
};

Visit RunVisit(bool recording) {
    auto unit = std::make_unique<sim::Unit>();
    AvviaComeAllAvvio(unit.get());
    const std::string folder = std::string(OVI27_BENCH_OUTPUT_DIR) + "/recording";
    std::filesystem::remove_all(folder);
    records_folder_set(recording ? folder.c_str() : "");
    unit->clear_log();

    headless::key('x', headless::now_us() / 1000 + kRunMs);
    const std::clock_t c0 = std::clock();
    VisualizzazioneParametri();
    const std::clock_t c1 = std::clock();

    Visit v;
    uint64_t first = 0, last = 0;
    for (const auto& e : unit->log()) {
        if (e.from_tool && e.bytes == std::vector<uint8_t>{0x0B, 0x0B} && first == 0)
            first = e.at_us;
        if (!e.from_tool && e.bytes.size() == 9 && e.bytes[0] == 0x82) {
            v.frames++;
            last = e.at_us;
        }
    }
    v.span_us = static_cast<double>(last - first);
    v.cpu_us = 1e6 * static_cast<double>(c1 - c0) / CLOCKS_PER_SEC;
    closegraph();
    EndComunication();
    simuart_disconnect();
    std::filesystem::remove_all(folder);
    return v;
}

void BM_LiveDataRecording(benchmark::State& state) {
    Visit off, on;
    for (auto _ : state) {
        const Visit a = RunVisit(false);
        const Visit b = RunVisit(true);
        off.frames += a.frames;
        off.span_us += a.span_us;
        off.cpu_us += a.cpu_us;
        on.frames += b.frames;
        on.span_us += b.span_us;
        on.cpu_us += b.cpu_us;
    }
    const double fps_off = off.frames / (off.span_us / 1e6);
    const double fps_on = on.frames / (on.span_us / 1e6);
    state.counters["frames_per_s_without"] = fps_off;
    state.counters["frames_per_s_with"] = fps_on;
    state.counters["with_over_without"] = fps_on / fps_off;
    const double cpu_off = off.cpu_us / off.frames, cpu_on = on.cpu_us / on.frames;
    state.counters["cpu_us_per_frame_without"] = cpu_off;
    state.counters["cpu_us_per_frame_with"] = cpu_on;
    // A frame takes 1/fps on the line; the recorder's processor time per frame is added to it in
    // the worst case (nothing overlapping): the share of frames kept then.
    const double period_us = 1e6 / fps_off;
    state.counters["with_over_without_cpu_added"] =
        period_us / (period_us + std::max(0.0, cpu_on - cpu_off));
}
BENCHMARK(BM_LiveDataRecording)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
