// ovi27-sim: the simulated control unit served on a pseudo-terminal, so that the tool (or anything
// else speaking the link protocol) can be run against it as against a unit on a serial port.
//
// A pty carries bytes instantly; the unit on a real line would not. Request bytes are therefore
// timed as if they had crossed a line of the unit's speed one after the other, and each reply
// byte is written to the pty when it would have finished arriving: at the time the unit gives
// for its start (which already holds the turnaround, and with --jitter-us the byte's lateness),
// plus one byte time (10 bits).
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "cli/cli.h"
#include "sim/recording.h"
#include "sim/sim.h"

namespace {

const char kUsage[] =
    "Usage: ovi27-sim [options]\n"
    "Serves the simulated OVI 27 control unit on a pseudo-terminal. The first line printed on\n"
    "standard output is the terminal's device path; the unit answers there until SIGINT or\n"
    "SIGTERM.\n"
    "\n"
    "  --link PATH             also make PATH a symlink to the device (a stale symlink there is\n"
    "                          replaced; removed again at exit)\n"
    "  --customer-code N       code answered to connect (default 39)\n"
    "  --hw-version N          hardware version answered (default 3)\n"
    "  --baud N                line speed for the pacing of bytes (default 4800)\n"
    "  --turnaround-us N       from the end of a request to its reply (default 2000)\n"
    "  --frame-gap-us N        silence that drops a half-received request (default 5 byte times)\n"
    "  --seed N                seed of the random faults (default 1)\n"
    "  --state FILE            load the memory from FILE if it exists; the store command saves it\n"
    "  --log FILE              append the timestamped frame log to FILE\n"
    "  --verbose               print the frame log on standard error as well\n"
    "  --exact-times           send each reply byte at its wire time to within microseconds,\n"
    "                          waiting out the last moments before it awake, at real-time\n"
    "                          priority where allowed (costs processor time; for measuring a\n"
    "                          program's timing against the line)\n"
    "  --jitter-us N           each reply byte up to N us late, written on its own: a lateness\n"
    "                          drawn for every byte from --seed, as a busy machine or a USB\n"
    "                          adapter delivers bytes (default 0; the frame log keeps each\n"
    "                          reply's own start)\n"
    "  --replay FILE.csv       answer live data from a recording of the live data screen, at its\n"
    "                          pace and looping (its types, lambda band and TPS condition too)\n"
    "\n"
    "Faults, each for the next N requests, of command CMD only when given (numbers may be\n"
    "written in hex as 0x..):\n"
    "  --busy N[:CMD]              busy reply; the request is not carried out\n"
    "  --bad-checksum N[:CMD]      last reply byte wrong by one\n"
    "  --silence N[:CMD]           no reply\n"
    "  --wrong-first-byte N[:CMD]  first reply byte neither 0x82 nor 0x7C\n"
    "  --drop-byte N[:CMD]         last reply byte never sent\n"
    "  --extra-byte N[:CMD]        one byte more after the reply\n"
    "  --noise N[:CMD]             one to three random bytes before the reply\n"
    "  --wrong-customer-code N     connect answered with another customer code\n"
    "  --rate FAULT=P[:CMD]        FAULT (busy, bad-checksum, silence, wrong-first-byte,\n"
    "                              drop-byte, extra-byte, noise) on every request with probability "
    "P\n"
    "  --silent-after N            fall silent for good after N answered requests\n"
    "  --help                      this text\n"
    "  --version                   the program's version\n";

struct FaultName {
    const char* name;
    sim::Fault fault;
};
const FaultName kFaults[] = {
    {"busy", sim::Fault::Busy},
    {"bad-checksum", sim::Fault::BadChecksum},
    {"silence", sim::Fault::Silence},
    {"wrong-first-byte", sim::Fault::WrongFirstByte},
    {"drop-byte", sim::Fault::DropByte},
    {"extra-byte", sim::Fault::ExtraByte},
    {"wrong-customer-code", sim::Fault::WrongCustomerCode},
    {"noise", sim::Fault::Noise},
};

struct CountedFault {
    sim::Fault fault;
    int count;
    int command;
};
struct RatedFault {
    sim::Fault fault;
    double rate;
    int command;
};

struct Options {
    sim::Config config;
    std::string link;
    std::string log;
    std::string replay;
    bool verbose = false;
    bool exact_times = false;
    std::vector<CountedFault> counted;
    std::vector<RatedFault> rated;
    int silent_after = -1;
};

[[noreturn]] void usage_error(const std::string& message)
{
    std::fprintf(stderr, "ovi27-sim: %s\n(ovi27-sim --help lists the options)\n", message.c_str());
    std::exit(2);
}

// A whole number within [lo, hi], decimal or 0x hex.
long long number(const char* option, const std::string& text, long long lo, long long hi)
{
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 0);
    if (text.empty() || errno != 0 || *end != '\0' || v < lo || v > hi)
        usage_error(std::string("--") + option + ": '" + text + "' is not a number from " +
                    std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

// "N" or "N:CMD".
CountedFault counted_fault(const char* option, sim::Fault fault, const std::string& text)
{
    const size_t colon = text.find(':');
    CountedFault f{fault, 0, sim::kAnyCommand};
    f.count = (int)number(option, text.substr(0, colon), 1, 1000000);
    if (colon != std::string::npos) f.command = (int)number(option, text.substr(colon + 1), 0, 255);
    return f;
}

// "FAULT=P" or "FAULT=P:CMD".
RatedFault rated_fault(const std::string& text)
{
    const size_t eq = text.find('=');
    if (eq == std::string::npos) usage_error("--rate wants FAULT=P[:CMD], got '" + text + "'");
    const std::string name = text.substr(0, eq);
    RatedFault f{sim::Fault::Busy, 0, sim::kAnyCommand};
    bool known = false;
    for (const auto& k : kFaults)
        if (name == k.name && k.fault != sim::Fault::WrongCustomerCode) {
            f.fault = k.fault;
            known = true;
        }
    if (!known) usage_error("--rate: unknown fault '" + name + "'");
    std::string rest = text.substr(eq + 1);
    const size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        f.command = (int)number("rate", rest.substr(colon + 1), 0, 255);
        rest = rest.substr(0, colon);
    }
    char* end = nullptr;
    f.rate = std::strtod(rest.c_str(), &end);
    if (rest.empty() || *end != '\0' || !(f.rate >= 0 && f.rate <= 1))
        usage_error("--rate: probability '" + rest + "' is not between 0 and 1");
    return f;
}

Options parse(int argc, char** argv)
{
    cli::Program cl("ovi27-sim", kUsage);
    cl.hint = "(ovi27-sim --help lists the options)\n";
    // As before: an option given twice takes its last value; faults and rates add up.
    cl.app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    std::string link, customer, hw, baud, turnaround, gap, seed, state, log, silent_after, replay,
        jitter;
    bool verbose = false, exact_times = false;
    std::vector<std::string> rates;
    std::vector<std::vector<std::string>> faults(std::size(kFaults));
    struct Single {
        const char* name;
        std::string* value;
    };
    const Single singles[] = {{"link", &link},
                              {"customer-code", &customer},
                              {"hw-version", &hw},
                              {"baud", &baud},
                              {"turnaround-us", &turnaround},
                              {"frame-gap-us", &gap},
                              {"jitter-us", &jitter},
                              {"seed", &seed},
                              {"state", &state},
                              {"log", &log},
                              {"silent-after", &silent_after},
                              {"replay", &replay}};
    for (const Single& o : singles) cl.app.add_option(std::string("--") + o.name, *o.value);
    cl.app.add_flag("--verbose", verbose);
    cl.app.add_flag("--exact-times", exact_times);
    cl.app.add_option("--rate", rates)
        ->allow_extra_args(false)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    std::vector<CLI::Option*> fault_options;
    for (size_t k = 0; k < std::size(kFaults); ++k)
        fault_options.push_back(cl.app.add_option(std::string("--") + kFaults[k].name, faults[k])
                                    ->allow_extra_args(false)
                                    ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
    const int end = cl.parse(cli::arguments(argc, argv), stdout, stderr);
    if (end != cli::kGoOn) std::exit(end);

    const auto given = [&](const char* name) { return cl.app.count(std::string("--") + name) > 0; };
    Options o;
    o.link = link;
    if (given("state")) o.config.state_file = state;
    o.log = log;
    o.replay = replay;
    o.verbose = verbose;
    o.exact_times = exact_times;
    if (given("customer-code"))
        o.config.customer_code = (uint8_t)number("customer-code", customer, 0, 255);
    if (given("hw-version")) o.config.hw_version = (uint8_t)number("hw-version", hw, 0, 255);
    if (given("baud")) o.config.baud = (unsigned)number("baud", baud, 50, 115200);
    if (given("turnaround-us"))
        o.config.turnaround_us = (uint64_t)number("turnaround-us", turnaround, 0, 10000000);
    if (given("frame-gap-us"))
        o.config.frame_gap_us = (uint64_t)number("frame-gap-us", gap, 0, 10000000);
    if (given("jitter-us"))
        o.config.reply_jitter_us = (uint64_t)number("jitter-us", jitter, 0, 1000000);
    if (given("seed")) o.config.seed = (uint64_t)number("seed", seed, 0, INT64_MAX);
    if (given("silent-after"))
        o.silent_after = (int)number("silent-after", silent_after, 0, 1000000000);
    // Faults and rates in the order given on the command line.
    std::vector<size_t> taken(std::size(kFaults), 0);
    size_t rates_taken = 0;
    for (const CLI::Option* opt : cl.app.parse_order()) {
        for (size_t k = 0; k < std::size(kFaults); ++k)
            if (opt == fault_options[k] && taken[k] < faults[k].size())
                o.counted.push_back(
                    counted_fault(kFaults[k].name, kFaults[k].fault, faults[k][taken[k]++]));
        if (opt->get_name() == "--rate" && rates_taken < rates.size())
            o.rated.push_back(rated_fault(rates[rates_taken++]));
    }
    return o;
}

uint64_t now_us()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000u + (uint64_t)t.tv_nsec / 1000u;
}

int signal_pipe[2] = {-1, -1};
void on_signal(int)
{
    const int saved = errno;
    const char b = 1;
    ssize_t r = write(signal_pipe[1], &b, 1);
    (void)r;
    errno = saved;
}

// The symlink made with --link, removed at exit if it still points to our device.
std::string link_path, link_target;
void remove_link()
{
    if (link_path.empty()) return;
    char buf[4096];
    const ssize_t n = readlink(link_path.c_str(), buf, sizeof buf - 1);
    if (n >= 0 && std::string(buf, (size_t)n) == link_target) unlink(link_path.c_str());
    link_path.clear();
}

void make_link(const std::string& path, const std::string& target)
{
    struct stat st;
    if (lstat(path.c_str(), &st) == 0) {
        if (!S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "ovi27-sim: %s exists and is not a symlink; left alone\n",
                         path.c_str());
            std::exit(1);
        }
        unlink(path.c_str());  // stale link of an earlier run
    }
    if (symlink(target.c_str(), path.c_str()) != 0) {
        std::fprintf(stderr, "ovi27-sim: cannot create %s: %s\n", path.c_str(),
                     std::strerror(errno));
        std::exit(1);
    }
    link_path = path;
    link_target = target;
    std::atexit(remove_link);
}

// The program's side of the link holds the terminal in exclusive mode and with an advisory lock
// while it has it open, as the tty backend does. A program killed outright never lets the mode
// go, and our own descriptor keeps the terminal, and its mode, alive: the next program would find
// the device "in use by another program". So each time a descriptor of the device is closed (seen
// through inotify), a mode that no lock holds any longer is cleared.
int watch_closes(const char* device)
{
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd >= 0 && inotify_add_watch(fd, device, IN_CLOSE) < 0) {
        close(fd);
        return -1;
    }
    return fd;
}

void clear_abandoned_exclusive_mode(int watch, int slave)
{
    alignas(inotify_event) char events[4096];
    bool closed = false;
    ssize_t n;
    while ((n = read(watch, events, sizeof events)) > 0) {
        for (const char* p = events; p < events + n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(p);
            if (e->mask & (IN_CLOSE | IN_Q_OVERFLOW)) closed = true;
            p += sizeof(inotify_event) + e->len;
        }
    }
    int exclusive = 0;
    if (!closed || ioctl(slave, TIOCGEXCL, &exclusive) != 0 || !exclusive) return;
    if (flock(slave, LOCK_EX | LOCK_NB) != 0) return;  // still held: its program is there
    flock(slave, LOCK_UN);
    ioctl(slave, TIOCNXCL);
}

}  // namespace

int main(int argc, char** argv)
{
    // Reply bytes go out at their wire times: woken then, not up to the kernel's default 50 us
    // later, so that the line's pace is the modelled one.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    Options opt = parse(argc, argv);
    if (opt.exact_times) {
        // Like a unit's own processor, ahead of whatever else the machine is doing, where the
        // system allows it (a privilege most users lack; without it, the ordinary priority).
        sched_param rt{};
        rt.sched_priority = 1;
        sched_setscheduler(0, SCHED_FIFO, &rt);
    }

    sim::Unit unit(opt.config);
    for (const auto& f : opt.counted) unit.inject(f.fault, f.count, f.command);
    for (const auto& f : opt.rated) unit.inject_rate(f.fault, f.rate, f.command);
    if (opt.silent_after >= 0) unit.silent_after(opt.silent_after);
    if (!opt.replay.empty()) {
        sim::Recording recording;
        std::string note;
        const std::string problem = sim::read_recording(opt.replay, recording, &note);
        if (!problem.empty() || recording.rows.empty()) {
            std::fprintf(stderr, "ovi27-sim: %s: %s\n", opt.replay.c_str(),
                         problem.empty() ? "empty recording: no row to replay" : problem.c_str());
            return 2;
        }
        if (!note.empty()) std::fprintf(stderr, "ovi27-sim: %s\n", note.c_str());
        sim::replay_recording(unit, recording);
    }
    if (!opt.log.empty() && !unit.set_log_file(opt.log)) {
        std::fprintf(stderr, "ovi27-sim: cannot open the log %s\n", opt.log.c_str());
        return 1;
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::fprintf(stderr, "ovi27-sim: no pseudo-terminal: %s\n", std::strerror(errno));
        return 1;
    }
    char name[256];
    if (ptsname_r(master, name, sizeof name) != 0) {
        std::fprintf(stderr, "ovi27-sim: no pseudo-terminal name\n");
        return 1;
    }
    // Our own slave descriptor keeps the terminal alive while the tool closes and reopens it (with
    // no slave open, the master reads only EIO). It is raw, so that whoever opens the device gets
    // the bytes untouched even before setting a mode of its own.
    const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        std::fprintf(stderr, "ovi27-sim: cannot open %s: %s\n", name, std::strerror(errno));
        return 1;
    }
    termios t;
    if (tcgetattr(slave, &t) == 0) {
        cfmakeraw(&t);
        cfsetispeed(&t, B4800);
        cfsetospeed(&t, B4800);
        tcsetattr(slave, TCSANOW, &t);
    }
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    if (pipe2(signal_pipe, O_NONBLOCK | O_CLOEXEC) != 0) return 1;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);

    const int watch = watch_closes(name);  // without inotify the mode is simply never cleared
    if (!opt.link.empty()) make_link(opt.link, name);
    std::printf("%s\n", name);
    std::fflush(stdout);

    const uint64_t byte_us = sim::byte_time_us(opt.config.baud);
    uint64_t rx_line_free = 0;  // end of the last request byte on the modelled line
    uint64_t tx_line_free = 0;  // end of the last reply byte
    // --exact-times: asleep until a little before a byte is due, then polling until it is.
    sim::WakeAhead ahead;
    size_t log_shown = 0;
    for (;;) {
        uint64_t now = now_us();
        // Reply bytes whose wire time is over go out now.
        int64_t wait_us = -1;
        while (unit.has_output()) {
            const sim::OutByte b = unit.peek_output();
            const uint64_t done = std::max(b.at_us, tx_line_free) + byte_us;
            if (done > now) {
                wait_us = (int64_t)(done - now);
                break;
            }
            unit.pop_output();
            tx_line_free = done;
            // Nobody reading and the terminal's buffer full: the byte is lost, as on a line.
            ssize_t r = write(master, &b.byte, 1);
            (void)r;
        }
        if (opt.verbose)
            for (; log_shown < unit.log().size(); ++log_shown)
                std::fputs((sim::Unit::format(unit.log()[log_shown]) + "\n").c_str(), stderr);
        if (unit.log().size() > 1000) {  // the log file holds it all; keep memory flat
            unit.clear_log();
            log_shown = 0;
        }

        pollfd fds[3] = {{master, POLLIN, 0}, {signal_pipe[0], POLLIN, 0}, {watch, POLLIN, 0}};
        timespec ts{}, *timeout = nullptr;
        uint64_t wake_asked = 0;  // when a sleep for a byte was asked to end
        if (wait_us >= 0 && opt.exact_times) {
            const int64_t asleep = wait_us - (int64_t)ahead.us;
            wait_us = std::max<int64_t>(asleep, 0);
            if (asleep > 0) wake_asked = now + (uint64_t)asleep;
        }
        if (wait_us >= 0) {
            ts.tv_sec = wait_us / 1000000;
            ts.tv_nsec = (wait_us % 1000000) * 1000;
            timeout = &ts;
        }
        const int ready = ppoll(fds, watch >= 0 ? 3 : 2, timeout, nullptr);
        if (ready < 0 && errno != EINTR) break;
        if (ready == 0 && wake_asked) {
            const uint64_t woke = now_us();
            ahead.observed(woke > wake_asked ? woke - wake_asked : 0);
        }
        if (fds[1].revents) break;  // SIGINT, SIGTERM or SIGHUP
        if (fds[2].revents & POLLIN) clear_abandoned_exclusive_mode(watch, slave);
        if (fds[0].revents & POLLIN) {
            uint8_t buf[256];
            const ssize_t n = read(master, buf, sizeof buf);
            now = now_us();
            for (ssize_t k = 0; k < n; ++k) {
                // Each byte ends one byte time after it started, and not before the last one.
                rx_line_free = std::max(now, rx_line_free) + byte_us;
                unit.receive(buf[k], rx_line_free);
            }
        } else if (fds[0].revents & (POLLHUP | POLLERR)) {
            // Cannot happen while our own slave descriptor is open; never spin on it anyway.
            const timespec pause{0, 10000000};
            nanosleep(&pause, nullptr);
        }
        unit.tick(std::max(now_us(), rx_line_free));  // times never go backwards
    }

    remove_link();
    if (watch >= 0) close(watch);
    close(slave);
    close(master);
    return 0;
}
