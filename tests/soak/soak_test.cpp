// The fault soak: the whole program from its start-up against the simulated unit with seeded random
// faults on the line, driven through live data, the vehicle setup, the software setup's four
// regulation screens, saves and loads of parameter files and the reset, then Q. Now and then the
// cable is pulled in the middle of an edit, a save or a load until the time-out screen shows.
//
// A model of the unit's memory follows what the keys typed and the files held: each byte is a set
// of the values it may hold. A confirmed write makes it exactly the value written; a write given up
// behind the time-out screen leaves it "the old or the new value", since the unit may have carried
// out an attempt whose acknowledgement was lost. At the end every byte the unit holds must be in its
// set, saved files must equal the unit's parameters when they were saved (or be absent), no wait may
// pass the link's limits, and the program must end with status 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bitset>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "ovi27_config.h"
#include "tests/soak/soak_common.h"
#include "workshop/giornale.h"

using namespace scenario;

namespace {

constexpr uint8_t kFirstParameter = 0xA2;
constexpr uint8_t kLastParameter = 0xDD;
constexpr uint8_t kLoadSkips = 0xA8;  // a load never writes it
const std::string kDown("\0P", 2);
const std::string kEsc = "\x1b";

// Faults on every exchange but the probe and the connection, each with this probability.
constexpr double kFaultRate = 0.03;
const sim::Fault kRandomFaults[] = {
    sim::Fault::Busy,     sim::Fault::BadChecksum, sim::Fault::Silence, sim::Fault::WrongFirstByte,
    sim::Fault::DropByte, sim::Fault::ExtraByte,   sim::Fault::Noise};
const uint8_t kFaultyCommands[] = {sim::CMD_HW_VERSION, sim::CMD_READ_CFG,  sim::CMD_WRITE_CFG,
                                   sim::CMD_READ_PAR,   sim::CMD_WRITE_PAR, sim::CMD_DISCONNECT,
                                   sim::CMD_LIVE_DATA,  sim::CMD_PROG_MODE, sim::CMD_STORE};

// Limits of the link: a failed attempt costs at most the longest wait (2 x 8 + 24 ms), the 100 ms
// pause and the next request on the wire; the time-out screen comes after 21 counted time-outs.
constexpr uint64_t kLongestGapUs = 150'000;
constexpr uint64_t kSilentAttemptUs = 128'000;  // 28 ms wait + 100 ms pause, at least

// ---- the model of the unit's memory --------------------------------------------------------

using Values = std::bitset<256>;

struct Model {
    std::array<Values, 256> cfg, par;

    static Values only(uint8_t v)
    {
        Values s;
        s.set(v);
        return s;
    }
    void standard()
    {
        for (int a = 0; a < 256; a++) {
            cfg[a] = only(sim::Unit::standard_cfg()[a]);
            par[a] = only(sim::Unit::standard_par()[a]);
        }
    }
    // The unit copies these configuration bytes into its parameter block.
    static int copied_to(uint8_t cfg_address)
    {
        switch (cfg_address) {
        case 8: return 193;
        case 11: return 204;
        case 12: return 205;
        default: return -1;
        }
    }
    // A write of `v`: certain when it was acknowledged, else old or new.
    void write(bool is_cfg, uint8_t a, Values v, bool certain)
    {
        auto& m = is_cfg ? cfg : par;
        m[a] = certain ? v : (m[a] | v);
        int copy = is_cfg ? copied_to(a) : -1;
        if (copy >= 0) par[copy] = certain ? v : (par[copy] | v);
    }
};

// Parameters the engine model keeps changing on its own.
bool engine_owned_par(int a) { return a == 52 || a == 53; }

std::string describe(const Values& s)
{
    std::string out;
    for (int v = 0; v < 256; v++)
        if (s.test(v)) out += (out.empty() ? "" : "|") + std::to_string(v);
    return out.empty() ? "nothing" : out;
}

using Bytes = std::vector<uint8_t>;

Bytes read_bytes(const std::string& path)
{
    std::ifstream f(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// ---- the scripted user -----------------------------------------------------------------

// Keys of one step; `before` runs just before its first key is given; with `live_ms` the keys
// open the live data, which a key `live_ms` later closes.
struct Step {
    std::string keys;
    std::function<void()> before;
    uint64_t live_ms;
    Step(std::string k = "", std::function<void()> b = nullptr, uint64_t live = 0)
        : keys(std::move(k)), before(std::move(b)), live_ms(live)
    {}
};
// One visit from the main menu back to it. `after` updates the model once the next visit
// starts, told how many time-out screens showed meanwhile.
struct Visit {
    std::string name;
    std::vector<Step> steps;
    std::function<void(int timeouts)> after;
    bool pulls_cable = false;
};

struct Counts {
    int exchanges = 0;
    std::map<std::string, int> faults;
    int retries = 0;
    int timeout_screens = 0;
    int saves = 0, saves_cut = 0, loads = 0, loads_cut = 0, edits = 0, edits_cut = 0, resets = 0;
    int live_visits = 0;
    uint64_t longest_gap_us = 0;
};

struct Case {
    const char* name;
    uint64_t seed;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Soak : public UnitOnPort, public ::testing::WithParamInterface<Case> {
protected:
    std::unique_ptr<ScratchDirectory> dir;
    std::mt19937_64 rng;
    Model model;
    std::map<std::string, Bytes> files;  // what each parameter file must hold
    Counts counts;

    std::deque<std::function<Visit()>> plan;
    Visit current;
    size_t step = 0, at = 0;  // next key: current.steps[step].keys[at]
    bool started = false, finished = false;
    int timeouts_in_visit = 0;
    size_t texts_at_last_timeout = 0;
    size_t log_at_visit = 0;  // unit log entries before this visit
    std::vector<std::string> problems;
    int target_exchanges = 2200;
    std::vector<uint64_t> key_reads;  // times the program asked for a key

    void SetUp() override
    {
        UnitOnPort::SetUp();
        dir = std::make_unique<ScratchDirectory>("soak");
        rng.seed(GetParam().seed);
        sim::Config c;
        c.seed = GetParam().seed;
        start_unit(c);
        model.standard();
    }
    void TearDown() override
    {
        UnitOnPort::TearDown();
        dir.reset();
    }

    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
    int requests_so_far() const
    {
        int n = 0;
        for (const auto& e : unit->log()) n += e.from_tool;
        return n;
    }

    void problem(const std::string& what)
    {
        if (problems.size() >= 20) return;  // the first ones tell the story
        char at_time[160];
        snprintf(at_time, sizeof at_time, " (at %.3f s, visit %s)", headless::now_us() / 1e6,
                 current.name.c_str());
        problems.push_back(what + at_time);
    }

    // ---- the faults ----

    void faults_on()
    {
        for (sim::Fault f : kRandomFaults)
            for (uint8_t c : kFaultyCommands) unit->inject_rate(f, kFaultRate, c);
    }
    // The cable is pulled after `answered` more answered requests; with `ack_lost` the first
    // request of `command` is carried out but its reply loses its last byte (no random fault
    // comes first: they stay off for that command until the cable is back).
    void pull_cable(int answered, bool ack_lost, int command)
    {
        if (ack_lost) {
            for (sim::Fault f : kRandomFaults) unit->inject_rate(f, 0, command);
            unit->inject(sim::Fault::DropByte, 1, command);
        }
        unit->silent_after(answered);
    }

    // The time-out screen waits for its key: the cable goes back in. The exchange given up is
    // checked from the unit's log: 21 time-outs, counting the attempts without a reply and those
    // whose reply was cut short, and the time since the unit fell silent within what they may
    // take.
    void on_timeout_screen()
    {
        ++counts.timeout_screens;
        ++timeouts_in_visit;
        texts_at_last_timeout = headless::texts().size();
        const auto& log = unit->log();
        // The attempts of the last exchange: the requests after the last clean reply.
        int no_reply_attempts = 0, cut_short = 0, silent = 0;
        uint64_t silent_from = 0;
        std::string frame;
        for (size_t i = log_at_visit; i < log.size(); i++) {
            const auto& e = log[i];
            if (!e.from_tool) {
                if (e.note.empty())
                    no_reply_attempts = cut_short = silent = 0;  // went through
                else if (e.note.find("dropped byte") != std::string::npos)
                    ++cut_short;
                continue;
            }
            bool no_reply = e.note.find("silence") != std::string::npos ||
                            e.note.find("unplugged") != std::string::npos;
            if (hex(e.bytes) != frame) no_reply_attempts = cut_short = silent = 0;  // another one
            frame = hex(e.bytes);
            if (no_reply) ++no_reply_attempts;
            if (e.note.find("unplugged") != std::string::npos && silent++ == 0)
                silent_from = e.at_us;
        }
        if (silent == 0) {
            problem("time-out screen while the cable was in");
        } else {
            uint64_t waited = headless::now_us() - silent_from;
            // Bytes of the reply before (the rest of a live-data frame, an extra byte) may still
            // be on the wire when the exchange starts and make its first attempt end on garbage
            // rather than a time-out: one attempt without a reply more than 21.
            if (no_reply_attempts > 22 || no_reply_attempts + cut_short < 21)
                problem("time-out screen after " + std::to_string(no_reply_attempts) +
                        " attempts without a reply and " + std::to_string(cut_short) +
                        " cut short");
            if (waited < (silent - 1) * kSilentAttemptUs || waited > silent * kLongestGapUs)
                problem("time-out screen " + std::to_string(waited / 1000) + " ms after the " +
                        std::to_string(silent) + " silent attempts began");
        }
        unit->silent_after(-1);
        faults_on();
        headless::key(' ');  // taken by the time-out screen
    }

    // Asked by getch() before each key: the next key of the script once none is waiting.
    void next_key()
    {
        if (headless::keys_left()) return;  // the key closing the live data
        key_reads.push_back(headless::now_us());
        const auto& texts = headless::texts();
        if (!texts.empty() && texts.size() != texts_at_last_timeout &&
            (texts.back().text == "TIMEOUT ERROR !" ||
             texts.back().text == "Press any key to continue")) {
            on_timeout_screen();
            return;
        }
        for (;;) {
            if (!started || step >= current.steps.size()) {
                if (started && current.after) current.after(timeouts_in_visit);
                if (started) {
                    check_memory();
                    check_files();
                }
                if (finished) return;  // nothing more: the scenario would end here
                start_next_visit();
                continue;
            }
            const Step& s = current.steps[step];
            if (at == 0 && s.before) s.before();
            if (at < s.keys.size()) {
                headless::key(static_cast<uint8_t>(s.keys[at++]));
                if (at == s.keys.size() && s.live_ms) {
                    ++counts.live_visits;
                    headless::key('x', headless::now_us() / 1000 + s.live_ms);
                }
                if (at == s.keys.size()) {
                    ++step;
                    at = 0;
                }
                return;
            }
            ++step;
            at = 0;
        }
    }

    void start_next_visit()
    {
        unit->silent_after(-1);  // a pulled cable is back in before the next visit
        faults_on();
        started = true;
        if (plan.empty()) plan_round();
        // Made only now: a visit's keys depend on the state the ones before it left.
        current = plan.front()();
        plan.pop_front();
        step = at = 0;
        timeouts_in_visit = 0;
        log_at_visit = unit->log().size();
        if (current.name == "quit") finished = true;
    }

    // Every kind of visit once in a random order (live data twice), or Q once the exchanges are
    // enough.
    void plan_round()
    {
        if (requests_so_far() >= target_exchanges) {
            plan.push_back([] { return Visit{"quit", {Step{kEsc + kEsc + "q"}}, nullptr}; });
            return;
        }
        std::vector<std::function<Visit()>> kinds = {
            [this] { return live(); },        [this] { return vehicle(); },
            [this] { return regulation(0); }, [this] { return regulation(1); },
            [this] { return regulation(2); }, [this] { return regulation(3); },
            [this] { return save(); },        [this] { return load(); },
            [this] { return reset_unit(); },  [this] { return live(); },
        };
        std::shuffle(kinds.begin(), kinds.end(), rng);
        for (auto& k : kinds) plan.push_back(std::move(k));
    }

    // ---- the visits ----

    Visit live()
    {
        return Visit{
            "live data", {Step{"1", nullptr, static_cast<uint64_t>(pick(1500, 5000))}}, nullptr};
    }

    static std::string number(int n) { return std::to_string(n); }

    // Vehicle setup: the actuator's maximum opening (setting 7), kept at or above the minimum the
    // screen read from Par 205.
    Visit vehicle()
    {
        Visit v{"vehicle setup", {}, nullptr};
        v.steps.push_back(Step{"2"});
        if (chance(0.3))
            v.steps.push_back(Step{" ", nullptr, static_cast<uint64_t>(pick(300, 900))});
        int n = pick(0, 300);
        std::string keys;
        for (int i = 0; i < 7; i++) keys += kDown;
        v.steps.push_back(Step{keys + "\r" + number(n) + "\r" + kEsc + kEsc});
        v.after = [this, n](int timeouts) {
            Values now;
            for (int p = 0; p < 256; p++)
                if (model.par[205].test(p)) now.set(std::max(std::min(n, 240), p));
            ++counts.edits;
            model.write(true, 11, now, timeouts == 0);
        };
        return v;
    }

    struct Edit {
        int row;
        bool is_cfg;
        uint8_t address;
        int lo, hi;
    };
    // One plain numeric setting per row: the typed number clamped to its range.
    static const std::vector<Edit>& edits_of(int screen)
    {
        static const std::vector<Edit> idle = {{1, false, 174, 40, 120},
                                               {2, false, 175, 40, 120},
                                               {3, false, 206, 0, 255},
                                               {4, false, 207, 0, 255}};
        static const std::vector<Edit> cruising = {{1, false, 177, 20, 120},
                                                   {2, false, 178, 20, 120},
                                                   {3, false, 211, 0, 10},
                                                   {4, false, 208, 0, 255},
                                                   {5, false, 209, 0, 255}};
        static const std::vector<Edit> wot = {{1, false, 217, 0, 10}};
        static const std::vector<Edit> other = {{1, false, 185, 0, 255}};
        static const std::vector<Edit>* all[] = {&idle, &cruising, &wot, &other};
        return *all[screen];
    }

    // The software setup (password on the first visit), the screen reached from the menu's
    // remembered cursor, one or two edits, Esc twice. The last edit may lose the cable.
    Visit regulation(int screen)
    {
        static const char* names[] = {"idle setup", "cruising setup", "W.O.T. setup",
                                      "other configuration"};
        Visit v{names[screen], {}, nullptr};
        std::string keys = "5";
        if (!cippa_ok) keys += std::string(OVI27_DEFAULT_PASSWORD) + "\r";
        v.steps.push_back(Step{keys});
        // The menu opens on the cursor it was left at (`cont`), read when this step starts.
        v.steps.push_back(Step{"", nullptr});
        const int target = screen;
        v.steps.back().before = [this, target] {
            std::string nav;
            for (int i = 0; i < (target - cont + 5) % 5; i++) nav += kDown;
            nav += "\r";
            current.steps[step].keys = nav;
        };
        if (chance(0.2))
            v.steps.push_back(Step{" ", nullptr, static_cast<uint64_t>(pick(300, 900))});
        const auto& rows = edits_of(screen);
        int n_edits = pick(1, 2);
        bool cut = chance(0.25);
        std::vector<std::pair<Edit, int>> done;
        int row_now = 0;
        for (int i = 0; i < n_edits; i++) {
            Edit e = rows[pick(0, static_cast<int>(rows.size()) - 1)];
            int n = pick(0, 300);
            std::string move;
            for (; row_now < e.row; row_now++) move += kDown;
            for (; row_now > e.row; row_now--) move += std::string("\0H", 2);
            v.steps.push_back(Step{move + "\r" + number(n)});
            Step confirm{"\r"};
            if (cut && i == n_edits - 1) {
                bool ack_lost = chance(0.5);
                confirm.before = [this, ack_lost] {
                    pull_cable(ack_lost ? 1 : 0, ack_lost, sim::CMD_WRITE_PAR);
                };
                v.pulls_cable = true;
            }
            v.steps.push_back(confirm);
            done.push_back({e, n});
        }
        v.steps.push_back(Step{kEsc + kEsc});
        v.after = [this, done, cut](int timeouts) {
            if (cut && timeouts != 1)
                problem("the pulled cable showed " + std::to_string(timeouts) +
                        " time-out screens");
            for (size_t i = 0; i < done.size(); i++) {
                const Edit& e = done[i].first;
                int b = std::clamp(done[i].second, e.lo, e.hi);
                bool last = i + 1 == done.size();
                ++counts.edits;
                if (last && timeouts) ++counts.edits_cut;
                model.write(e.is_cfg, e.address, Model::only(static_cast<uint8_t>(b)),
                            !(last && timeouts));
            }
        };
        return v;
    }

    // File management, key 1: one of three names, "s" when it exists already. The cable may be
    // pulled during the 60 reads.
    Visit save()
    {
        static const char* names[] = {"alfa", "beta", "gamma"};
        std::string name = names[pick(0, 2)];
        std::string file = name + ".ovi";
        bool exists = files.count(file) > 0;
        Visit v{"save " + file, {}, nullptr};
        v.steps.push_back(Step{"31" + name});
        Step go{exists ? "\rs" : "\r"};
        bool cut = chance(0.25);
        if (cut) {
            int answered = pick(1, 58);
            go.before = [this, answered] { pull_cable(answered, false, sim::kAnyCommand); };
            v.pulls_cable = true;
        }
        v.steps.push_back(go);
        v.steps.push_back(Step{kEsc + kEsc});
        v.after = [this, file, cut](int timeouts) {
            ++counts.saves;
            if (cut && timeouts != 1)
                problem("the pulled cable showed " + std::to_string(timeouts) +
                        " time-out screens");
            if (timeouts) {
                ++counts.saves_cut;
                return;  // a new file must be absent, an old one unchanged
            }
            Bytes b;
            for (int a = kFirstParameter; a <= kLastParameter; a++) b.push_back(unit->par(a));
            files[file] = b;
        };
        return v;
    }

    // File management, key 2: the browser's first file loaded. The cable may be pulled during
    // the writes; the model then takes the writes acknowledged before the one given up.
    Visit load()
    {
        if (files.empty()) return save();
        std::string file = files.begin()->first;  // first in the browser's order: all lower case
        Bytes content = files.begin()->second;
        Visit v{"load " + file, {}, nullptr};
        v.steps.push_back(Step{"32"});
        Step go{"\r"};
        bool cut = chance(0.3);
        if (cut) {
            int answered = pick(1, 61);
            go.before = [this, answered] { pull_cable(answered, false, sim::kAnyCommand); };
            v.pulls_cable = true;
        }
        v.steps.push_back(go);
        v.steps.push_back(Step{kEsc + kEsc});
        v.after = [this, content, cut](int timeouts) {
            ++counts.loads;
            if (cut && timeouts != 1)
                problem("the pulled cable showed " + std::to_string(timeouts) +
                        " time-out screens");
            // Where the load stopped: the last request sent before the time-out screen.
            int given_up = -1;  // address of the write given up; 256: none reached; -1 all done
            if (timeouts) {
                ++counts.loads_cut;
                const auto& log = unit->log();
                given_up = 256;
                for (size_t i = log_at_visit; i < log.size(); i++) {
                    if (!log[i].from_tool || log[i].bytes.empty()) continue;
                    uint8_t c = log[i].bytes[0];
                    if (c == sim::CMD_WRITE_PAR && log[i].bytes.size() == 4)
                        given_up = log[i].bytes[1];
                    // The store is sent only once every write went through; programming mode
                    // off follows a load given up as well.
                    if (c == sim::CMD_STORE) given_up = -1;
                }
                if (given_up == -1) {
                    // Given up at the store or after it: every write went through.
                } else if (given_up == 256) {
                    return;  // programming mode never came on: nothing written
                }
            }
            for (int a = kFirstParameter; a <= kLastParameter; a++) {
                if (a == kLoadSkips) continue;
                Values v = Model::only(content[a - kFirstParameter]);
                if (given_up >= 0 && a == given_up) {
                    model.write(false, static_cast<uint8_t>(a), v, false);
                    break;
                }
                model.write(false, static_cast<uint8_t>(a), v, true);
            }
        };
        return v;
    }

    Visit reset_unit()
    {
        bool yes = chance(0.5);
        Visit v{yes ? "reset" : "reset refused", {Step{yes ? "4y" : "4n"}}, nullptr};
        if (yes)
            v.after = [this](int timeouts) {
                ++counts.resets;
                Model standard;
                standard.standard();
                for (int a = 0; a < 256; a++) {
                    model.cfg[a] = timeouts ? (model.cfg[a] | standard.cfg[a]) : standard.cfg[a];
                    model.par[a] = timeouts ? (model.par[a] | standard.par[a]) : standard.par[a];
                }
            };
        return v;
    }

    // ---- the checks ----

    // Every parameter file as the model says: present with the parameters it was saved with, or
    // absent; nothing else left in the directory but the job log, which ends on a whole line.
    void check_files()
    {
        std::vector<std::string> present;
        for (const auto& e : std::filesystem::directory_iterator(".")) {
            std::string name = e.path().filename().string();
            if (name == GIORNALE_FILE) {
                Bytes b = read_bytes(name);
                if (!b.empty() && b.back() != '\n') problem("the job log ends inside a line");
                continue;
            }
            present.push_back(name);
            auto it = files.find(name);
            if (it == files.end()) {
                problem("unexpected file " + name);
                continue;
            }
            Bytes b = read_bytes(name);
            if (b != it->second)
                problem(name + " holds " + std::to_string(b.size()) +
                        " bytes other than the unit's parameters when saved");
        }
        for (const auto& [name, bytes] : files)
            if (std::find(present.begin(), present.end(), name) == present.end())
                problem(name + " is missing");
    }

    void check_memory()
    {
        for (int a = 0; a < 256; a++) {
            if (!model.cfg[a].test(unit->cfg(a)))
                problem("Cfg " + std::to_string(a) + " is " + std::to_string(unit->cfg(a)) +
                        ", expected " + describe(model.cfg[a]));
            if (!engine_owned_par(a) && !model.par[a].test(unit->par(a)))
                problem("Par " + std::to_string(a) + " is " + std::to_string(unit->par(a)) +
                        ", expected " + describe(model.par[a]));
        }
    }

    // Requests, faults and retries from the unit's log; the longest time the program kept the
    // user waiting: between two moments it sent a request or asked for a key.
    void tally()
    {
        static const char* kinds[] = {"busy",         "bad checksum", "silence", "wrong first byte",
                                      "dropped byte", "extra byte",   "noise",   "unplugged"};
        std::string previous;
        bool previous_clean = true;
        std::vector<uint64_t> moments = key_reads;
        for (const auto& e : unit->log()) {
            for (const char* kind : kinds)
                if (e.note.find(kind) != std::string::npos) ++counts.faults[kind];
            if (!e.from_tool) {
                if (!e.note.empty()) previous_clean = false;  // a faulty reply
                continue;
            }
            ++counts.exchanges;
            std::string h = hex(e.bytes);
            if (!previous.empty() && h == previous && !previous_clean) ++counts.retries;
            previous = h;
            previous_clean = e.note.empty();  // silence and the pulled cable leave a note here
            moments.push_back(e.at_us);
        }
        std::sort(moments.begin(), moments.end());
        for (size_t i = 1; i < moments.size(); i++)
            counts.longest_gap_us = std::max(counts.longest_gap_us, moments[i] - moments[i - 1]);
    }

    void print_counts()
    {
        std::string faults;
        for (const auto& [k, n] : counts.faults) faults += " " + k + " " + std::to_string(n) + ",";
        printf(
            "soak seed %llu: %d exchanges; faults:%s retries %d; time-out screens %d; "
            "edits %d (%d cut), saves %d (%d cut), loads %d (%d cut), resets %d, live data %d; "
            "longest wait %.1f ms\n",
            static_cast<unsigned long long>(GetParam().seed), counts.exchanges, faults.c_str(),
            counts.retries, counts.timeout_screens, counts.edits, counts.edits_cut, counts.saves,
            counts.saves_cut, counts.loads, counts.loads_cut, counts.resets, counts.live_visits,
            counts.longest_gap_us / 1000.0);
        fflush(stdout);
    }
};

TEST_P(Soak, ProgramKeepsTheUnitAndFilesRightThroughFaults)
{
    headless::key_source([this] { next_key(); });
    faults_on();  // every exchange but the probe and the connection, from the start-up on
    int status = -1;
    try {
        status = ovi27_main();
    } catch (const headless::ScenarioEnd&) {
        problem("the program asked for a key after the last one");
    }
    tally();
    print_counts();
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(finished) << "the script did not reach Q";
    check_memory();
    check_files();
    for (const auto& p : problems) ADD_FAILURE() << p;
    EXPECT_GE(counts.exchanges, target_exchanges);
    EXPECT_LE(counts.longest_gap_us, kLongestGapUs);
    for (const char* k : {"busy", "bad checksum", "silence", "wrong first byte", "dropped byte",
                          "extra byte", "noise"})
        EXPECT_GT(counts.faults[k], 0) << k << " never injected";
    EXPECT_GT(counts.retries, 0);
    KeepScreenOnFailure("soak_");
}

INSTANTIATE_TEST_SUITE_P(Seeds, Soak,
                         ::testing::Values(Case{"seed_1", 1}, Case{"seed_27", 27},
                                           Case{"seed_4800", 4800}, Case{"seed_90210", 90210},
                                           Case{"seed_424242", 424242}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
