// ovi27-log plot of an hour-long recording (about 150 000 rows, written by the recorder itself on
// the virtual clock from the simulated unit's engine model): wall and processor time of the tool
// and its largest resident memory, and the same for summary.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "ovi27/ovi27.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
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

struct Run {
    double wall_s = 0, cpu_s = 0, max_rss_mb = 0;
    int status = -1;
};

Run Tool(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string tool = OVI27_LOG_TOOL;
    argv.push_back(tool.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    Run r;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    posix_spawn_file_actions_t quiet;  // what the tool prints is not the benchmark's
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, tool.c_str(), &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return r;
    int status = 0;
    struct rusage use {};
    wait4(pid, &status, 0, &use);
    const auto t1 = std::chrono::steady_clock::now();
    r.wall_s = std::chrono::duration<double>(t1 - t0).count();
    r.cpu_s = use.ru_utime.tv_sec + use.ru_utime.tv_usec / 1e6 + use.ru_stime.tv_sec +
              use.ru_stime.tv_usec / 1e6;
    r.max_rss_mb = use.ru_maxrss / 1024.0;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
    Run worst;
    for (auto _ : state) {
        const Run r = Tool(args);
        if (r.status != 0) state.SkipWithError("ovi27-log failed");
        worst.wall_s = std::max(worst.wall_s, r.wall_s);
        worst.cpu_s = std::max(worst.cpu_s, r.cpu_s);
        worst.max_rss_mb = std::max(worst.max_rss_mb, r.max_rss_mb);
    }
    state.counters["rows"] = kRows;
    state.counters["worst_wall_s"] = worst.wall_s;
    state.counters["worst_cpu_s"] = worst.cpu_s;
    state.counters["max_rss_mb"] = worst.max_rss_mb;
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
