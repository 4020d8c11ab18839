// ovi27-log jobs over a job log of 200 000 lines (a workshop's years: connections with their
// writes, loads, saves and resets, one line each as the editions append them): wall and processor
// time of the tool and its largest resident memory, for the table and for --csv, and for the
// report of its last connection, which reads the whole log as the table does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/tool_measure.h"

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

void Measure(benchmark::State& state, const std::vector<std::string>& args) {
    tool_measure::Measure(state, OVI27_LOG_TOOL, args);
    state.counters["lines"] = kLines;
    state.counters["log_mb"] = std::filesystem::file_size(Log()) / 1048576.0;
}

void BM_JobsTable(benchmark::State& state) { Measure(state, {"jobs", Log()}); }
BENCHMARK(BM_JobsTable)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_JobsCsv(benchmark::State& state) { Measure(state, {"jobs", Log(), "--csv"}); }
BENCHMARK(BM_JobsCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Report(benchmark::State& state) {
    Measure(state, {"report", Log(), "-o", std::string(OVI27_BENCH_OUTPUT_DIR) + "/report.html"});
}
BENCHMARK(BM_Report)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
