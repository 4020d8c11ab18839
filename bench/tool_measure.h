// What the benchmarks of a command-line tool share: the tool run as a user runs it (its output
// thrown away), with its wall and processor time and its largest resident memory, and the worst of
// a benchmark's runs as its counters.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tool_measure {

struct Run {
    double wall_s = 0, cpu_s = 0, max_rss_mb = 0;
    int status = -1;
};

inline Run Tool(const std::string& tool, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string path = tool;
    argv.push_back(path.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    Run r;
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid;
    posix_spawn_file_actions_t quiet;  // what the tool prints is not the benchmark's
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&pid, path.c_str(), &quiet, nullptr, argv.data(), environ);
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

// Runs the tool once per iteration; the worst wall time, processor time and memory become the
// benchmark's counters (a failed run is the benchmark's error).
inline void Measure(benchmark::State& state, const std::string& tool,
                    const std::vector<std::string>& args) {
    Run worst;
    for (auto _ : state) {
        const Run r = Tool(tool, args);
        if (r.status != 0) state.SkipWithError("the tool failed");
        worst.wall_s = std::max(worst.wall_s, r.wall_s);
        worst.cpu_s = std::max(worst.cpu_s, r.cpu_s);
        worst.max_rss_mb = std::max(worst.max_rss_mb, r.max_rss_mb);
    }
    state.counters["worst_wall_s"] = worst.wall_s;
    state.counters["worst_cpu_s"] = worst.cpu_s;
    state.counters["max_rss_mb"] = worst.max_rss_mb;
}

}  // namespace tool_measure
