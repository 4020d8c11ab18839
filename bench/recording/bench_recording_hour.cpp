// One hour of live data recorded, on the virtual clock against the simulated unit's engine model:
// the resident memory of the process in the first and in the last minute (it must stay flat), and
// the size of the recording. The test backend's own logs (the unit's frames, the texts drawn, the
// simulated UART's writes) are emptied every minute.
#include <benchmark/benchmark.h>

#include <cstdio>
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
#include "workshop/registrazione.h"

namespace {

constexpr uint64_t kHourMs = 3600 * 1000;

double ResidentKb() {
    long pages_total = 0, pages_resident = 0;
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages_total, &pages_resident) != 2) pages_resident = 0;
    std::fclose(f);
    return static_cast<double>(pages_resident) * 4.0;
}

void BM_RecordingAnHour(benchmark::State& state) {
    double first_minute = 0, last_minute = 0, rows = 0, bytes = 0, peak = 0;
    for (auto _ : state) {
        auto unit = std::make_unique<sim::Unit>();
        AvviaComeAllAvvio(unit.get());
        const std::string folder = std::string(OVI27_BENCH_OUTPUT_DIR) + "/recording_hour";
        std::filesystem::remove_all(folder);
        records_folder_set(folder.c_str());
        int minute = 0;
        double first_sum = 0, last_sum = 0;
        int first_n = 0, last_n = 0;
        // Every second: the resident memory sampled; every minute the test logs emptied.
        headless::every(1000, [&] {
            const int second = static_cast<int>(headless::now_us() / 1000000);
            if (second % 60 == 0) {
                unit->clear_log();
                headless::clear_logs();
                simuart_clear_tx_log();
                minute++;
            }
            const double kb = ResidentKb();
            peak = std::max(peak, kb);
            if (minute == 1) first_sum += kb, first_n++;
            if (minute == 59) last_sum += kb, last_n++;
        });
        headless::key('x', headless::now_us() / 1000 + kHourMs);
        VisualizzazioneParametri();
        headless::every(0, nullptr);
        first_minute = first_n ? first_sum / first_n : 0;
        last_minute = last_n ? last_sum / last_n : 0;
        const std::string csv = RegistrazioneFile();
        bytes = static_cast<double>(std::filesystem::file_size(csv));
        rows = 0;
        if (FILE* f = std::fopen(csv.c_str(), "r")) {
            for (int c; (c = std::fgetc(f)) != EOF;) rows += c == '\n';
            std::fclose(f);
            rows -= 1;  // the header
        }
        closegraph();
        EndComunication();
        simuart_disconnect();
        std::filesystem::remove_all(folder);
    }
    state.counters["rss_first_minute_kb"] = first_minute;
    state.counters["rss_last_minute_kb"] = last_minute;
    state.counters["rss_growth_kb"] = last_minute - first_minute;
    state.counters["rss_peak_kb"] = peak;
    state.counters["rows"] = rows;
    state.counters["recording_mb"] = bytes / 1e6;
}
BENCHMARK(BM_RecordingAnHour)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
