// The simulated control unit: request framing, the command set, the memory with its standard
// parameters and state file, fault injection and the frame log. The engine model is engine.cpp.
#include "sim/sim.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <fstream>
#include <random>
#include <sstream>

#include "sim/sim_internal.h"

namespace sim {

// Simulates the control unit byte for byte. receive() gathers request bytes into a frame whose
// length comes from its first byte, drops a partial frame after a silence longer than the gap, and
// passes each complete frame to handle_frame. handle_frame checks the checksum and counts the
// request, then answers in this order: silence while unplugged, the first matching scripted reply,
// or the reply from execute() changed by the faults that faults_for picks. send() times each reply
// byte from the request's end plus the turnaround, one byte time apart, and queues it for the
// transport; requests and replies all go to the frame log and, when set, a log file. Memory is two
// 256-byte blocks, started from the standard tables and loadable from and storable to a hex text
// state file.
uint64_t byte_time_us(unsigned baud)
{
    // Zero baud gives zero rather than dividing by zero; the default framing gap is then zero too.
    if (baud == 0) return 0;
    // Rounds 10 bits times a million microseconds divided by baud upwards: at 4800 baud,
    // 10,000,000 / 4800 = 2083.3, giving 2084 µs.
    return (10'000'000ull + baud - 1) / baud;
}

// Example: with us = 50, a wake-up 90 µs late adds (40 + 3) / 4 = 10, giving 60; one 18 µs late
// then takes (60 - 18) / 32 = 1, giving 59. The +3 makes any lateness above the margin raise it by
// at least one, while the truncating step down ignores differences under 32.
void WakeAhead::observed(uint64_t late_us)
{
    // A step of a quarter up for one of a thirty-second down settles where about one wake-up
    // in nine comes later than the margin.
    if (late_us > us)
        us += (late_us - us + 3) / 4;
    else
        us -= (us - late_us) / 32;
    us = std::min(us, kMaxUs);
}

namespace {

// Length of each request frame by its command byte; 0 for a byte that starts no request.
size_t frame_length(uint8_t command)
{
    // The length includes the trailing checksum byte, e.g. read parameter is 07, the address and
    // the sum.
    switch (command) {
    case CMD_CONNECT:
    case CMD_HW_VERSION:
    case CMD_DISCONNECT:
    case CMD_PROBE:
    case CMD_LIVE_DATA:
    case CMD_STORE: return 2;
    case CMD_READ_CFG:
    case CMD_READ_PAR:
    case CMD_PROG_MODE: return 3;
    case CMD_WRITE_CFG:
    case CMD_WRITE_PAR: return 4;
    default: return 0;
    }
}

// Sum of bytes[from, to) modulo 256, the protocol's checksum.
uint8_t sum(const std::vector<uint8_t>& bytes, size_t from, size_t to)
{
    unsigned s = 0;
    for (size_t i = from; i < to; ++i) s += bytes[i];
    return static_cast<uint8_t>(s);
}

const char* fault_name(Fault f)
{
    switch (f) {
    case Fault::Busy: return "busy";
    case Fault::BadChecksum: return "bad checksum";
    case Fault::Silence: return "silence";
    case Fault::WrongFirstByte: return "wrong first byte";
    case Fault::DropByte: return "dropped byte";
    case Fault::ExtraByte: return "extra byte";
    case Fault::WrongCustomerCode: return "wrong customer code";
    case Fault::Noise: return "noise";
    }
    return "?";
}

// Sizes the per-request fault flags; a fault kind added after Noise would fall outside them.
constexpr int kFaults = static_cast<int>(Fault::Noise) + 1;  // Noise is the last kind

// A fault for the next `count` requests matching `command`.
struct Counted {
    Fault fault;
    int count;
    int command;
};
// A fault drawn for each matching request with probability `rate`.
struct Rated {
    Fault fault;
    double rate;
    int command;
};
// A reply queued for the next request matching `command`.
struct Scripted {
    std::vector<uint8_t> bytes;
    int command;
};

bool matches(int wanted, uint8_t command) { return wanted == kAnyCommand || wanted == command; }

}  // namespace

struct Unit::Impl {
    Config config;
    std::array<uint8_t, 256> cfg{};
    std::array<uint8_t, 256> par{};
    bool programming = false;
    int stores = 0;
    // Indexed by command byte; counts every frame whose checksum was good, including those
    // unanswered while unplugged.
    std::array<int, 256> requests{};
    int exchanges = 0;

    bool frozen = false;
    LiveBytes frozen_bytes{};

    std::vector<ReplayRow> replay_rows;  // empty: the engine model
    uint64_t replay_period_us = 0;
    bool replay_started = false;  // set by the first live-data request
    uint64_t replay_start_us = 0;

    // The row being replayed at a moment; a live-data request starts the replay's clock.
    const ReplayRow& replay_row(uint64_t at, bool live_request)
    {
        if (!replay_started && live_request) {
            replay_started = true;
            replay_start_us = at;
        }
        if (!replay_started) return replay_rows.front();
        // The replay loops: replay() makes the period longer than the last row's time, so the last
        // row always has a slot. Example: rows at 0, 200 and 400 ms with a 600 ms period; 1450 ms
        // after the start t is 250 ms, upper_bound finds the 400 ms row and the one before it, 200
        // ms, is played.
        const uint64_t t = (at - replay_start_us) % replay_period_us;
        auto next = std::upper_bound(
            replay_rows.begin(), replay_rows.end(), t,
            [](uint64_t v, const ReplayRow& r) { return v < uint64_t{r.time_ms} * 1000u; });
        // A moment before the first row's time still gets the first row.
        return next == replay_rows.begin() ? replay_rows.front() : *(next - 1);
    }

    std::vector<Counted> counted;
    std::vector<Rated> rated;
    std::deque<Scripted> scripted;
    // Counts down in answered(); reaching zero sets unplugged.
    int unplug_in = -1;  // answered exchanges left before the cable is pulled; -1 never
    bool unplugged = false;
    // Counts down in handle_frame; when it reaches zero the unit answers again.
    int unplugged_for = -1;  // requests left unanswered before it is plugged back; -1 for good
    std::mt19937_64 rng;
    // A separate stream, so turning jitter on or off leaves the fault draws unchanged.
    std::mt19937_64 jitter_rng;  // the reply bytes' lateness, apart from the faults' draws

    // Request framing.
    std::vector<uint8_t> frame;
    // Set when a frame's first byte starts no request; every byte is then swallowed until a
    // silence longer than the gap.
    bool skipping = false;  // after a byte that starts no request: swallow until a gap
    bool have_last = false;
    uint64_t last_us = 0;
    uint64_t bt_us = 0;
    uint64_t gap_us = 0;

    std::deque<OutByte> out;

    std::vector<LogEntry> log;
    std::ofstream log_file;

    void append_log(LogEntry entry)
    {
        if (log_file.is_open()) {
            log_file << Unit::format(entry) << '\n';
            log_file.flush();
        }
        log.push_back(std::move(entry));
    }

    void flush_stale(uint64_t now)
    {
        // Expects now >= last_us; receive() requires times not to go backwards and tick() checks
        // it. A silence of exactly the gap still continues the frame.
        if (now - last_us <= gap_us) return;
        if (!frame.empty())
            append_log({last_us, true, frame,
                        skipping ? "unknown command: ignored" : "incomplete request: ignored"});
        frame.clear();
        skipping = false;
    }

    void write_cfg(uint8_t a, uint8_t v)
    {
        // Only value 0 at address 7 erases; any other value at 7 is stored like any byte.
        if (a == 7 && v == 0) {
            // Memory erase: back to the standard parameters.
            cfg = standard_cfg_table();
            par = standard_par_table();
            return;
        }
        cfg[a] = v;
        // The unit works from its parameter block: the opening limits and the W.O.T. TPS
        // threshold written as configuration bytes show up where the screens read them back.
        if (a == 11) par[204] = v;
        if (a == 12) par[205] = v;
        if (a == 8) par[193] = v;
    }

    void follow_engine(uint64_t at, bool live_request = false)
    {
        // While frozen, parameters 52 and 53 keep whatever they hold.
        if (frozen) return;
        if (!replay_rows.empty()) {
            const ReplayRow& r = replay_row(at, live_request);
            // A row field of -1 leaves that parameter's previous value.
            if (r.lambda_band >= 0) par[53] = static_cast<uint8_t>(r.lambda_band);
            if (r.tps_condition >= 0) par[52] = static_cast<uint8_t>(r.tps_condition);
            return;
        }
        EngineState e = engine_at(at, cfg, par);
        par[52] = e.tps_condition;
        par[53] = e.lambda_band;
    }

    // Carries out a well-formed request and gives the normal reply.
    std::vector<uint8_t> execute(const std::vector<uint8_t>& f, uint64_t at)
    {
        // Only called with a well-formed frame of the length frame_length gives, so f[1] and f[2]
        // exist where used; any byte is a valid address in the 256-byte blocks.
        uint8_t c = f[0];
        switch (c) {
        case CMD_CONNECT: return {config.customer_code, config.customer_code};
        case CMD_HW_VERSION:
            return {ACK, config.hw_version, static_cast<uint8_t>(ACK + config.hw_version)};
        case CMD_READ_CFG: {
            uint8_t b = cfg[f[1]];
            return {ACK, b, static_cast<uint8_t>(ACK + b)};
        }
        case CMD_READ_PAR: {
            // Parameters 52 and 53 are brought up to the moment first, so reading them shows the
            // current engine or replay state.
            follow_engine(at);
            uint8_t b = par[f[1]];
            return {ACK, b, static_cast<uint8_t>(ACK + b)};
        }
        case CMD_WRITE_CFG: write_cfg(f[1], f[2]); return {ACK, ACK};
        case CMD_WRITE_PAR: par[f[1]] = f[2]; return {ACK, ACK};
        case CMD_DISCONNECT: return {ACK, ACK};
        case CMD_PROBE: return {ACK};
        case CMD_LIVE_DATA: {
            // Passing true starts the replay clock on the first live-data request, so the
            // replay_row call below, at the same moment, returns the same row.
            follow_engine(at, true);
            // Frozen bytes win over a replay, and a replay wins over the engine model.
            LiveBytes b = frozen                ? frozen_bytes
                          : replay_rows.empty() ? engine_at(at, cfg, par).live
                                                : replay_row(at, true).bytes;
            std::vector<uint8_t> r{ACK};
            r.insert(r.end(), b.begin(), b.end());
            // The checksum covers ACK and the seven data bytes, making a nine-byte reply.
            r.push_back(sum(r, 0, r.size()));
            return r;
        }
        // Any nonzero second byte turns programming mode on.
        case CMD_PROG_MODE: programming = f[1] != 0; return {ACK, ACK};
        case CMD_STORE:
            ++stores;
            // The store is counted whether or not the state file could be written; the reply is
            // ACK ACK either way.
            if (!config.state_file.empty()) save_state_file(config.state_file, cfg, par);
            return {ACK, ACK};
        }
        // Only reached for a command frame_length accepts but the switch does not handle; every
        // command it accepts has a case above.
        return {};
    }

    void send(const std::vector<uint8_t>& reply, uint64_t at, const std::string& note)
    {
        // The log keeps this start without jitter; each byte is queued one byte time after the
        // previous one, plus its own lateness.
        uint64_t start = at + config.turnaround_us;
        for (size_t i = 0; i < reply.size(); ++i) {
            // mt19937_64's numbers are the same everywhere, a distribution's are not.
            const uint64_t late =
                config.reply_jitter_us ? jitter_rng() % (config.reply_jitter_us + 1) : 0;
            out.push_back({reply[i], start + i * bt_us + late});
        }
        append_log({start, false, reply, note});
    }

    // Which injected faults this request gets (counted ones are used up).
    std::array<bool, kFaults> faults_for(uint8_t c)
    {
        std::array<bool, kFaults> on{};
        for (Counted& k : counted) {
            if (k.count <= 0 || !matches(k.command, c)) continue;
            // A WrongCustomerCode entry is not used up by requests other than connect.
            if (k.fault == Fault::WrongCustomerCode && c != CMD_CONNECT) continue;
            // Several matching entries of the same fault still give it once, using up only the
            // first entry's count.
            if (on[static_cast<int>(k.fault)]) continue;
            on[static_cast<int>(k.fault)] = true;
            --k.count;
        }
        std::erase_if(counted, [](const Counted& k) { return k.count <= 0; });
        std::uniform_real_distribution<double> u(0.0, 1.0);
        for (const Rated& r : rated) {
            if (!matches(r.command, c)) continue;
            if (r.fault == Fault::WrongCustomerCode && c != CMD_CONNECT) continue;
            // Every matching rated entry takes one draw from rng, which moves the later Noise
            // draws along with it.
            if (u(rng) < r.rate) on[static_cast<int>(r.fault)] = true;
        }
        return on;
    }

    void answered()
    {
        ++exchanges;
        // The exchange that brings the count to zero is still answered; the requests after it are
        // not.
        if (unplug_in > 0 && --unplug_in == 0) unplugged = true;
    }

    void handle_frame(uint64_t at)
    {
        std::vector<uint8_t> f;
        f.swap(frame);
        uint8_t c = f[0];
        // A bad checksum is logged only: no request count, no reply, no exchange counted.
        if (sum(f, 0, f.size() - 1) != f.back()) {
            append_log({at, true, f, "bad checksum: ignored"});
            return;
        }
        ++requests[c];
        if (unplugged) {
            append_log({at, true, f, "unplugged: no reply"});
            if (unplugged_for > 0 && --unplugged_for == 0) {
                unplugged = false;
                unplugged_for = -1;
            }
            return;
        }
        // Scripted replies are checked before faults_for, so they use up no counted faults and get
        // no faults added.
        for (auto it = scripted.begin(); it != scripted.end(); ++it) {
            if (!matches(it->command, c)) continue;
            std::vector<uint8_t> reply = it->bytes;
            scripted.erase(it);
            append_log({at, true, f, ""});
            send(reply, at, "scripted");
            answered();
            return;
        }
        std::array<bool, kFaults> on = faults_for(c);
        auto has = [&](Fault x) { return on[static_cast<int>(x)]; };
        // Silence carries out nothing and counts no exchange, but the counted faults picked for
        // this request are used up.
        if (has(Fault::Silence)) {
            append_log({at, true, f, "silence (injected): no reply"});
            return;
        }
        append_log({at, true, f, ""});
        std::vector<uint8_t> reply;
        std::string note;
        auto add_note = [&](Fault x) {
            if (!note.empty()) note += ", ";
            note += fault_name(x);
            note += " (injected)";
        };
        if (has(Fault::Busy)) {
            reply = config.busy_reply;
            add_note(Fault::Busy);
        } else {
            reply = execute(f, at);
            // Connect is still carried out before its reply is replaced.
            if (has(Fault::WrongCustomerCode) && c == CMD_CONNECT) {
                reply = {config.wrong_customer_code, config.wrong_customer_code};
                add_note(Fault::WrongCustomerCode);
            }
        }
        if (has(Fault::WrongFirstByte) && !reply.empty()) {
            // 0x12 replaces the first byte, or 0x13 when it already was 0x12, so the byte always
            // changes.
            reply[0] = reply[0] == 0x12 ? 0x13 : 0x12;
            add_note(Fault::WrongFirstByte);
        }
        if (has(Fault::BadChecksum) && !reply.empty()) {
            reply.back() = static_cast<uint8_t>(reply.back() + 1);
            add_note(Fault::BadChecksum);
        }
        // Applied after BadChecksum: with both, the altered last byte is the one dropped.
        if (has(Fault::DropByte) && !reply.empty()) {
            reply.pop_back();
            add_note(Fault::DropByte);
        }
        if (has(Fault::ExtraByte)) {
            reply.push_back(0x55);
            add_note(Fault::ExtraByte);
        }
        if (has(Fault::Noise)) {
            std::uniform_int_distribution<int> n(1, 3), b(0, 255);
            std::vector<uint8_t> noise(static_cast<size_t>(n(rng)));
            // Each noise byte is drawn again until it is neither ACK nor BUSY.
            for (uint8_t& x : noise) do
                    x = static_cast<uint8_t>(b(rng));
                while (x == ACK || x == BUSY);
            reply.insert(reply.begin(), noise.begin(), noise.end());
            add_note(Fault::Noise);
        }
        // An empty scripted reply queues no bytes but is still logged and counted as answered.
        send(reply, at, note);
        answered();
    }
};

Unit::Unit(const Config& config) : d(std::make_unique<Impl>())
{
    d->config = config;
    d->cfg = standard_cfg_table();
    d->par = standard_par_table();
    d->rng.seed(config.seed);
    // Gives the jitter its own stream derived from the seed, apart from rng.
    d->jitter_rng.seed(config.seed ^ 0x6A177E2ull);
    d->bt_us = byte_time_us(config.baud);
    // The default gap is five byte times: 10,420 µs at 4800 baud.
    d->gap_us = config.frame_gap_us ? config.frame_gap_us : 5 * d->bt_us;
    // Loaded after the standard tables, so a missing or unreadable file leaves the standard
    // memory.
    if (!config.state_file.empty()) load_state(config.state_file);
}

Unit::~Unit() = default;

const Config& Unit::config() const { return d->config; }

void Unit::receive(uint8_t byte, uint64_t at_us)
{
    // The stale check comes before the byte is added, so the gap is measured from the previous
    // byte.
    if (d->have_last) d->flush_stale(at_us);
    d->have_last = true;
    d->last_us = at_us;
    d->frame.push_back(byte);
    if (d->skipping) {
        // A long run of noise is logged in pieces rather than held forever.
        if (d->frame.size() >= 64) {
            d->append_log({at_us, true, d->frame, "unknown command: ignored"});
            d->frame.clear();
        }
        return;
    }
    size_t n = frame_length(d->frame[0]);
    if (n == 0) {
        d->skipping = true;
        return;
    }
    if (d->frame.size() == n) d->handle_frame(at_us);
}

void Unit::tick(uint64_t now_us)
{
    if (d->have_last && now_us > d->last_us) d->flush_stale(now_us);
}

bool Unit::has_output() const { return !d->out.empty(); }
// Expects has_output() to be true; the deque must not be empty.
OutByte Unit::peek_output() const { return d->out.front(); }
OutByte Unit::pop_output()
{
    OutByte b = d->out.front();
    d->out.pop_front();
    return b;
}
std::vector<OutByte> Unit::take_output()
{
    std::vector<OutByte> all(d->out.begin(), d->out.end());
    d->out.clear();
    return all;
}

uint8_t Unit::cfg(uint8_t address) const { return d->cfg[address]; }
uint8_t Unit::par(uint8_t address) const { return d->par[address]; }
void Unit::set_cfg(uint8_t address, uint8_t value) { d->cfg[address] = value; }
void Unit::set_par(uint8_t address, uint8_t value) { d->par[address] = value; }
// The same as the erase command, but without a request or a log line.
void Unit::restore_standard()
{
    d->cfg = standard_cfg_table();
    d->par = standard_par_table();
}
const std::array<uint8_t, 256>& Unit::standard_cfg() { return standard_cfg_table(); }
const std::array<uint8_t, 256>& Unit::standard_par() { return standard_par_table(); }

bool Unit::programming_mode() const { return d->programming; }
int Unit::store_count() const { return d->stores; }
int Unit::request_count(int command) const
{
    // Out-of-range commands give 0 instead of indexing outside the array.
    return command >= 0 && command < 256 ? d->requests[command] : 0;
}
int Unit::exchange_count() const { return d->exchanges; }

LiveBytes Unit::live_at(uint64_t at_us) const
{
    // Ignores any replay: only frozen bytes or the engine model.
    return d->frozen ? d->frozen_bytes : engine_at(at_us, d->cfg, d->par).live;
}
void Unit::freeze_live(const LiveBytes& bytes)
{
    d->frozen = true;
    d->frozen_bytes = bytes;
}
void Unit::unfreeze_live() { d->frozen = false; }

void Unit::replay(std::vector<ReplayRow> rows, uint32_t period_ms)
{
    d->replay_rows = std::move(rows);
    // The period is at least 1 ms, and at least 1 µs beyond the last row's time: a last row at
    // 5000 ms with period 0 gives 5,000,001 µs.
    d->replay_period_us = std::max<uint64_t>(1, period_ms) * 1000u;
    if (!d->replay_rows.empty())
        d->replay_period_us = std::max<uint64_t>(
            d->replay_period_us, uint64_t{d->replay_rows.back().time_ms} * 1000u + 1);
    // The clock restarts at the next live-data request.
    d->replay_started = false;
}

void Unit::inject(Fault fault, int count, int command)
{
    // A count of zero or less adds nothing.
    if (count > 0) d->counted.push_back({fault, count, command});
}
void Unit::inject_rate(Fault fault, double rate, int command)
{
    // A new rate replaces the earlier one for the same fault and command; rates above 1 are
    // treated as 1.
    std::erase_if(d->rated,
                  [&](const Rated& r) { return r.fault == fault && r.command == command; });
    if (rate > 0) d->rated.push_back({fault, std::min(rate, 1.0), command});
}
void Unit::silent_after(int exchanges, int requests)
{
    // A plug-back count only applies when the unit is to fall silent; otherwise -1, silent for
    // good.
    d->unplugged_for = exchanges < 0 || requests <= 0 ? -1 : requests;
    if (exchanges < 0) {
        d->unplug_in = -1;
        d->unplugged = false;
    } else if (exchanges == 0) {
        d->unplug_in = -1;
        d->unplugged = true;
    } else {
        d->unplug_in = exchanges;
        d->unplugged = false;
    }
}
void Unit::script_reply(const std::vector<uint8_t>& bytes, int command)
{
    d->scripted.push_back({bytes, command});
}
// Frozen live data and a replay stay as they are.
void Unit::clear_faults()
{
    d->counted.clear();
    d->rated.clear();
    d->scripted.clear();
    d->unplug_in = -1;
    d->unplugged = false;
    d->unplugged_for = -1;
}

const std::vector<LogEntry>& Unit::log() const { return d->log; }
void Unit::clear_log() { d->log.clear(); }

// Seconds and microseconds from at_us: 12,345,678 µs gives "12.345678".
std::string Unit::format(const LogEntry& e)
{
    char head[48];
    std::snprintf(head, sizeof head, "%llu.%06llu %c",
                  static_cast<unsigned long long>(e.at_us / 1000000),
                  static_cast<unsigned long long>(e.at_us % 1000000), e.from_tool ? '>' : '<');
    std::string s = head;
    char hex[4];
    for (uint8_t b : e.bytes) {
        std::snprintf(hex, sizeof hex, " %02X", b);
        s += hex;
    }
    if (!e.note.empty()) s += "  ! " + e.note;
    return s;
}

std::string Unit::log_text() const
{
    std::string s;
    for (const LogEntry& e : d->log) s += format(e) + '\n';
    return s;
}

bool Unit::set_log_file(const std::string& path)
{
    // Any open file is closed first; a new path is opened for appending.
    if (d->log_file.is_open()) d->log_file.close();
    if (path.empty()) return true;
    d->log_file.open(path, std::ios::out | std::ios::app);
    return d->log_file.is_open();
}

bool Unit::save_state(const std::string& path) const
{
    return save_state_file(path, d->cfg, d->par);
}

bool Unit::load_state(const std::string& path)
{
    // Read into copies, so a file that fails part way leaves the memory unchanged.
    std::array<uint8_t, 256> c{}, p{};
    if (!load_state_file(path, c, p)) return false;
    d->cfg = c;
    d->par = p;
    return true;
}

// --- state file ---

bool save_state_file(const std::string& path, const std::array<uint8_t, 256>& cfg,
                     const std::array<uint8_t, 256>& par)
{
    // Written beside and renamed over, so that a crash never leaves half a file.
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::out | std::ios::trunc);
        if (!f) return false;
        auto block = [&](const char* name, const std::array<uint8_t, 256>& m) {
            f << name << '\n';
            char hex[4];
            for (int i = 0; i < 256; ++i) {
                std::snprintf(hex, sizeof hex, "%02X", m[i]);
                f << hex << ((i % 16 == 15) ? '\n' : ' ');
            }
        };
        block("cfg", cfg);
        block("par", par);
        // On a failed write the temporary file is left and the old state file is untouched.
        if (!f.flush()) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

bool load_state_file(const std::string& path, std::array<uint8_t, 256>& cfg,
                     std::array<uint8_t, 256>& par)
{
    std::ifstream f(path);
    if (!f) return false;
    // Words are split on whitespace; each byte must be exactly two hex digits, in either case.
    auto block = [&](const char* name, std::array<uint8_t, 256>& m) {
        std::string word;
        if (!(f >> word) || word != name) return false;
        for (int i = 0; i < 256; ++i) {
            if (!(f >> word) || word.size() != 2) return false;
            unsigned v = 0;
            for (char ch : word) {
                int x = (ch >= '0' && ch <= '9')   ? ch - '0'
                        : (ch >= 'A' && ch <= 'F') ? ch - 'A' + 10
                        : (ch >= 'a' && ch <= 'f') ? ch - 'a' + 10
                                                   : -1;
                if (x < 0) return false;
                v = v * 16 + static_cast<unsigned>(x);
            }
            m[i] = static_cast<uint8_t>(v);
        }
        return true;
    };
    // The cfg block must come first, then par; anything after them is not read.
    return block("cfg", cfg) && block("par", par);
}

}  // namespace sim
