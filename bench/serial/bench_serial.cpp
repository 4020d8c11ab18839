// Serial transport over a pseudo-terminal: the round trip of a one-byte read through the driver
// and the tty backend against ovi27-sim at 4800 baud, compared with its wire time, and the
// processor time the backend's I/O thread uses while the line is idle.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "library/seriale.h"
#include "platform/clock.h"
#include "platform/tty/tty.h"
#include "platform/uart.h"
#include "sim/sim.h"
#include "tests/support/sim_process.h"

namespace {

// CPU time of one thread of this process, in microseconds: the kernel's per-thread CPU clock
// (nanoseconds), or /proc/self/task/<tid>/stat (clock ticks) where that is not available.
uint64_t thread_cpu_us(int tid) {
    const clockid_t clock = (clockid_t)((~(unsigned)tid << 3) | 6);  // CPUCLOCK_SCHED, per thread
    timespec t;
    if (clock_gettime(clock, &t) == 0)
        return (uint64_t)t.tv_sec * 1000000u + (uint64_t)t.tv_nsec / 1000u;
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = stat.rfind(')');
    if (close == std::string::npos) return 0;
    unsigned long utime = 0, stime = 0;
    // Fields after the command: state, then 10 numbers before utime and stime.
    std::sscanf(stat.c_str() + close + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
                &utime, &stime);
    return (uint64_t)(utime + stime) * 1000000u / (uint64_t)sysconf(_SC_CLK_TCK);
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    const size_t k = std::min(v.size() - 1, (size_t)(p / 100.0 * (double)v.size()));
    return v[k];
}

bool open_driver() {
    InitBuf(25, 25);
    SetRcIntEnable();
    SetTxIntEnable();
    LunghezzaDati(8);
    SetBaudRate(4800);
    const bool ok = InitPorta() == 0;
    ResBufR();
    return ok;
}

void close_driver() {
    uart_shutdown();
    EndComunication();
}

// Sends 07 BD C4 and waits for the 3-byte reply, polling every 100 us: microseconds, or 0 when
// the reply did not come whole within a second.
double one_read() {
    const uint64_t start = clock_us();
    AzzeraCheckSum();
    TrasmCar(0x07);
    TrasmCar(0xBD);
    TrasmCar(CheckSum());
    while (NumCarR() < 3) {
        if (clock_us() - start > 1000000) return 0;
        const timespec pause{0, 100000};
        nanosleep(&pause, nullptr);
    }
    const double took = (double)(clock_us() - start);
    uint8_t b;
    AzzeraCheckSum();
    for (int k = 0; k < 2; ++k) ReciveCar(&b);
    const uint8_t sum = CheckSum();
    ReciveCar(&b);
    return b == sum ? took : 0;
}

int round_trips(unsigned turnaround_us, int count) {
    const std::string link = tty::device_path(0);
    SimProcess sim({"--link", link, "--turnaround-us", std::to_string(turnaround_us)});
    if (sim.device().empty() || !open_driver()) {
        std::printf("ovi27-sim did not come up on %s\n", link.c_str());
        return 1;
    }
    const int tid = tty::io_thread_id();
    const uint64_t cpu0 = thread_cpu_us(tid), wake0 = tty::poll_wakeups();
    std::vector<double> ms;
    int failed = 0;
    for (int k = 0; k < count; ++k) {
        const double us = one_read();
        if (us == 0)
            ++failed;
        else
            ms.push_back(us / 1000.0);
    }
    const uint64_t cpu = thread_cpu_us(tid) - cpu0, wakes = tty::poll_wakeups() - wake0;
    if (ms.empty()) {
        std::printf("no reply at all\n");
        close_driver();
        return 1;
    }
    double mean = 0;
    for (double v : ms) mean += v;
    mean /= (double)ms.size();
    const double wire = 6 * 10 * 1000.0 / 4800;  // 3 bytes out, 3 back: 12.5 ms
    const double expected = wire + turnaround_us / 1000.0;
    std::printf("one-byte read round trip, 4800 baud, turnaround %.1f ms, %zu reads (%d failed):\n",
                turnaround_us / 1000.0, ms.size(), failed);
    std::printf("  wire time %.2f ms, with the turnaround %.2f ms\n", wire, expected);
    std::printf(
        "  mean %.2f  p50 %.2f  p90 %.2f  p99 %.2f  max %.2f ms  (mean %.1f%% of "
        "wire+turnaround)\n",
        mean, percentile(ms, 50), percentile(ms, 90), percentile(ms, 99), percentile(ms, 100),
        100.0 * mean / expected);
    std::printf("  I/O thread: %.1f us of processor and %.1f poll wake-ups per read\n",
                (double)cpu / (double)ms.size(), (double)wakes / (double)ms.size());

    // The line idle for a few seconds: the thread should sleep in poll() throughout.
    const uint64_t idle_cpu0 = thread_cpu_us(tid), idle_wake0 = tty::poll_wakeups();
    const unsigned seconds = 3;
    sleep(seconds);
    std::printf("  idle %u s: I/O thread used %" PRIu64 " us of processor, %" PRIu64
                " poll wake-ups\n",
                seconds, thread_cpu_us(tid) - idle_cpu0, tty::poll_wakeups() - idle_wake0);
    close_driver();
    return failed ? 1 : 0;
}

}  // namespace

int main() {
    int status = 0;
    status |= round_trips(0, 200);
    status |= round_trips((unsigned)sim::Config().turnaround_us, 200);
    return status;
}
