// Each work of the English edition, on its real path (the system's modules, the tty backend and
// the windowed backend under a virtual X server), against ovi27-sim on a pseudo-terminal at 4800
// baud with a 1 ms turnaround: the time its exchanges hold the line, from the first request's
// first byte to the last reply's last byte as the unit's frame log gives them, against the line's
// own time for the same frames (their bytes at 4800 baud and the unit's turnarounds), and the
// processor time the program took meanwhile; then the entry reads, the save and the load again
// against a unit whose reply bytes come up to a tenth of a millisecond late, as a busy machine or
// a USB adapter delivers them. Prints one table.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "comuni/headers/comuni.h"
#include "library/seriale.h"
#include "ovi27/ovi27.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/lifecycle.h"
#include "platform/tty/tty.h"
#include "platform/uart.h"
#include "sim/sim.h"
#include "tests/support/sim_process.h"

namespace {

constexpr unsigned kBaud = 4800;
constexpr uint64_t kTurnaroundUs = 1000;
// How late the late unit's reply bytes come at most.
constexpr uint64_t kJitterUs = 100;

double wall_ms() {
    return std::chrono::duration<double, std::milli>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double cpu_ms() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

// One line of the unit's frame log: "<s>.<us> > 07 A2 A9" (request, time of its last byte) or
// "<s>.<us> < 82 05 87" (reply, time of its first byte).
struct Frame {
    uint64_t at_us;
    bool request;
    std::vector<uint8_t> data;
    int bytes() const { return (int)data.size(); }
};

std::vector<Frame> read_log(const std::string& path) {
    std::vector<Frame> frames;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        unsigned long long s = 0, us = 0;
        char dir = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "%llu.%llu %c%n", &s, &us, &dir, &used) != 3) continue;
        if (line.find('!') != std::string::npos) continue;  // a fault or stray bytes
        std::istringstream hex(line.substr((size_t)used));
        std::string b;
        std::vector<uint8_t> data;
        while (hex >> b) data.push_back((uint8_t)std::stoul(b, nullptr, 16));
        frames.push_back(Frame{s * 1000000 + us, dir == '>', data});
    }
    return frames;
}

struct Row {
    std::string work;
    int exchanges = 0;
    double line_ms = 0;  // what the line needs for the same frames
    double time_ms = 0;  // what they took
    double cpu_ms = 0;
    double wall_ms = 0;  // the program's time for the work, for the processor share
    bool timed = true;   // false: no exchanges (the idle menu)
    // From each reply's last byte to the next request's first, on the line's times: what was
    // added between the two exchanges.
    std::vector<double> gaps_ms;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// When the key typed during the running work was given to the window, on the frame log's clock
// (CLOCK_MONOTONIC); 0 while none was.
std::atomic<uint64_t> key_typed_us{0};

uint64_t monotonic_us() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000u + (uint64_t)t.tv_nsec / 1000u;
}

// A request and the length of its reply.
struct Exchange {
    std::vector<uint8_t> request;
    int reply = 0;  // bytes
};

// Adds the frames logged from `from` on to the row: one span from the first request's first byte
// to the last reply's last byte, and the line's time for each exchange in it (each also added to
// `counted` when given). Exchanges begun after `until_us` are left out: those of a screen being
// left on a key. A key that ends a wait for a reply is followed by the program's pause before the
// next request, which is how the screen is left, not how fast it talks to the unit.

void add_span(Row& row, const std::vector<Frame>& log, size_t from, uint64_t until_us,
              std::vector<Exchange>* counted) {
    const double byte_ms = (double)sim::byte_time_us(kBaud) / 1000.0;
    double first = -1, last = -1, reply_end = -1;
    for (size_t k = from; k + 1 < log.size(); ++k) {
        const Frame& rq = log[k];
        const Frame& rp = log[k + 1];
        if (!rq.request || rp.request) continue;
        const double start = (double)rq.at_us / 1000.0 - rq.bytes() * byte_ms;
        if (start >= (double)until_us / 1000.0) break;
        const double end = (double)rp.at_us / 1000.0 + rp.bytes() * byte_ms;
        if (first < 0) first = start;
        if (reply_end >= 0) row.gaps_ms.push_back(start - reply_end);
        reply_end = end;
        last = end;
        row.exchanges++;
        if (counted) counted->push_back(Exchange{rq.data, rp.bytes()});
        row.line_ms += (rq.bytes() + rp.bytes()) * byte_ms + (double)kTurnaroundUs / 1000.0;
        ++k;
    }
    if (first >= 0) row.time_ms += last - first;
}

// A key typed into the window after a while, as the user would: it ends the screen under test.
void type_key_after(int ms, SDL_Keycode key) {
    std::thread([ms, key] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        key_typed_us.store(monotonic_us());
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
        e.type = SDL_KEYUP;
        SDL_PushEvent(&e);
    }).detach();
}

// Runs one piece of work and adds its frames, time and processor time to the row.
void run(Row& row, const std::string& log_path, const std::function<bool()>& work,
         std::vector<Exchange>* counted = nullptr) {
    const size_t from = read_log(log_path).size();
    key_typed_us.store(0);
    const double w0 = wall_ms(), c0 = cpu_ms();
    const bool ok = work();
    row.wall_ms += wall_ms() - w0;
    row.cpu_ms += cpu_ms() - c0;
    if (!ok) std::fprintf(stderr, "bench_line: %s failed once\n", row.work.c_str());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the log's last line written
    const uint64_t key = key_typed_us.load();
    if (row.timed) add_span(row, read_log(log_path), from, key != 0 ? key : UINT64_MAX, counted);
}

// The save's reads (or the load's writes) of the parameters from 0xA2 on.
std::vector<Exchange> parameter_exchanges(int count, bool writes) {
    std::vector<Exchange> list;
    for (int k = 0; k < count; ++k) {
        const uint8_t address = (uint8_t)(0xA2 + k);
        const uint8_t value = sim::Unit::standard_par()[address];
        if (writes)
            list.push_back({{0x08, address, value, (uint8_t)(0x08 + address + value)}, 2});
        else
            list.push_back({{0x07, address, (uint8_t)(0x07 + address)}, 3});
    }
    return list;
}

// The save's reads, the load's writes or the live data's frames made straight on the device, with
// nothing between the reply and the next request but a read and a write: what ovi27-sim, the
// pseudo-terminal and the kernel add to each exchange by themselves on this machine, for
// comparison with the program's rows.
bool straight_on(const std::string& device, const std::vector<Exchange>& exchanges) {
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &t);
    bool ok = true;
    for (size_t k = 0; k < exchanges.size() && ok; ++k) {
        const std::vector<uint8_t>& request = exchanges[k].request;
        ok = ::write(fd, request.data(), request.size()) == (ssize_t)request.size();
        int got = 0;
        while (ok && got < exchanges[k].reply) {
            pollfd p{fd, POLLIN, 0};
            uint8_t bytes[16];
            ssize_t n = 0;
            ok = poll(&p, 1, 1000) == 1 && (n = ::read(fd, bytes, sizeof bytes)) > 0;
            got += (int)n;
        }
    }
    close(fd);
    return ok;
}

// As the edition starts: the driver, the port search, the connection, the start-up reads.
bool connect_as_at_start(const std::string& link) {
    InitBuf(25, 25);
    SetRcIntEnable();
    SetTxIntEnable();
    LunghezzaDati(8);
    SetBaudRate(4800);
    if (InitPorta() != 0) {
        std::printf("no unit on %s\n", link.c_str());
        return false;
    }
    Connessione(cliente);
    RiceviDatoGenerale(4, 1, 3, 0);
    tipo_tps = recived_byte;
    RiceviDatoGenerale(4, 1, 4, 0);
    tipo_accensione = recived_byte;
    RiceviDatoGenerale(7, 1, 189, 0);
    isteresi_bosch = recived_byte;
    return true;
}

// The program lets the device go.
void let_go() {
    Disconnessione();
    uart_shutdown();
    EndComunication();
}

// The unit on the link, answering at its wire times (--exact-times): the frame log's times,
// which the rows are measured by, are the modelled ones, not a timed wake-up's lateness after
// them. With a jitter, each reply byte as late as drawn for it, to within microseconds.
std::unique_ptr<SimProcess> start_unit(const std::string& link, const std::string& log_path,
                                       uint64_t jitter_us) {
    std::filesystem::remove(log_path);
    std::vector<std::string> options = {
        "--link", link,     "--turnaround-us", std::to_string(kTurnaroundUs),
        "--log",  log_path, "--exact-times"};
    if (jitter_us) {
        options.push_back("--jitter-us");
        options.push_back(std::to_string(jitter_us));
    }
    auto sim = std::make_unique<SimProcess>(options);
    if (sim->device().empty()) {
        std::printf("ovi27-sim did not come up on %s\n", link.c_str());
        return nullptr;
    }
    return sim;
}

// The entry reads, the save and the load (rows[0..2]) against the unit whose frames go to
// log_path.
void exchange_works(Row* rows, const std::string& log_path) {
    // The screen reads its settings, draws the first and waits: Esc once they are read.
    run(rows[0], log_path, [] {
        type_key_after(1500, SDLK_ESCAPE);
        ConfiguraVettura();
        return true;
    });
    run(rows[1], log_path, [] {
        std::strcpy(nome, "bench.ovi");
        return RiempiFile(0xA2, 59) == 0;
    });
    run(rows[2], log_path, [] {
        std::strcpy(nome, "bench.ovi");
        return LeggiFile(0xA2, 0xA8, 59) == 0;
    });
}

// The save's reads and the load's writes straight on the device, no program (rows[0..1]).
void straight_works(Row* rows, const std::string& log_path, const std::string& device) {
    run(rows[0], log_path, [&] { return straight_on(device, parameter_exchanges(60, false)); });
    run(rows[1], log_path, [&] { return straight_on(device, parameter_exchanges(62, true)); });
}

void print(const std::vector<Row>& rows) {
    std::printf(
        "| work | exchanges | time ms | line ms | time / line | added per exchange ms "
        "| processor, %% of a core |\n");
    std::printf("|---|---:|---:|---:|---:|---:|---:|\n");
    for (const Row& r : rows) {
        const double cpu = r.wall_ms > 0 ? 100.0 * r.cpu_ms / r.wall_ms : 0;
        if (!r.timed || r.exchanges == 0) {
            std::printf("| %s | - | %.0f (waiting) | - | - | - | %.2f |\n", r.work.c_str(),
                        r.wall_ms, cpu);
            continue;
        }
        std::printf("| %s | %d | %.1f | %.1f | %.3f | %.2f | %.2f |\n", r.work.c_str(), r.exchanges,
                    r.time_ms, r.line_ms, r.time_ms / r.line_ms,
                    (r.time_ms - r.line_ms) / r.exchanges, cpu);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Under a virtual X server, as the editions run on a desktop; SDL's dummy driver without one.
    if (!getenv("OVI27_IN_XVFB") && system("command -v xvfb-run >/dev/null 2>&1") == 0) {
        setenv("OVI27_IN_XVFB", "1", 1);
        std::vector<char*> args = {(char*)"xvfb-run", (char*)"-a", (char*)"-s",
                                   (char*)"-screen 0 1600x1200x24 -nolisten tcp", argv[0]};
        for (int k = 1; k < argc; ++k) args.push_back(argv[k]);
        args.push_back(nullptr);
        execvp("xvfb-run", args.data());
    }
    if (!getenv("OVI27_IN_XVFB")) setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    const std::filesystem::path out = OVI27_BENCH_DIR;
    const std::string log_path = (out / "frames.log").string();
    const std::string late_log_path = (out / "frames-late.log").string();
    const std::string link = tty::device_path(0);
    std::unique_ptr<SimProcess> sim = start_unit(link, log_path, 0);
    if (!sim) return 1;
    // As the edition starts: its signal handling (which also lets the window's waits block
    // without a time limit), the driver, the connection, the start-up reads, graphics.
    platform_init(nullptr);
    if (!connect_as_at_start(link)) return 1;
    int gd = VGA, gm = VGAHI;
    initgraph(&gd, &gm, "");
    setbkcolor(BLUE);

    const std::filesystem::path work = out / "work";
    std::filesystem::create_directories(work);
    std::filesystem::current_path(work);

    std::vector<Row> rows(13);
    rows[0].work = "live data, 3 s";
    rows[1].work = "vehicle setup, entry reads";
    rows[2].work = "save, 60 reads";
    rows[3].work = "load, 62 writes";
    rows[4].work = "idle main menu, 3 s";
    rows[4].timed = false;
    rows[5].work = "for comparison: the save's reads straight on the device, no program";
    rows[6].work = "for comparison: the load's writes straight on the device, no program";
    rows[7].work = "for comparison: the live data's frames straight on the device, no program";
    const std::string late = "reply bytes up to " + std::to_string(kJitterUs) + " us late: ";
    rows[8].work = late + "vehicle setup, entry reads";
    rows[9].work = late + "save, 60 reads";
    rows[10].work = late + "load, 62 writes";
    rows[11].work = late + "for comparison: the save's reads straight on the device";
    rows[12].work = late + "for comparison: the load's writes straight on the device";
    std::vector<Exchange> live_frames;  // as the live data made them, in its first run

    for (int k = 0; k < runs; ++k) {
        run(
            rows[0], log_path,
            [] {
                type_key_after(3000, SDLK_ESCAPE);
                VisualizzazioneParametri();
                return true;
            },
            k == 0 ? &live_frames : nullptr);
        exchange_works(&rows[1], log_path);
    }
    // The menu drawn and on screen first: the row is the wait for a key alone.
    DisegnaMenuIniziale();
    delay(100);
    run(rows[4], log_path, [] {
        type_key_after(3000, SDLK_ESCAPE);
        return getch() == 27;
    });

    // The program lets the device go; the same reads without it.
    let_go();
    for (int k = 0; k < runs; ++k) {
        straight_works(&rows[5], log_path, sim->device());
        run(rows[7], log_path, [&] { return straight_on(sim->device(), live_frames); });
    }

    // The late unit in its place on the link, and the program finds it as at start.
    sim.reset();
    sim = start_unit(link, late_log_path, kJitterUs);
    if (!sim || !connect_as_at_start(link)) return 1;
    for (int k = 0; k < runs; ++k) exchange_works(&rows[8], late_log_path);
    let_go();
    for (int k = 0; k < runs; ++k) straight_works(&rows[11], late_log_path, sim->device());
    closegraph();

    std::printf(
        "Every exchange against the line: ovi27-sim on a pseudo-terminal, %u baud, "
        "%llu us turnaround, %s, %d runs of each exchange work\n",
        kBaud, (unsigned long long)kTurnaroundUs,
        getenv("SDL_VIDEODRIVER") ? "no display (SDL dummy driver)" : "under Xvfb", runs);
    print(rows);
    std::printf(
        "live data as a share of what the line allows: %.3f (its frames straight on the "
        "device: %.3f)\n",
        rows[0].time_ms > 0 ? rows[0].line_ms / rows[0].time_ms : 0.0,
        rows[7].time_ms > 0 ? rows[7].line_ms / rows[7].time_ms : 0.0);
    // Reads against writes, by the median of the gaps between a reply and the next request, which
    // a stall of the machine in one of them does not move.
    std::printf(
        "median from a reply's end to the next request, ms: reads (save) %.3f, writes (load) "
        "%.3f; straight on the device %.3f, %.3f\n",
        median(rows[2].gaps_ms), median(rows[3].gaps_ms), median(rows[5].gaps_ms),
        median(rows[6].gaps_ms));
    std::printf(
        "the same with reply bytes up to %llu us late: reads (save) %.3f, writes (load) %.3f; "
        "straight on the device %.3f, %.3f\n",
        (unsigned long long)kJitterUs, median(rows[9].gaps_ms), median(rows[10].gaps_ms),
        median(rows[11].gaps_ms), median(rows[12].gaps_ms));

    std::filesystem::remove(work / "bench.ovi");
    return 0;
}
