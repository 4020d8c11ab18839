// ovi27-log plot of an hour-long recording (about 150 000 rows, written by the recorder itself on
// the virtual clock from the simulated unit's engine model): wall and processor time of the tool
// and its largest resident memory, and the same for summary.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "bench/tool_measure.h"
#include "ovi27/ovi27.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/records.h"
#include "sim/sim.h"
#include "workshop/registrazione.h"

namespace {

constexpr int kRows = 150000;
constexpr int kPaceMs = 24;  // one live-data exchange at 4800 baud

// The recording, made once.
std::string HourRecording() {
    static std::string csv;
    if (!csv.empty()) return csv;
    headless::reset();
    const std::string folder = std::string(OVI27_BENCH_OUTPUT_DIR) + "/recording_plot";
    std::filesystem::remove_all(folder);
    records_folder_set(folder.c_str());
    sim::Unit unit;
    uint8_t buffer[20] = {0};
    RegistrazioneInizia(0, 0, 0);
    for (int i = 0; i < kRows; ++i) {
        RegistraRichiesta();
        const sim::LiveBytes b = unit.live_at(headless::now_us());
        for (int k = 0; k < 7; ++k) buffer[k] = b[k];
        RegistraLettura(53, b[2] > 100 ? 2 : b[2] < 30 ? 1 : 0);
        RegistraLettura(52, b[3] > 150 ? 3 : b[3] > 40 ? 1 : 0);
        RegistraFotogramma(buffer);
        delay(kPaceMs);
    }
    RegistrazioneFine();
    csv = RegistrazioneFile();
    return csv;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
    tool_measure::Measure(state, OVI27_LOG_TOOL, args);
    state.counters["rows"] = kRows;
}

void BM_PlotAnHour(benchmark::State& state) {
    const std::string csv = HourRecording();
    Measure(state, {"plot", csv, "-o", std::string(OVI27_BENCH_OUTPUT_DIR) + "/hour.png"});
}
BENCHMARK(BM_PlotAnHour)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SummaryOfAnHour(benchmark::State& state) { Measure(state, {"summary", HourRecording()}); }
BENCHMARK(BM_SummaryOfAnHour)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
