// ovi27-log jobs over a job log of 200 000 lines (a workshop's years: connections with their
// writes, loads, saves and resets, one line each as the editions append them): wall and processor
// time of the tool and its largest resident memory, for the table and for --csv.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kLines = 200000;

// The log, made once: a connection every 20 lines, 17 writes, a save and a disconnection.
std::string Log() {
    static std::string path;
    if (!path.empty()) return path;
    std::filesystem::create_directories(OVI27_BENCH_OUTPUT_DIR);
    path = std::string(OVI27_BENCH_OUTPUT_DIR) + "/ovi27-jobs.csv";
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return path;
    std::fputs(
        "time,edition,port,unit,action,setting,address,old,new,old_value,new_value,outcome\n", f);
    for (int i = 0; i < kLines; ++i) {
        const long minute = i;  // one line a minute from 2024-01-01
        const int day = static_cast<int>(minute / 1440), hm = static_cast<int>(minute % 1440);
        char when[40];
        std::snprintf(when, sizeof when, "2024-%02d-%02dT%02d:%02d:00+01:00", 1 + day / 28 % 12,
                      1 + day % 28, hm / 60, hm % 60);
        switch (i % 20) {
        case 0: std::fprintf(f, "%s,en,/dev/ttyUSB0,27,connect,,,,39,,,ok\n", when); break;
        case 18:
            std::fprintf(f, "%s,en,/dev/ttyUSB0,27,save,\"car %d.ovi\",,,,,,ok\n", when, i);
            break;
        case 19: std::fprintf(f, "%s,en,/dev/ttyUSB0,27,disconnect,,,,,,,ok\n", when); break;
        default:
            std::fprintf(f,
                         "%s,en,/dev/ttyUSB0,27,write,IDLE OXYGEN REFERENCE,Par 196,%d,%d,"
                         "0.%02d V,0.%02d V,%s\n",
                         when, i % 200, (i + 7) % 200, i % 100, (i + 7) % 100,
                         i % 13 ? "ok" : "given up");
        }
    }
    std::fclose(f);
    return path;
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
    state.counters["lines"] = kLines;
    state.counters["log_mb"] = std::filesystem::file_size(Log()) / 1048576.0;
    state.counters["worst_wall_s"] = worst.wall_s;
    state.counters["worst_cpu_s"] = worst.cpu_s;
    state.counters["max_rss_mb"] = worst.max_rss_mb;
}

void BM_JobsTable(benchmark::State& state) { Measure(state, {"jobs", Log()}); }
BENCHMARK(BM_JobsTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JobsCsv(benchmark::State& state) { Measure(state, {"jobs", Log(), "--csv"}); }
BENCHMARK(BM_JobsCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
