// Simulated control unit, transport-free: every command's request and reply bytes, reply timing,
// faults on request, malformed requests, memory reset, state file, frame log and engine model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "sim/sim.h"

namespace {

using Bytes = std::vector<uint8_t>;
// One byte's time on the wire at 4800 baud, as the simulator computes it. Every expected timestamp
// in this file is built from it, so the tests follow any change in that computation.
const uint64_t kByte = sim::byte_time_us(4800);

// Keeps the low eight bits, so expected checksums wrap the way a one-byte sum does: for example,
// s8(0x82 + 255) is 0x181 cut to 0x81.
uint8_t s8(unsigned v) { return static_cast<uint8_t>(v); }

// Feeds whole requests to a unit at line speed and collects each reply.
struct Banco {
    sim::Unit unit;
    // The bench clock in microseconds. ask moves it forward, and tests add to it directly to make
    // a pause.
    uint64_t t = 1'000'000;

    explicit Banco(const sim::Config& c = sim::Config()) : unit(c) {}

    // The bytes back to back from t; returns the reply and moves t past it.
    Bytes ask(const Bytes& request, uint64_t* first_at = nullptr)
    {
        // The first byte comes one byte time after t, and each later byte one more. So the last
        // byte of an n-byte request lands at t + n·kByte, which the timing tests count on.
        for (uint8_t b : request) {
            t += kByte;
            unit.receive(b, t);
        }
        Bytes r;
        bool first = true;
        // take_output hands over everything queued so far. An injected fault can therefore show up
        // as more, fewer or no bytes in r.
        for (const sim::OutByte& o : unit.take_output()) {
            if (first && first_at) *first_at = o.at_us;
            first = false;
            r.push_back(o.byte);
        }
        // A 100 ms silence is far longer than the gap of five byte times. A request left
        // unfinished or unknown is closed and logged here, so the next ask frames afresh.
        t += 100'000;
        unit.tick(t);
        return r;
    }
};

// --- the command set ---

struct Comando {
    const char* nome;
    Bytes richiesta;
    Bytes risposta;
};

// The unit's standard configuration and parameter memories, indexed by address. Expected replies
// are built from them, so the table stays right if the defaults change.
const auto& C = sim::Unit::standard_cfg();
const auto& P = sim::Unit::standard_par();

std::vector<Comando> comandi()
{
    // The last request byte is the sum of the others mod 256: read_par_ff is 0x07 + 0xFF = 0x106,
    // giving 0x06. Reads answer 0x82, the value and the sum of those two. connect answers the
    // customer code twice, and writes and mode changes answer 0x82 twice.
    return {
        {"probe", {0x0A, 0x0A}, {0x82}},
        {"connect", {0x01, 0x01}, {39, 39}},
        {"hardware_version", {0x02, 0x02}, {0x82, 0x03, 0x85}},
        {"read_cfg_ignition", {0x04, 0x04, 0x08}, {0x82, C[4], s8(0x82 + C[4])}},
        {"read_cfg_max_opening", {0x04, 0x0B, 0x0F}, {0x82, C[11], s8(0x82 + C[11])}},
        {"read_par_bosch", {0x07, 0xBD, 0xC4}, {0x82, P[0xBD], s8(0x82 + P[0xBD])}},
        {"read_par_changeover", {0x07, 0xDB, 0xE2}, {0x82, P[0xDB], s8(0x82 + P[0xDB])}},
        {"read_par_ff", {0x07, 0xFF, 0x06}, {0x82, P[0xFF], s8(0x82 + P[0xFF])}},
        {"write_cfg", {0x05, 0x02, 0x03, 0x0A}, {0x82, 0x82}},
        {"write_cfg_reset", {0x05, 0x07, 0x00, 0x0C}, {0x82, 0x82}},
        {"write_par", {0x08, 0xC3, 0x1A, 0xE5}, {0x82, 0x82}},
        {"programming_on", {0x0C, 0x01, 0x0D}, {0x82, 0x82}},
        {"programming_off", {0x0C, 0x00, 0x0C}, {0x82, 0x82}},
        {"store", {0x0D, 0x0D}, {0x82, 0x82}},
        {"disconnect", {0x09, 0x09}, {0x82, 0x82}},
    };
}

class CommandSet : public ::testing::TestWithParam<Comando> {};

// Each exchange must leave exactly two log entries, the request from the tool and then the reply.
// It must count once by its first byte and once as an exchange.
TEST_P(CommandSet, RequestAndReplyBytes)
{
    Banco b;
    EXPECT_EQ(b.ask(GetParam().richiesta), GetParam().risposta);
    ASSERT_EQ(b.unit.log().size(), 2u);
    EXPECT_EQ(b.unit.log()[0].bytes, GetParam().richiesta);
    EXPECT_TRUE(b.unit.log()[0].from_tool);
    EXPECT_EQ(b.unit.log()[1].bytes, GetParam().risposta);
    EXPECT_FALSE(b.unit.log()[1].from_tool);
    EXPECT_EQ(b.unit.request_count(GetParam().richiesta[0]), 1);
    EXPECT_EQ(b.unit.exchange_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandSet, ::testing::ValuesIn(comandi()),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST(SimUnit, LiveDataFrameHasSevenBytesAndItsChecksum)
{
    Banco b;
    // With ask's 100 ms and the 400 ms added here, 50 frames span about 25 s. That is more than
    // one 20 s engine cycle of the model, so the checksum is checked on changing values.
    for (int i = 0; i < 50; ++i) {
        Bytes r = b.ask({0x0B, 0x0B});
        ASSERT_EQ(r.size(), 9u);
        EXPECT_EQ(r[0], 0x82);
        unsigned s = 0;
        for (int k = 0; k < 8; ++k) s += r[k];
        EXPECT_EQ(r[8], s8(s));
        b.t += 400'000;
    }
}

TEST(SimUnit, FrozenLiveDataIsExact)
{
    Banco b;
    // The two 100s are summed as 200 in the checksum below: 130 + 255 + 65 + 41 + 26 + 200 = 717,
    // which is 0xCD mod 256.
    b.unit.freeze_live({255, 65, 41, 26, 0, 100, 100});
    EXPECT_EQ(b.ask({0x0B, 0x0B}),
              (Bytes{0x82, 255, 65, 41, 26, 0, 100, 100, s8(0x82 + 255 + 65 + 41 + 26 + 200)}));
    b.unit.unfreeze_live();
    // 13 s falls in the 12–15 s window that the Engine test treats as peak revs. A value of 255
    // there would read as zero rpm in giri.
    b.t = 13'000'000;  // in the middle of a rev: the engine is back
    EXPECT_NE(b.ask({0x0B, 0x0B})[1], 255);
}

TEST(SimUnit, ConfiguredCustomerCodeAndVersion)
{
    sim::Config c;
    c.customer_code = 90;
    c.hw_version = 7;
    Banco b(c);
    EXPECT_EQ(b.ask({0x01, 0x01}), (Bytes{90, 90}));
    // The checksum follows the configured version: 0x82 + 7 = 0x89.
    EXPECT_EQ(b.ask({0x02, 0x02}), (Bytes{0x82, 7, 0x89}));
}

TEST(SimUnit, WritesAreReadBack)
{
    Banco b;
    b.ask({0x08, 0xC3, 0x1A, 0xE5});
    // The reply's checksum is 0x82 + 0x1A = 0x9C.
    EXPECT_EQ(b.ask({0x07, 0xC3, 0xCA}), (Bytes{0x82, 0x1A, 0x9C}));
    b.ask({0x05, 0x0E, 0x01, 0x14});
    EXPECT_EQ(b.unit.cfg(0x0E), 1);
    // Opening limits and the W.O.T. threshold written as configuration show in the parameters.
    b.ask({0x05, 0x0B, 0xB4, s8(0x05 + 0x0B + 0xB4)});
    b.ask({0x05, 0x0C, 0x19, s8(0x05 + 0x0C + 0x19)});
    b.ask({0x05, 0x08, 0xE6, s8(0x05 + 0x08 + 0xE6)});
    EXPECT_EQ(b.unit.par(204), 0xB4);
    EXPECT_EQ(b.unit.par(205), 0x19);
    EXPECT_EQ(b.unit.par(193), 0xE6);
}

TEST(SimUnit, ReplyTiming)
{
    Banco b;
    uint64_t first = 0;
    b.ask({0x07, 0xBD, 0xC4}, &first);
    // Request's last byte arrived at t0 + 3 byte times; the reply starts 2 ms later.
    EXPECT_EQ(first, 1'000'000 + 3 * kByte + 2000);
    // The request is fed by hand from 2 s. ask left t near 1.1 s, so the earlier pause is well
    // past the gap and this frames as a new request.
    b.unit.receive(0x04, 2'000'000);
    b.unit.receive(0x03, 2'000'000 + kByte);
    b.unit.receive(0x07, 2'000'000 + 2 * kByte);
    std::vector<sim::OutByte> out = b.unit.take_output();
    ASSERT_EQ(out.size(), 3u);
    // Reply bytes follow one another at one byte time each, starting at the turnaround after the
    // last request byte.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i].at_us, 2'000'000 + 2 * kByte + 2000 + i * kByte);
}

TEST(SimUnit, TurnaroundIsConfigurable)
{
    sim::Config c;
    c.turnaround_us = 10'000;
    Banco b(c);
    uint64_t first = 0;
    b.ask({0x09, 0x09}, &first);
    // Only the turnaround changes: a two-byte request ends at t0 + 2·kByte, and the reply starts
    // 10 ms later instead of 2 ms.
    EXPECT_EQ(first, 1'000'000 + 2 * kByte + 10'000);
}

// --jitter-us: every reply byte on its wire time or up to the jitter after it, a lateness drawn
// for each byte from the seed; the frame log keeps the reply's start, and the random faults draw
// as they did without it.
TEST(SimUnit, ReplyBytesLateByTheJitterFollowTheSeed)
{
    // Each round reads parameter 0xA2 (0x07 + 0xA2 = 0xA9) byte by byte so that end is known
    // exactly. It records each reply byte's lateness against its nominal slot. Then, after a pause
    // longer than the gap, it asks a store that the Busy rate may hit, giving a 'B' or '.'
    // pattern.
    auto lateness = [](uint64_t jitter, uint64_t seed) {
        sim::Config c;
        c.reply_jitter_us = jitter;
        c.seed = seed;
        Banco b(c);
        b.unit.inject_rate(sim::Fault::Busy, 0.5, sim::CMD_STORE);
        std::vector<uint64_t> late;
        std::string busy;
        for (int k = 0; k < 200; ++k) {
            const uint64_t end = b.t + 3 * kByte;
            for (uint8_t x : {0x07, 0xA2, 0xA9}) b.unit.receive(x, b.t += kByte);
            const std::vector<sim::OutByte> out = b.unit.take_output();
            EXPECT_EQ(out.size(), 3u);
            // The logged reply time is the undelayed start even with jitter on.
            EXPECT_EQ(b.unit.log().back().at_us, end + 2000);
            for (size_t i = 0; i < out.size(); ++i)
                late.push_back(out[i].at_us - (end + 2000 + i * kByte));
            b.t += 10 * kByte;
            busy += b.ask({0x0D, 0x0D})[0] == 0x7C ? 'B' : '.';
        }
        return std::make_pair(late, busy);
    };
    // With no jitter every lateness must be zero. The busy pattern from the same seed is kept, to
    // be compared with the jittered run.
    const auto [none, faults] = lateness(0, 7);
    EXPECT_EQ(std::set<uint64_t>(none.begin(), none.end()), std::set<uint64_t>{0});
    const auto [late, faults_with] = lateness(100, 7);
    // Equal patterns show that the jitter's draws leave the fault draws unchanged.
    EXPECT_EQ(faults_with, faults);
    EXPECT_EQ(late, lateness(100, 7).first);
    EXPECT_NE(late, lateness(100, 8).first);
    EXPECT_LE(*std::max_element(late.begin(), late.end()), 100u);
    // Spread over the whole range, not a few values.
    EXPECT_GT(std::set<uint64_t>(late.begin(), late.end()).size(), 60u);
    EXPECT_LT(*std::min_element(late.begin(), late.end()), 10u);
    EXPECT_GT(*std::max_element(late.begin(), late.end()), 90u);
}

// --exact-times: how far ahead of a reply byte the tool stops sleeping. Up a quarter of the way
// to a later wake-up at once, down a thirty-second of the way to an earlier one, never past the
// cap; so that in a steady mix most wake-ups come before the byte's time.
TEST(SimWakeAhead, FollowsTheLateWakeUpsQuicklyAndTheEarlyOnesSlowly)
{
    // The cases follow one rule. A later wake-up adds a quarter of the difference: 50 + (450 −
    // 50)/4 = 150. An earlier one takes away a thirty-second: 150 − 150/32 = 146 in whole
    // microseconds. The result never goes past kMaxUs.
    struct Case {
        uint64_t from, late, to;
    } const cases[] = {
        {50, 450, 150},   // later than the margin: a quarter of the difference at once
        {150, 0, 146},    // on time: a thirty-second of it
        {150, 150, 150},  // just the margin: no change
        {400, 10'000'000, sim::WakeAhead::kMaxUs},  // a stall of the machine: capped
        {0, 0, 0},
    };
    for (const Case& c : cases) {
        sim::WakeAhead a;
        a.us = c.from;
        a.observed(c.late);
        EXPECT_EQ(a.us, c.to) << c.from << " then " << c.late;
    }

    // Nine wake-ups in ten 40 us late, one 240 us: the margin settles between them, above the
    // common lateness, so that only the rare late ones miss.
    sim::WakeAhead a;
    // The first 1000 observations let the margin settle; only the second 1000 are checked. A miss
    // means a lateness above the margin, and exactly the one-in-ten 240 us wake-ups must miss: 100
    // of 1000.
    int missed = 0, seen = 0;
    for (int k = 0; k < 2000; ++k) {
        const uint64_t late = k % 10 == 9 ? 240 : 40;
        if (k >= 1000) {
            ++seen;
            if (late > a.us) ++missed;
            EXPECT_GT(a.us, 40u);
            EXPECT_LT(a.us, 240u);
        }
        // Observed after the check, so each comparison uses the margin from the wake-ups before
        // it.
        a.observed(late);
    }
    EXPECT_EQ(missed * 10, seen);
}

TEST(SimUnit, ProgrammingModeAndStoresAreTracked)
{
    Banco b;
    EXPECT_FALSE(b.unit.programming_mode());
    // Programming mode is turned on by 0x0C with argument 1 and off with 0. The store between them
    // is counted once, and the write made in the mode is kept.
    b.ask({0x0C, 0x01, 0x0D});
    EXPECT_TRUE(b.unit.programming_mode());
    b.ask({0x08, 0xA2, 0x05, 0xAF});
    b.ask({0x0D, 0x0D});
    b.ask({0x0C, 0x00, 0x0C});
    EXPECT_FALSE(b.unit.programming_mode());
    EXPECT_EQ(b.unit.store_count(), 1);
    EXPECT_EQ(b.unit.par(0xA2), 5);
    // Writes outside programming mode are accepted as well.
    b.ask({0x08, 0xA3, 0x06, 0xB1});
    EXPECT_EQ(b.unit.par(0xA3), 6);
}

TEST(SimUnit, WritingZeroToConfiguration7RestoresTheStandardParameters)
{
    Banco b;
    b.ask({0x08, 0xC3, 0x1A, 0xE5});
    // Configuration 4 changes too, so the loop below shows configuration restored along with the
    // parameters.
    b.ask({0x05, 0x04, 0x03, 0x0C});
    b.ask({0x05, 0x07, 0x01, 0x0D});  // any other value is just stored
    EXPECT_EQ(b.unit.par(0xC3), 0x1A);
    EXPECT_EQ(b.unit.cfg(7), 1);
    EXPECT_EQ(b.ask({0x05, 0x07, 0x00, 0x0C}), (Bytes{0x82, 0x82}));
    // Both memories are compared at all 256 addresses after the reset. Parameters 52 and 53 are
    // left out because the engine model rewrites them; the band read in
    // BandAndConditionBytesFollowTheSignals comes from 53.
    for (int a = 0; a < 256; ++a) {
        if (a == 52 || a == 53) continue;  // these follow the engine
        EXPECT_EQ(b.unit.par(uint8_t(a)), P[a]) << a;
        EXPECT_EQ(b.unit.cfg(uint8_t(a)), C[a]) << a;
    }
}

TEST(SimUnit, StandardParametersAreWithinTheScreensRanges)
{
    // Step times, enriching steps, limits and offsets as the setup screens bring them.
    EXPECT_GE(P[174], 40);
    EXPECT_LE(P[174], 120);
    EXPECT_GE(P[175], 40);
    EXPECT_LE(P[175], 120);
    EXPECT_GE(P[177], 20);
    EXPECT_LE(P[177], 120);
    EXPECT_GE(P[178], 20);
    EXPECT_LE(P[178], 120);
    EXPECT_LE(P[211], 10);
    EXPECT_LE(P[217], 10);
    EXPECT_GE(P[195], 26);
    EXPECT_GE(P[196], 26);
    EXPECT_GE(P[198], 26);
    EXPECT_LE(P[190], 25);
    EXPECT_LE(P[189], 128);
    EXPECT_GE(P[202], 20);
    EXPECT_LE(P[202], 240);
    EXPECT_GE(C[11], C[12]);
    EXPECT_LE(C[11], 240);
    EXPECT_GE(C[12], 20);
    // The mirrored pairs must already agree in the defaults, as writing them keeps them agreeing
    // in WritesAreReadBack.
    EXPECT_EQ(P[204], C[11]);
    EXPECT_EQ(P[205], C[12]);
    EXPECT_EQ(P[193], C[8]);
    EXPECT_LE(P[184], 255);
    // Parameter 182 is either 127 or has its low seven bits at most 100.
    EXPECT_TRUE(P[182] == 127 || (P[182] & 0x7F) <= 100);
    EXPECT_LE(C[4], 5);
    EXPECT_LE(C[3], 5);
    EXPECT_LE(C[2], 5);
    EXPECT_LE(C[1], 2);
}

// --- faults ---

struct CasoGuasto {
    const char* nome;
    sim::Fault guasto;
    Bytes richiesta;
    Bytes risposta;
    // Compared only for write requests, where parameter 0xC3 shows whether the write of 0x1A took
    // effect.
    bool eseguita;  // the request was carried out
};

std::vector<CasoGuasto> guasti()
{
    // The standard value at 0xBD, from which every expected read reply below is built.
    const uint8_t v = P[0xBD];
    const Bytes read{0x07, 0xBD, 0xC4};
    // The faulted replies differ from normal in one place each. Busy answers 0x7C twice. A bad
    // checksum is one too high (0x83 + v), or 0x83 for a write. A wrong first byte keeps the
    // checksum of 0x82 + v. A dropped byte loses the checksum, an extra byte appends 0x55, and a
    // wrong code changes only connect's reply.
    return {
        {"busy", sim::Fault::Busy, {0x08, 0xC3, 0x1A, 0xE5}, {0x7C, 0x7C}, false},
        {"bad_checksum_read", sim::Fault::BadChecksum, read, {0x82, v, s8(0x83 + v)}, true},
        {"bad_checksum_write",
         sim::Fault::BadChecksum,
         {0x08, 0xC3, 0x1A, 0xE5},
         {0x82, 0x83},
         true},
        {"silence", sim::Fault::Silence, {0x08, 0xC3, 0x1A, 0xE5}, {}, false},
        {"wrong_first_byte", sim::Fault::WrongFirstByte, read, {0x12, v, s8(0x82 + v)}, true},
        {"dropped_byte", sim::Fault::DropByte, read, {0x82, v}, true},
        {"extra_byte", sim::Fault::ExtraByte, read, {0x82, v, s8(0x82 + v), 0x55}, true},
        {"wrong_code", sim::Fault::WrongCustomerCode, {0x01, 0x01}, {0xD8, 0xD8}, true},
        {"wrong_code_only_on_connect",
         sim::Fault::WrongCustomerCode,
         read,
         {0x82, v, s8(0x82 + v)},
         true},
    };
}

class FaultOnRequest : public ::testing::TestWithParam<CasoGuasto> {};

TEST_P(FaultOnRequest, OnceThenNormal)
{
    const CasoGuasto c = GetParam();
    Banco pulito;
    // A separate clean unit gives the normal reply, so the faulted unit is compared with the same
    // exchange without the fault.
    const Bytes normale = pulito.ask(c.richiesta);
    Banco b;
    b.unit.inject(c.guasto);
    EXPECT_EQ(b.ask(c.richiesta), c.risposta);
    if (c.richiesta[0] == 0x08) {
        EXPECT_EQ(b.unit.par(0xC3) == 0x1A, c.eseguita);
    }
    // A fault given without a count lasts for one request; the next identical request gets the
    // normal reply.
    EXPECT_EQ(b.ask(c.richiesta), normale);
    // The log names what was injected.
    bool annotato = false;
    for (const sim::LogEntry& e : b.unit.log())
        annotato |= e.note.find("injected") != std::string::npos;
    // A note is expected just when the reply changed. A fault that does not touch the command
    // asked, as in the last case, leaves no mark.
    EXPECT_EQ(annotato, c.risposta != normale);
}

INSTANTIATE_TEST_SUITE_P(Table, FaultOnRequest, ::testing::ValuesIn(guasti()),
                         [](const auto& info) { return std::string(info.param.nome); });

// Noise: random bytes, neither acknowledgement nor busy, come before the normal reply; the
// request is carried out.
TEST(SimFaults, NoiseBeforeTheReply)
{
    const Bytes write{0x08, 0xC3, 0x1A, 0xE5};
    // Noise is random, so six seeds are tried. Each must give one to three noise bytes, then the
    // normal 0x82 0x82, and carry out the write.
    for (uint64_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        sim::Config cfg;
        cfg.seed = seed;
        Banco b(cfg);
        b.unit.inject(sim::Fault::Noise);
        Bytes r = b.ask(write);
        ASSERT_GE(r.size(), 3u) << seed;
        ASSERT_LE(r.size(), 5u) << seed;
        EXPECT_EQ(Bytes(r.end() - 2, r.end()), (Bytes{0x82, 0x82})) << seed;
        for (size_t i = 0; i + 2 < r.size(); i++) {
            EXPECT_NE(r[i], 0x82) << seed;
            EXPECT_NE(r[i], 0x7C) << seed;
        }
        EXPECT_EQ(b.unit.par(0xC3), 0x1A) << seed;
        EXPECT_EQ(b.ask(write), (Bytes{0x82, 0x82})) << seed;
    }
}

TEST(SimFaults, CountedFaultForOneCommandOnly)
{
    Banco b;
    // The count of 4 applies only to hardware version requests. The disconnect before them is
    // answered normally and uses none of the count; the fifth request gets the normal reply.
    b.unit.inject(sim::Fault::Busy, 4, sim::CMD_HW_VERSION);
    EXPECT_EQ(b.ask({0x09, 0x09}), (Bytes{0x82, 0x82}));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b.ask({0x02, 0x02}), (Bytes{0x7C, 0x7C})) << i;
    EXPECT_EQ(b.ask({0x02, 0x02}), (Bytes{0x82, 0x03, 0x85}));
}

TEST(SimFaults, FaultsCombine)
{
    Banco b;
    b.unit.inject(sim::Fault::Busy);
    b.unit.inject(sim::Fault::ExtraByte);
    // The busy reply is given with the extra 0x55 after it, so several pending faults apply to the
    // same request.
    EXPECT_EQ(b.ask({0x09, 0x09}), (Bytes{0x7C, 0x7C, 0x55}));
}

TEST(SimFaults, SilentAfterNExchanges)
{
    Banco b;
    // The first two exchanges are answered and every one after gets no reply. Requests are still
    // counted: six live-data requests, one answered and five not. -1 restores replies.
    b.unit.silent_after(2);
    EXPECT_EQ(b.ask({0x09, 0x09}).size(), 2u);
    EXPECT_EQ(b.ask({0x0B, 0x0B}).size(), 9u);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(b.ask({0x0B, 0x0B}).empty());
    EXPECT_EQ(b.unit.request_count(sim::CMD_LIVE_DATA), 6);
    EXPECT_EQ(b.unit.log().back().note, "unplugged: no reply");
    b.unit.silent_after(-1);
    EXPECT_EQ(b.ask({0x0B, 0x0B}).size(), 9u);
}

TEST(SimFaults, ScriptedRepliesInOrder)
{
    Banco b;
    // Scripted replies are used one per request in order, whatever the command. The first replaces
    // the write's reply and the write is not carried out. Once the script is used up, replies are
    // normal again.
    const std::vector<Bytes> script{
        {0x82, 0x05, 0x88}, {0x12, 0x34}, {0x7C}, {0x82, 0x82}, {39, 40}};
    for (const Bytes& r : script) b.unit.script_reply(r);
    b.ask({0x08, 0xC3, 0x1A, 0xE5});  // answered "82 05 88" and not carried out
    EXPECT_EQ(b.unit.par(0xC3), P[0xC3]);
    for (size_t i = 1; i < script.size(); ++i) EXPECT_EQ(b.ask({0x07, 0xBD, 0xC4}), script[i]);
    EXPECT_EQ(b.ask({0x07, 0xBD, 0xC4}), (Bytes{0x82, P[0xBD], s8(0x82 + P[0xBD])}));
}

TEST(SimFaults, ScriptedReplyForOneCommand)
{
    Banco b;
    // Bound to connect, the scripted reply waits past the probe. It is used by the next connect
    // only.
    b.unit.script_reply({39, 40}, sim::CMD_CONNECT);
    EXPECT_EQ(b.ask({0x0A, 0x0A}), (Bytes{0x82}));
    EXPECT_EQ(b.ask({0x01, 0x01}), (Bytes{39, 40}));
    EXPECT_EQ(b.ask({0x01, 0x01}), (Bytes{39, 39}));
}

TEST(SimFaults, RandomFaultsFollowTheSeed)
{
    auto pattern = [](uint64_t seed) {
        sim::Config c;
        c.seed = seed;
        Banco b(c);
        b.unit.inject_rate(sim::Fault::Busy, 0.5);
        std::string s;
        // 400 exchanges at rate 0.5 should give about 200 busy replies. The 140–260 bounds allow
        // for the draw, and the string shows the exact sequence to compare seeds.
        for (int i = 0; i < 400; ++i) s += b.ask({0x09, 0x09})[0] == 0x7C ? 'B' : '.';
        return s;
    };
    const std::string a = pattern(7);
    EXPECT_EQ(a, pattern(7));
    EXPECT_NE(a, pattern(8));
    const auto busy = std::count(a.begin(), a.end(), 'B');
    EXPECT_GT(busy, 140);
    EXPECT_LT(busy, 260);
}

TEST(SimFaults, RateOneAlwaysAndZeroTurnsItOff)
{
    Banco b;
    // A rate bound to live data silences every live-data request and leaves disconnect answered.
    // Rate 0 turns it off.
    b.unit.inject_rate(sim::Fault::Silence, 1.0, sim::CMD_LIVE_DATA);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(b.ask({0x0B, 0x0B}).empty());
    EXPECT_EQ(b.ask({0x09, 0x09}).size(), 2u);
    b.unit.inject_rate(sim::Fault::Silence, 0.0, sim::CMD_LIVE_DATA);
    EXPECT_EQ(b.ask({0x0B, 0x0B}).size(), 9u);
}

TEST(SimFaults, ClearFaults)
{
    Banco b;
    b.unit.inject(sim::Fault::Busy, 10);
    b.unit.inject_rate(sim::Fault::Silence, 1.0);
    b.unit.script_reply({0x12});
    // silent_after(0) would silence everything. After clear_faults, the counted, rate, scripted
    // and silence settings are all gone.
    b.unit.silent_after(0);
    b.unit.clear_faults();
    EXPECT_EQ(b.ask({0x09, 0x09}), (Bytes{0x82, 0x82}));
}

// --- malformed requests ---

TEST(SimFraming, BadChecksumGetsNoReplyAndIsLogged)
{
    Banco b;
    // The checksum is off by one (0xC5 for 0xC4). The request gets one log entry and no reply, and
    // is not counted as a parameter read.
    EXPECT_TRUE(b.ask({0x07, 0xBD, 0xC5}).empty());
    ASSERT_EQ(b.unit.log().size(), 1u);
    EXPECT_EQ(b.unit.log()[0].note, "bad checksum: ignored");
    EXPECT_EQ(b.unit.request_count(sim::CMD_READ_PAR), 0);
    // Framing goes on at once with the next byte.
    EXPECT_EQ(b.ask({0x09, 0x09}), (Bytes{0x82, 0x82}));
}

TEST(SimFraming, UnknownCommandIsSwallowedUntilAGap)
{
    Banco b;
    // 0x55 starts no request: it and the bytes right behind it are one ignored run.
    EXPECT_TRUE(b.ask({0x55, 0x09, 0x09}).empty());
    ASSERT_EQ(b.unit.log().size(), 1u);
    EXPECT_EQ(b.unit.log()[0].bytes, (Bytes{0x55, 0x09, 0x09}));
    EXPECT_EQ(b.unit.log()[0].note, "unknown command: ignored");
    EXPECT_EQ(b.ask({0x09, 0x09}), (Bytes{0x82, 0x82}));
}

TEST(SimFraming, GapRestartsFraming)
{
    Banco b;
    // The 100 ms in ask closes the unfinished frame. Its entry is the first in the log, before the
    // complete read that follows.
    EXPECT_TRUE(b.ask({0x07, 0xBD}).empty());  // the checksum never comes
    EXPECT_EQ(b.ask({0x07, 0xBD, 0xC4}), (Bytes{0x82, P[0xBD], s8(0x82 + P[0xBD])}));
    ASSERT_GE(b.unit.log().size(), 1u);
    EXPECT_EQ(b.unit.log()[0].bytes, (Bytes{0x07, 0xBD}));
    EXPECT_EQ(b.unit.log()[0].note, "incomplete request: ignored");
}

TEST(SimFraming, ShortPauseDoesNotBreakAFrame)
{
    sim::Unit u;
    const uint64_t t = 1'000'000;
    u.receive(0x07, t);
    // Three byte times apart is under the gap of five, so the three bytes stay one frame and get
    // the three-byte read reply.
    u.receive(0xBD, t + 3 * kByte);  // within the gap of 5 byte times
    u.receive(0xC4, t + 6 * kByte);
    EXPECT_EQ(u.take_output().size(), 3u);
}

// --- log ---

TEST(SimLog, FormatAndFile)
{
    sim::LogEntry req{12'345'678, true, {0x07, 0xBD, 0xC4}, ""};
    sim::LogEntry rep{12'347'761, false, {0x82, 0x05, 0x87}, "scripted"};
    // The time in microseconds is shown as seconds with six decimals: 12,345,678 becomes
    // 12.345678. > marks the tool, < the unit, and a note follows after two spaces and "! ".
    EXPECT_EQ(sim::Unit::format(req), "12.345678 > 07 BD C4");
    EXPECT_EQ(sim::Unit::format(rep), "12.347761 < 82 05 87  ! scripted");

    const std::string path = std::string(OVI27_TEST_OUTPUT_DIR) + "/sim_log_test.txt";
    // Removing the file first means the comparison sees only this run's lines.
    std::remove(path.c_str());
    Banco b;
    ASSERT_TRUE(b.unit.set_log_file(path));
    b.ask({0x0A, 0x0A});
    b.ask({0x07, 0xBD, 0xC5});
    // An empty path ends file logging. The file must then hold exactly the in-memory log text.
    b.unit.set_log_file("");
    std::ifstream f(path);
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_EQ(text.str(), b.unit.log_text());
    EXPECT_NE(text.str().find("> 0A 0A\n"), std::string::npos);
    EXPECT_NE(text.str().find("< 82\n"), std::string::npos);
    EXPECT_NE(text.str().find("> 07 BD C5  ! bad checksum: ignored\n"), std::string::npos);
}

// --- state file ---

TEST(SimState, StoreKeepsTheMemoryInTheStateFile)
{
    const std::string path = std::string(OVI27_TEST_OUTPUT_DIR) + "/sim_state_test.txt";
    std::remove(path.c_str());
    sim::Config c;
    c.state_file = path;
    {
        Banco b(c);
        b.ask({0x08, 0xC3, 0x1A, 0xE5});
        b.ask({0x05, 0x0E, 0x01, 0x14});
        // Writes alone leave no file; the store command creates it.
        EXPECT_FALSE(std::filesystem::exists(path));  // only the store writes it
        b.ask({0x0D, 0x0D});
        EXPECT_TRUE(std::filesystem::exists(path));
        // Written after the store, this change must be missing when the unit is built again from
        // the same file.
        b.ask({0x08, 0xC4, 0x22, s8(0x08 + 0xC4 + 0x22)});  // not stored
    }
    Banco again(c);
    EXPECT_EQ(again.unit.par(0xC3), 0x1A);
    EXPECT_EQ(again.unit.cfg(0x0E), 1);
    EXPECT_EQ(again.unit.par(0xC4), P[0xC4]);
}

TEST(SimState, DamagedStateFileIsNotLoaded)
{
    const std::string path = std::string(OVI27_TEST_OUTPUT_DIR) + "/sim_state_bad.txt";
    {
        std::ofstream f(path);
        // "zz" is no hex byte, so the whole file is refused.
        f << "cfg\n00 01 zz\n";
    }
    sim::Unit u;
    u.set_par(0xC3, 0x77);
    // A failed load leaves the memory as it was, here the 0x77 set just before.
    EXPECT_FALSE(u.load_state(path));
    EXPECT_EQ(u.par(0xC3), 0x77);
    sim::Config c;
    c.state_file = path;
    sim::Unit fresh(c);
    // A unit built on the damaged file starts from the standard memory.
    EXPECT_EQ(fresh.par(0xC3), P[0xC3]);
}

// --- engine model ---

unsigned giri(uint8_t d, uint8_t n_cil)
{
    if (d == 255) return 0;
    if (d < 4) d = 4;
    unsigned k = n_cil == 1 ? 24000 : n_cil == 2 ? 20000 : n_cil == 3 ? 15000 : 30000;
    unsigned c = k / d;
    return 100 * ((39 * c + 499) / 1000);
}

class Engine : public ::testing::TestWithParam<uint8_t> {};

TEST_P(Engine, IdleAndRevsInTheDisplayedScale)
{
    sim::Unit u;
    u.set_cfg(4, GetParam());
    unsigned idle_lo = 99999, idle_hi = 0, peak_lo = 99999, peak_hi = 0;
    // Five 20 s cycles are sampled every 100 ms. The first 10 s of each cycle form the idle window
    // and 12–15 s the peak window; samples between are not checked.
    for (uint64_t cycle = 0; cycle < 5; ++cycle)
        for (uint64_t ms = 0; ms < 20'000; ms += 100) {
            const uint64_t t = cycle * 20'000'000 + ms * 1000;
            const unsigned rpm = giri(u.live_at(t)[0], GetParam());
            if (ms < 10'000) {
                idle_lo = std::min(idle_lo, rpm);
                idle_hi = std::max(idle_hi, rpm);
            } else if (ms >= 12'000 && ms < 15'000) {
                peak_lo = std::min(peak_lo, rpm);
                peak_hi = std::max(peak_hi, rpm);
            }
        }
    // Idle 800-900 and revs 3000-4000, within the scale's coarse steps.
    EXPECT_GE(idle_lo, 700u);
    EXPECT_LE(idle_hi, 1000u);
    EXPECT_GE(peak_lo, 2800u);
    EXPECT_LE(peak_hi, 4300u);
}

// The configuration 4 values tried as the ignition type passed to giri.
INSTANTIATE_TEST_SUITE_P(IgnitionTypes, Engine, ::testing::Values(0, 1, 2, 3, 4, 5),
                         [](const auto& info) { return "ignition_" + std::to_string(info.param); });

TEST(SimEngine, BandAndConditionBytesFollowTheSignals)
{
    Banco b;
    std::set<uint8_t> bands, conditions;
    for (int i = 0; i < 400; ++i) {
        // With 50 ms here and 100 ms in ask, each read comes about 0.15 s after the last, so 400
        // reads span roughly three engine cycles. That is long enough for every band and condition
        // to appear.
        b.t += 50'000;
        const uint8_t band = b.ask({0x07, 0x35, 0x3C})[1];
        // The read's request ended 3 byte times after the start.
        const sim::LiveBytes live = b.unit.live_at(b.t - 100'000);
        const uint8_t cond = b.unit.par(52);
        bands.insert(band);
        conditions.insert(cond);
        const uint8_t o2 = live[2];  // 0-1 V sensor
        if (band == 1) {
            EXPECT_LE(o2, 16) << i;
        }
        if (band == 2) {
            EXPECT_GE(o2, 30) << i;
        }
        if (band == 0) {
            EXPECT_TRUE(o2 >= 15 && o2 <= 31) << i;
        }
        if (cond == 0) {
            EXPECT_EQ(live[3], 26) << i;
        }
        if (cond == 3) {
            EXPECT_GE(live[3], b.unit.par(193)) << i;
        }
        if (cond != 0) {
            EXPECT_GT(live[3], 26) << i;
        }
        // Byte 5 stays within 12 below and 42 above parameter 168, while byte 6 equals it.
        EXPECT_GE(live[5], b.unit.par(168) - 12);
        EXPECT_LE(live[5], b.unit.par(168) + 12 + 30);
        EXPECT_EQ(live[6], b.unit.par(168));
        EXPECT_EQ(live[1], b.unit.par(219));
    }
    EXPECT_EQ(bands, (std::set<uint8_t>{0, 1, 2}));
    EXPECT_EQ(conditions, (std::set<uint8_t>{0, 1, 2, 3}));
}

TEST(SimEngine, OxygenSignalSwingsInItsSensorRange)
{
    struct Caso {
        uint8_t tipo;
        uint8_t lo, hi;  // bytes of the sensor's range
    };
    // The oxygen sensor type is configuration 2. For each type the signal must stay inside its
    // byte range over 3 s and swing across more than half of it.
    for (Caso c : {Caso{0, 0, 52}, Caso{1, 20, 236}, Caso{3, 20, 236}, Caso{5, 40, 84}}) {
        sim::Unit u;
        u.set_cfg(2, c.tipo);
        uint8_t mn = 255, mx = 0;
        for (uint64_t ms = 0; ms < 3000; ms += 10) {
            const uint8_t v = u.live_at(ms * 1000)[2];
            mn = std::min(mn, v);
            mx = std::max(mx, v);
        }
        EXPECT_GE(mn, c.lo) << int(c.tipo);
        EXPECT_LE(mx, c.hi) << int(c.tipo);
        EXPECT_GT(mx - mn, (c.hi - c.lo) / 2) << int(c.tipo);  // it really swings
    }
}

}  // namespace
