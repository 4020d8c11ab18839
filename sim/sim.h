// The simulated control unit: speaks the link protocol byte for byte, keeps its memory, runs an
// engine model for live data and injects faults on request.
//
// Transport-free: bytes come in with their arrival time, reply bytes go out with the time each
// should start on the wire; the transport (simulated UART, pseudo-terminal) carries them.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

// Command codes of the link protocol.
enum : uint8_t {
    CMD_CONNECT = 0x01,
    CMD_HW_VERSION = 0x02,
    CMD_READ_CFG = 0x04,
    CMD_WRITE_CFG = 0x05,
    CMD_READ_PAR = 0x07,
    CMD_WRITE_PAR = 0x08,
    CMD_DISCONNECT = 0x09,
    CMD_PROBE = 0x0A,
    CMD_LIVE_DATA = 0x0B,
    CMD_PROG_MODE = 0x0C,
    CMD_STORE = 0x0D,
    ACK = 0x82,
    BUSY = 0x7C,
};

// Time of one byte on the wire (10 bits) at a line speed, in microseconds, rounded up.
uint64_t byte_time_us(unsigned baud);

// How long before a reply byte's wire time to stop sleeping and wait for it awake, learnt from
// how late this machine's timed wake-ups come: a high quantile of their lateness (about the 90th
// percentile), followed quickly upwards and slowly downwards, and never beyond kMaxUs.
struct WakeAhead {
    static constexpr uint64_t kMaxUs = 250;
    uint64_t us = 50;
    void observed(uint64_t late_us);
};

struct Config {
    uint8_t customer_code = 39;     // answered to connect (01 01 -> code code)
    uint8_t hw_version = 3;         // answered to 02 02 -> 82 v cs
    unsigned baud = 4800;           // the unit's line speed: pacing of replies, framing gaps
    uint64_t turnaround_us = 2000;  // from the end of a request to the start of its reply
    uint64_t frame_gap_us = 0;      // a silence longer than this restarts framing;
                                    // 0 = 5 byte times at `baud`
    uint64_t seed = 1;              // seed of the random faults
    // Each reply byte up to this many microseconds late on the wire, as a busy machine or a USB
    // adapter delivers bytes: a lateness drawn for every byte from `seed` (apart from the faults'
    // draws, which it leaves as they were); the frame log keeps the reply's own start. 0: none.
    uint64_t reply_jitter_us = 0;
    std::string state_file;  // memory kept here by the store command; "" = none
    // Reply for a busy unit. Two bytes, so that the tool's two-byte waits see the busy byte
    // at once instead of timing out.
    std::vector<uint8_t> busy_reply = {BUSY, BUSY};
    // What connect answers under the WrongCustomerCode fault (an equal pair of this byte).
    uint8_t wrong_customer_code = 0xD8;
};

// A reply byte and the time (microseconds, the clock of the arrival times) at which it should
// start on the wire. The bytes of one reply are timed back to back at the unit's speed; a
// transport that is still busy sends a byte as soon as the line is free.
struct OutByte {
    uint8_t byte;
    uint64_t at_us;
};

// One line of the frame log.
struct LogEntry {
    uint64_t at_us;  // requests: arrival of the last byte; replies: start of the first
    bool from_tool;  // true: request (or bytes that made no request); false: reply
    std::vector<uint8_t> bytes;
    std::string note;  // "" for an ordinary frame; else what was wrong or injected
};

// Faults injected on request. Each applies to a whole exchange (one well-formed request):
enum class Fault {
    Busy,               // the busy reply instead of the answer; the request is not carried out
    BadChecksum,        // the last reply byte is wrong by one (82 82 becomes 82 83)
    Silence,            // no reply; the request is not carried out
    WrongFirstByte,     // the first reply byte replaced (neither 0x82 nor 0x7C)
    DropByte,           // the last reply byte is never sent
    ExtraByte,          // one more byte (0x55) after the reply
    WrongCustomerCode,  // connect answers an equal pair of Config::wrong_customer_code
    Noise,              // one to three random bytes (never 0x82 or 0x7C) on the line before
                        // the reply, as ignition noise puts them; the request is carried out
};
constexpr int kAnyCommand = -1;

// The live-data bytes (index 0 engine speed reference, 1 changeover reference, 2 oxygen sensor,
// 3 TPS, 4 spare, 5 actuator position, 6 actuator default).
using LiveBytes = std::array<uint8_t, 7>;

class Unit {
public:
    explicit Unit(const Config& config = Config());
    ~Unit();
    Unit(const Unit&) = delete;
    Unit& operator=(const Unit&) = delete;

    const Config& config() const;

    // --- transport side ---
    // A byte fully received from the tool at at_us (the times must not go backwards).
    void receive(uint8_t byte, uint64_t at_us);
    // Let time pass without a byte: a half-received frame older than the framing gap is
    // dropped and logged. Optional; the next receive() does the same.
    void tick(uint64_t now_us);
    // Reply bytes waiting to be sent, oldest first.
    bool has_output() const;
    OutByte peek_output() const;
    OutByte pop_output();
    std::vector<OutByte> take_output();  // all of them at once

    // --- memory ---
    uint8_t cfg(uint8_t address) const;
    uint8_t par(uint8_t address) const;
    void set_cfg(uint8_t address, uint8_t value);
    void set_par(uint8_t address, uint8_t value);
    void restore_standard();  // what writing 0 to configuration address 7 does
    static const std::array<uint8_t, 256>& standard_cfg();
    static const std::array<uint8_t, 256>& standard_par();

    // --- state seen by tests ---
    bool programming_mode() const;
    int store_count() const;               // store commands carried out
    int request_count(int command) const;  // well-formed requests of that command received
    int exchange_count() const;            // requests answered (including faulty answers)

    // --- live data ---
    // Live bytes the engine model gives at a moment (microseconds of the arrival clock).
    LiveBytes live_at(uint64_t at_us) const;
    // From now on live data answers exactly these bytes (parameters 52 and 53 keep their
    // values); unfreeze_live() gives the engine model back.
    void freeze_live(const LiveBytes& bytes);
    void unfreeze_live();
    // From the first live-data request on, live data answers these rows (the recorded data bytes),
    // each from its time_ms after that request until the next row's, starting again from the first
    // row period_ms after it; the lambda band (parameter 53) and TPS condition (parameter 52) read
    // follow the row too where it has them (>= 0). An empty list gives the engine model back.
    struct ReplayRow {
        uint32_t time_ms;
        LiveBytes bytes;
        int16_t lambda_band;    // -1: not recorded
        int16_t tps_condition;  // -1: not recorded
    };
    void replay(std::vector<ReplayRow> rows, uint32_t period_ms);

    // --- faults ---
    // The next `count` requests of `command` (or of any command) get the fault.
    void inject(Fault fault, int count = 1, int command = kAnyCommand);
    // Every request of `command` (or any) gets the fault with probability `rate` (0 to 1),
    // drawn from the seeded generator; 0 turns it off.
    void inject_rate(Fault fault, double rate, int command = kAnyCommand);
    // After `exchanges` more answered requests the unit falls silent (an unplugged cable): for
    // good, or for `requests` requests, after which it answers again (the cable plugged back);
    // a negative `exchanges` plugs it back in at once.
    void silent_after(int exchanges, int requests = -1);
    // The next request of `command` (or of any command, malformed ones included) is answered
    // with exactly these bytes and is not carried out. Several calls queue several replies.
    void script_reply(const std::vector<uint8_t>& bytes, int command = kAnyCommand);
    void clear_faults();  // injected, random, scripted and unplugged all off

    // --- frame log ---
    const std::vector<LogEntry>& log() const;
    void clear_log();
    // Log line format: "<seconds with 6 decimals> <'>' request | '<' reply> <hex bytes>[  ! note]"
    // e.g. "12.345678 > 07 BD C4" and "12.347761 < 82 05 87".
    static std::string format(const LogEntry& entry);
    std::string log_text() const;  // every line, each ending in '\n'
    // Also append every new line to this text file (flushed per line); "" stops. Returns false
    // when the file cannot be opened.
    bool set_log_file(const std::string& path);

    // --- state file ---
    // The memory as a text file: "cfg" then 256 bytes, "par" then 256 bytes, in hex.
    bool save_state(const std::string& path) const;
    bool load_state(const std::string& path);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace sim
