// The link protocol against the simulated unit on the virtual clock: frames, retries, pauses,
// time-out limits, the key that stops an exchange, connection, disconnection, hardware version.
#include <gtest/gtest.h>

#include <cstdlib>

#include "ovi27/ovi27.h"
#include "ovi27_config.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/lifecycle.h"
#include "tests/link/scenario.h"
#include "tests/support/screen.h"

using namespace scenario;

namespace {

constexpr uint64_t kMs = 1000;
// One byte on the wire at 4800 baud (10 bits), rounded up as the unit does.
const uint64_t kByte = sim::byte_time_us(4800);

class Link : public UnitOnPort {
protected:
    void SetUp() override
    {
        UnitOnPort::SetUp();
        open_port();
    }
};

// ---------------------------------------------------------------- reads

struct ReadCase {
    const char* name;
    std::vector<uint8_t> first_reply;  // scripted answer to the first request; the second is real
    bool pause;                        // 100 ms before the request is sent again
};

class Read : public Link, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(Read, ParameterBDAnswered)
{
    const ReadCase& c = GetParam();
    unit->set_par(0xBD, 5);
    if (!c.first_reply.empty()) unit->script_reply(c.first_reply);

    EXPECT_EQ(RiceviDatoGenerale(7, 1, 0xBD, 0), 0);
    EXPECT_EQ(recived_byte, 5);
    EXPECT_EQ(num_timeout, 0);

    auto req = requests(*unit);
    std::vector<std::string> expected(c.first_reply.empty() ? 1 : 2, "07 BD C4");
    EXPECT_EQ(req, expected);
    EXPECT_EQ(frames(*unit, false).back(), "82 05 87");
    if (!c.first_reply.empty()) {
        EXPECT_EQ(frames(*unit, false).front(), hex(c.first_reply));
        auto t = request_times(*unit, "07 BD C4");
        uint64_t gap = t[1] - t[0];
        // Without a pause the next request follows the reply and its own wire time.
        if (c.pause) {
            EXPECT_GE(gap, 100 * kMs);
            EXPECT_LT(gap, 100 * kMs + 12 * kByte);
        } else {
            EXPECT_LT(gap, 12 * kByte);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, Read,
                         ::testing::Values(ReadCase{"plain", {}, false},
                                           ReadCase{"wrong_checksum", {0x82, 0x05, 0x88}, false},
                                           ReadCase{"busy", {0x7C, 0x7C}, false},
                                           ReadCase{"wrong_first_byte", {0x12, 0x34}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Link, TwoByteReadFillsBothBytes)
{
    unit->script_reply({0x82, 0x01, 0x02, 0x85});
    EXPECT_EQ(RiceviDatoGenerale(4, 1, 3, 1), 0);
    EXPECT_EQ(recived_byte, 1);
    EXPECT_EQ(recived_byte_l, 2);
}

TEST_F(Link, SilenceGivesUpAtTheTwentyFirstTimeOutWithTheTimeOutScreen)
{
    ASSERT_TRUE(StartGraphics());
    unit->inject(sim::Fault::Silence, 1000);
    headless::checkpoint(
        [] { EXPECT_TRUE(headless::write_png(output_path("timeout_screen.png"))); });
    headless::key('x', 600000);  // dismisses the time-out screen, long after the give-up

    EXPECT_EQ(RiceviDatoGenerale(7, 1, 0xBD, 0), 1);
    EXPECT_EQ(num_timeout, 21);
    EXPECT_EQ(pressed, 0);

    // 21 attempts, each a 28 ms wait and a 100 ms pause after the request's own wire time.
    auto t = request_times(*unit, "07 BD C4");
    ASSERT_EQ(t.size(), 21u);
    for (size_t i = 1; i < t.size(); i++) {
        EXPECT_GE(t[i] - t[i - 1], 128 * kMs) << i;
        EXPECT_LE(t[i] - t[i - 1], 128 * kMs + 3 * kByte + kMs) << i;
    }

    const core::TextDraw* msg = drawn("TIMEOUT ERROR !");
    ASSERT_NE(msg, nullptr);
    EXPECT_FALSE(msg->console);
    EXPECT_EQ(msg->x, 319);
    EXPECT_EQ(msg->y, 239);
    EXPECT_EQ(msg->font, TRIPLEX_FONT);
    EXPECT_EQ(msg->size, 0);
    EXPECT_EQ(msg->color, RED);
    EXPECT_EQ(msg->hjust, CENTER_TEXT);
    EXPECT_EQ(msg->vjust, TOP_TEXT);
    EXPECT_EQ(headless::pixel(0, 0), (unsigned)YELLOW);
    EXPECT_EQ(headless::pixel(639, 479), (unsigned)YELLOW);
    EXPECT_EQ(headless::pixel(138, 250), (unsigned)RED);
    EXPECT_EQ(headless::pixel(502, 250), (unsigned)RED);
    EXPECT_EQ(headless::keys_left(), 0u);  // the key was consumed by the screen
}

// ---------------------------------------------------------------- the timed wait

// Queues a read request as the exchanges do and waits until it has been handed to the UART, so
// that the wait's pauses start now.
void QueueRead(uint8_t comando, uint8_t address)
{
    AzzeraCheckSum();
    TrasmCar(comando);
    TrasmCar(address);
    TrasmCar(CheckSum());
    AzzeraCheckSum();
    while (NumCarT() != 0) cpu_idle();
}

uint64_t FirstReplyAt(const sim::Unit& unit)
{
    for (const auto& e : unit.log())
        if (!e.from_tool) return e.at_us;
    return 0;
}

TEST_F(Link, WaitEndsWhenTheLastByteAwaitedHasArrived)
{
    unit->set_par(0xBD, 5);
    QueueRead(7, 0xBD);
    EXPECT_EQ(AspettaCaratteri(3), 0);
    EXPECT_EQ(NumCarR(), 3);
    // The third reply byte is in the receive register one byte time after the second: the wait
    // ends then, not at the end of the 1 ms pause it fell in.
    const uint64_t reply = FirstReplyAt(*unit);
    ASSERT_NE(reply, 0u);
    EXPECT_EQ(headless::now_us(), reply + 3 * kByte);
}

struct ShortWaitCase {
    const char* name;
    std::vector<uint8_t> reply;  // fewer bytes than awaited: some end a pause early
    int16_t awaited;
};

class ShortWait : public Link, public ::testing::WithParamInterface<ShortWaitCase> {};

// Bytes that arrive without completing what the wait asks for end pauses early, but the wait
// still counts whole pauses: it gives up 2 x n + 24 ms after it began, as with silence.
TEST_P(ShortWait, TimesOutAfterItsWholePauses)
{
    const ShortWaitCase& c = GetParam();
    if (c.reply.empty())
        unit->inject(sim::Fault::Silence, 1);
    else
        unit->script_reply(c.reply);
    QueueRead(7, 0xBD);
    const uint64_t t0 = headless::now_us();
    EXPECT_EQ(AspettaCaratteri(c.awaited), 1);
    EXPECT_EQ(headless::now_us() - t0, (uint64_t)(2 * c.awaited + 24) * kMs);
    EXPECT_EQ(num_timeout, 1);
    EXPECT_EQ(pressed, 0);
    EXPECT_EQ(NumCarR(), (int16_t)c.reply.size());
}

INSTANTIATE_TEST_SUITE_P(
    Replies, ShortWait,
    ::testing::Values(ShortWaitCase{"silence", {}, 1}, ShortWaitCase{"one_of_two", {0x82}, 2},
                      ShortWaitCase{"two_of_three", {0x82, 0x05}, 3},
                      ShortWaitCase{"seven_of_eight", {1, 2, 3, 4, 5, 6, 7}, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Link, KeyComingDuringAWaitEndsItWhenItComes)
{
    unit->inject(sim::Fault::Silence, 1);
    QueueRead(7, 0xBD);
    const uint64_t t0 = headless::now_us();
    headless::key('k', t0 / kMs + 5);  // due in the middle of a pause
    const uint64_t due = (t0 / kMs + 5) * kMs;
    EXPECT_EQ(AspettaCaratteri(1), 1);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(num_timeout, 0);
    EXPECT_EQ(headless::now_us(), due);
    EXPECT_TRUE(kbhit());
}

TEST_F(Link, FailedReadKeepsTheLastGoodByte)
{
    recived_byte = 0x11;
    recived_byte_l = 0x22;
    unit->script_reply({0x82, 0x44, 0xC7});        // a data byte with a wrong checksum
    unit->script_reply({0x82, 0x45, 0x46, 0x00});  // both bytes, wrong checksum
    unit->inject(sim::Fault::Silence, 1000);
    headless::key('k', 100);   // stops the first exchange after its bad reply
    headless::key('k', 1000);  // and the second

    EXPECT_EQ(RiceviDatoGenerale(7, 1, 0xBD, 0), 1);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(recived_byte, 0x11);
    EXPECT_EQ(getch(), 'k');
    EXPECT_EQ(RiceviDatoGenerale(4, 1, 3, 1), 1);
    EXPECT_EQ(recived_byte, 0x11);
    EXPECT_EQ(recived_byte_l, 0x22);
}

TEST_F(Link, KeyBeforeTheExchangeStopsItAndStaysInTheBuffer)
{
    headless::key('k');
    uint64_t t0 = headless::now_us();

    EXPECT_EQ(RiceviDatoGenerale(7, 1, 0xBD, 0), 1);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(num_timeout, 0);
    EXPECT_EQ(requests(*unit), std::vector<std::string>{"07 BD C4"});
    // The request's wire time, then the 100 ms pause.
    uint64_t took = headless::now_us() - t0;
    EXPECT_GE(took, 100 * kMs);
    EXPECT_LT(took, 100 * kMs + 4 * kByte);
    EXPECT_FALSE(drawn_containing("TIMEOUT"));
    ASSERT_TRUE(kbhit());
    EXPECT_EQ(getch(), 'k');
}

TEST_F(Link, HeldKeysDoNotStopAnExchange)
{
    headless::key('k');
    unit->set_cfg(3, 2);
    TrattieniTasti(1);
    EXPECT_EQ(RiceviDatoGenerale(4, 1, 3, 0), 0);
    EXPECT_EQ(recived_byte, 2);
    EXPECT_TRUE(kbhit());
}

TEST_F(Link, CloseRequestStopsAnExchangeLikeAKey)
{
    unit->inject_rate(sim::Fault::Busy, 1.0);
    headless::request_quit();
    EXPECT_EQ(MandaComandoGenerale(5, 1, 0, 1, 7), 1);
    EXPECT_EQ(pressed, 1);
}

TEST_F(Link, CloseRequestEndsAHeldExchangeWithAUnitBusyForever)
{
    unit->inject_rate(sim::Fault::Busy, 1.0);
    EXPECT_EXIT(
        {
            platform_init([] { exit(3); });
            TrattieniTasti(1);
            headless::request_quit();
            RiceviDatoGenerale(4, 1, 3, 0);
        },
        ::testing::ExitedWithCode(3), "");
}

// ---------------------------------------------------------------- writes

struct WriteCase {
    const char* name;
    uint8_t comando, si_dato, value, due_byte, byte_alto;
    const char* frame;
};

class Write : public Link, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(Write, FrameAndAcknowledgement)
{
    const WriteCase& c = GetParam();
    EXPECT_EQ(MandaComandoGenerale(c.comando, (int8_t)c.si_dato, c.value, (int8_t)c.due_byte,
                                   c.byte_alto),
              0);
    EXPECT_EQ(requests(*unit), std::vector<std::string>{c.frame});
    EXPECT_EQ(frames(*unit, false), std::vector<std::string>{"82 82"});
}

INSTANTIATE_TEST_SUITE_P(Frames, Write,
                         ::testing::Values(WriteCase{"programming_on", 12, 1, 1, 0, 0, "0C 01 0D"},
                                           WriteCase{"programming_off", 12, 1, 0, 0, 0, "0C 00 0C"},
                                           WriteCase{"store", 13, 0, 0, 0, 0, "0D 0D"},
                                           WriteCase{"reset", 5, 1, 0, 1, 7, "05 07 00 0C"},
                                           WriteCase{"parameter", 8, 1, 0x40, 1, 0xC3,
                                                     "08 C3 40 0B"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Link, WriteWithAWrongAcknowledgementIsSentAgainAtOnce)
{
    unit->script_reply({0x82, 0x83});
    EXPECT_EQ(MandaComandoGenerale(12, 1, 1, 0, 0), 0);
    auto t = request_times(*unit, "0C 01 0D");
    ASSERT_EQ(t.size(), 2u);
    EXPECT_LT(t[1] - t[0], 12 * kByte);
    EXPECT_EQ(num_timeout, 0);
    EXPECT_TRUE(unit->programming_mode());
}

// ---------------------------------------------------------------- the reply's end

// When the last byte of each reply was in the receive register: a twin of the unit, given the
// same requests at the same times, draws the same lateness for its bytes (after the probe's
// byte, which opening the port drew and took out of the log).
std::vector<uint64_t> ReplyEnds(const sim::Config& config, const sim::Unit& unit)
{
    sim::Unit twin(config);
    twin.receive(0x0A, 0);
    twin.receive(0x0A, 0);
    twin.take_output();
    std::vector<uint64_t> ends;
    for (const auto& e : unit.log()) {
        if (!e.from_tool) continue;
        for (uint8_t b : e.bytes) twin.receive(b, e.at_us);
        uint64_t end = 0;
        for (const sim::OutByte& o : twin.take_output()) end = std::max(o.at_us, end) + kByte;
        ends.push_back(end);
    }
    return ends;
}

// Reply bytes on time, or late by up to the unit's jitter (a tenth of a millisecond, as a busy
// machine makes them; more than a byte's time, so that bytes come together).
class ReplyEnd : public UnitOnPort, public ::testing::WithParamInterface<uint64_t> {
protected:
    sim::Config config;
    void SetUp() override
    {
        UnitOnPort::SetUp();
        config.reply_jitter_us = GetParam();
        config.seed = 5;
        start_unit(config);
        open_port();
    }
};

// A write, like a read, is over the moment its reply's last byte is in: nothing between the reply
// and what the program does next waits on when the bytes came.
TEST_P(ReplyEnd, EveryExchangeIsOverWhenItsLastReplyByteIsIn)
{
    struct Exchange {
        const char* name;
        uint8_t (*run)(void);
    } const exchanges[] = {
        {"parameter read", [] { return RiceviDatoGenerale(7, 1, 0xBD, 0); }},
        {"configuration read", [] { return RiceviDatoGenerale(4, 1, 0x03, 0); }},
        {"programming on", [] { return MandaComandoGenerale(12, 1, 1, 0, 0); }},
        {"parameter write", [] { return MandaComandoGenerale(8, 1, 0x40, 1, 0xC3); }},
        {"configuration write", [] { return MandaComandoGenerale(5, 1, 0x02, 1, 0x0E); }},
        {"store", [] { return MandaComandoGenerale(13, 0, 0, 0, 0); }},
        {"programming off", [] { return MandaComandoGenerale(12, 1, 0, 0, 0); }},
    };
    std::vector<const char*> names;
    std::vector<uint64_t> over;
    for (int round = 0; round < 12; ++round)
        for (const Exchange& x : exchanges) {
            ASSERT_EQ(x.run(), 0) << x.name;
            names.push_back(x.name);
            over.push_back(headless::now_us());
        }
    const std::vector<uint64_t> ends = ReplyEnds(config, *unit);
    ASSERT_EQ(ends.size(), over.size());  // one request each: none sent again
    for (size_t k = 0; k < over.size(); ++k)
        EXPECT_EQ(over[k], ends[k]) << names[k] << ", exchange " << k;
}

INSTANTIATE_TEST_SUITE_P(Lateness, ReplyEnd, ::testing::Values(0, 100, 3000), [](const auto& info) {
    return "up_to_" + std::to_string(info.param) + "_us";
});

// ---------------------------------------------------------------- connection

class Connection : public UnitOnPort, public ::testing::WithParamInterface<int> {};

TEST_P(Connection, AcceptedForBothCodes)
{
    sim::Config cfg;
    cfg.customer_code = (uint8_t)GetParam();
    start_unit(cfg);
    open_port();
    Connessione((int8_t)OVI27_CUSTOMER_CODE);
    EXPECT_EQ(requests(*unit), std::vector<std::string>{"01 01"});
    EXPECT_EQ(frames(*unit, false),
              std::vector<std::string>{hex({cfg.customer_code, cfg.customer_code})});
}
INSTANTIATE_TEST_SUITE_P(Codes, Connection,
                         ::testing::Values(OVI27_CUSTOMER_CODE, OVI27_UNIVERSAL_CODE),
                         [](const auto& info) {
                             return info.index == 0 ? std::string("customer")
                                                    : std::string("universal");
                         });

struct RefusalCase {
    const char* name;
    std::vector<uint8_t> reply;  // scripted answer to 01 01; empty: silence
    bool disconnects;
};

class Refusal : public UnitOnPort, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refusal, MessageAndExitStatusOne)
{
    const RefusalCase& c = GetParam();
    std::string log = output_path(std::string("link_refusal_") + c.name + ".log");
    std::remove(log.c_str());
    open_port();
    ASSERT_TRUE(unit->set_log_file(log));
    if (c.reply.empty())
        unit->inject(sim::Fault::Silence, 1000);
    else
        unit->script_reply(c.reply);
    texts_to_stderr_at_next_key();
    headless::key(' ');
    EXPECT_EXIT(Connessione((int8_t)OVI27_CUSTOMER_CODE), ::testing::ExitedWithCode(1),
                "\\[CONNECTION ERROR !\\]");

    std::string frames = read_file(log);
    int connects = 0;
    for (size_t p = 0; (p = frames.find("> 01 01", p)) != std::string::npos; p++) connects++;
    EXPECT_EQ(connects, c.reply.empty() ? 21 : 1);
    EXPECT_EQ(frames.find("> 09 09") != std::string::npos, c.disconnects) << frames;
}

INSTANTIATE_TEST_SUITE_P(Replies, Refusal,
                         ::testing::Values(RefusalCase{"different_bytes",
                                                       {OVI27_CUSTOMER_CODE, OVI27_UNIVERSAL_CODE},
                                                       true},
                                           RefusalCase{"other_code", {0x33, 0x33}, true},
                                           RefusalCase{"silence", {}, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Link, ConnectionGivesUpAfterTwentyOneWaitsWithoutPauses)
{
    // 21 attempts of a 28 ms wait, each right after the request (the driver hands the second
    // byte to the UART at once, so nothing is left to drain): about 0.6 s.
    unit->inject(sim::Fault::Silence, 1000);
    const uint64_t t0 = headless::now_us();
    const uint64_t low = 21 * 28 * kMs, high = low + 21 * kByte;
    headless::checkpoint([=] {
        uint64_t took = headless::now_us() - t0;
        fprintf(stderr, "duration %llu us: %s\n", (unsigned long long)took,
                took >= low && took <= high ? "ok" : "out of range");
        fflush(stderr);
    });
    headless::key(' ');
    EXPECT_EXIT(Connessione((int8_t)OVI27_CUSTOMER_CODE), ::testing::ExitedWithCode(1),
                "duration \\S+ us: ok");  // \S: GoogleTest's own regex on Windows has no [...]
}

// ---------------------------------------------------------------- disconnection

struct DisconnectCase {
    const char* name;
    bool silent;
    std::vector<uint8_t> reply;
    int requests;
};
class Disconnection : public Link, public ::testing::WithParamInterface<DisconnectCase> {};

TEST_P(Disconnection, Attempts)
{
    const DisconnectCase& c = GetParam();
    if (c.silent)
        unit->inject(sim::Fault::Silence, 1000);
    else if (!c.reply.empty())
        unit->script_reply(c.reply);
    Disconnessione();
    EXPECT_EQ(count(requests(*unit), "09 09"), c.requests);
    EXPECT_EQ((int)requests(*unit).size(), c.requests);
}

INSTANTIATE_TEST_SUITE_P(Replies, Disconnection,
                         ::testing::Values(DisconnectCase{"acknowledged", false, {}, 1},
                                           DisconnectCase{"busy_ends_it", false, {0x7C, 0x7C}, 1},
                                           DisconnectCase{"silence_twenty", true, {}, 20},
                                           DisconnectCase{
                                               "wrong_then_ack", false, {0x82, 0x12}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Link, DisconnectionIgnoresWaitingKeys)
{
    headless::key('q');
    Disconnessione();
    EXPECT_EQ(requests(*unit), std::vector<std::string>{"09 09"});
    EXPECT_TRUE(kbhit());
}

// ---------------------------------------------------------------- hardware version

TEST_F(Link, HardwareVersionZeroAfterFourBusyReplies)
{
    hw_ver = 99;
    unit->inject(sim::Fault::Busy, 4, sim::CMD_HW_VERSION);
    ChiediHWV();
    EXPECT_EQ(hw_ver, 0u);
    EXPECT_EQ(count(requests(*unit), "02 02"), 4);
}

TEST_F(Link, HardwareVersionAfterOneBusyReply)
{
    unit->inject(sim::Fault::Busy, 1, sim::CMD_HW_VERSION);
    ChiediHWV();
    EXPECT_EQ(hw_ver, 3u);
    EXPECT_EQ(requests(*unit), (std::vector<std::string>{"02 02", "02 02"}));
    EXPECT_EQ(frames(*unit, false).back(), "82 03 85");
}

TEST_F(Link, HardwareVersionBusyCountRestartsAfterAnotherReply)
{
    // Three busy, a wrong byte (count back to 4), three busy more: still answered.
    for (int i = 0; i < 3; i++) unit->script_reply({0x7C, 0x7C}, sim::CMD_HW_VERSION);
    unit->script_reply({0x12, 0x34}, sim::CMD_HW_VERSION);
    for (int i = 0; i < 3; i++) unit->script_reply({0x7C, 0x7C}, sim::CMD_HW_VERSION);
    ChiediHWV();
    EXPECT_EQ(hw_ver, 3u);
    EXPECT_EQ(count(requests(*unit), "02 02"), 8);
}

TEST_F(Link, HardwareVersionZeroAfterSilenceAndKeysDoNotEndItEarly)
{
    hw_ver = 99;
    headless::key('k');
    unit->inject(sim::Fault::Silence, 1000);
    ChiediHWV();
    EXPECT_EQ(hw_ver, 0u);
    EXPECT_EQ(count(requests(*unit), "02 02"), 21);
    EXPECT_TRUE(kbhit());
}

}  // namespace
