// Scenarios of the live data display against the simulated unit on the virtual clock: what is
// drawn for a frame, what is left alone, the squares and bars, the exits and the pauses.
#include <algorithm>

#include "live_fixture.h"

namespace {

using namespace live_test;
using sim::Fault;
using sim::LiveBytes;

constexpr uint8_t kLive = sim::CMD_LIVE_DATA;
constexpr uint8_t kReadPar = sim::CMD_READ_PAR;

// A steady engine: 1900 rpm, changeover 1200 rpm, lambda 0.8 V, TPS 1.2 V, actuator 90/80.
constexpr LiveBytes kSteady = {60, 100, 41, 64, 7, 90, 80};

// Answers the next parameter reads, in order, with these bytes (whatever their address).
void ScriptParReads(sim::Unit& unit, std::initializer_list<uint8_t> values)
{
    for (uint8_t v : values) unit.script_reply({0x82, v, static_cast<uint8_t>(0x82 + v)}, kReadPar);
}

TEST_F(LiveTest, FirstFrameDrawsEverythingEvenWhenAllZero)
{
    unit->freeze_live({0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(RunUntilKey(300), 'x');

    // Six values, each once: later identical frames add nothing.
    ASSERT_EQ(Values().size(), 6u);
    EXPECT_EQ(ValueAt(510, 325), "29200 RPM");
    EXPECT_EQ(ValueAt(510, 425), "29200 RPM");
    EXPECT_EQ(ValueAt(510, 135), "0 V");
    EXPECT_EQ(ValueAt(200, 375), "0 V");
    EXPECT_EQ(ValueAt(200, 85), "0");
    EXPECT_EQ(ValueAt(200, 185), "0");
    EXPECT_GT(LiveRequests(), 5);

    // Four indicators. Rpm bar full (29200 rpm is above the top level).
    EXPECT_EQ(Shown(kGiriX, 261), YELLOW);
    EXPECT_EQ(Shown(kGiriX, 459), YELLOW);
    EXPECT_EQ(Shown(kGiriX, 260), WHITE);
    // Lambda: 0 V lights the bottom square in the band's colour (band 0, green).
    EXPECT_EQ(Shown(kLambdaX, LambdaY(8)), GREEN);
    // TPS condition 0: the bottom square, light grey.
    EXPECT_EQ(Shown(kTpsX, TpsY(3)), LIGHTGRAY);
    // Actuator at 0: the whole bar light red above the white line on its bottom row.
    EXPECT_EQ(Shown(kAttX, 21), LIGHTRED);
    EXPECT_EQ(Shown(kAttX, 216), LIGHTRED);
    EXPECT_EQ(Shown(kAttX, 217), WHITE);
    // The value boxes: light blue, cyan for the changeover, green for a real default.
    EXPECT_EQ(Shown(420, 315), LIGHTBLUE);
    EXPECT_EQ(Shown(420, 415), CYAN);
    EXPECT_EQ(Shown(168, 175), GREEN);
}

TEST_F(LiveTest, StaticScreen)
{
    unit->freeze_live(kSteady);
    RunUntilKey(100);
    // Frame, quadrant lines and outlines.
    EXPECT_EQ(Shown(0, 100), YELLOW);
    EXPECT_EQ(Shown(319, 100), YELLOW);
    EXPECT_EQ(Shown(100, 239), YELLOW);
    EXPECT_EQ(Shown(50, 100), WHITE);   // actuator bar
    EXPECT_EQ(Shown(350, 18), WHITE);   // lambda square 0
    EXPECT_EQ(Shown(380, 222), WHITE);  // lambda square 8
    EXPECT_EQ(Shown(80, 413), WHITE);   // TPS square 3
    EXPECT_EQ(Shown(365, 460), WHITE);  // rpm bar
    // Labels, white, triplex size 0, centred both ways.
    int labels = 0;
    for (const auto& t : headless::texts())
        if (t.color == WHITE) {
            labels++;
            EXPECT_EQ(t.font, TRIPLEX_FONT);
            EXPECT_EQ(t.size, 0);
            EXPECT_EQ(t.hjust, CENTER_TEXT);
            EXPECT_EQ(t.vjust, 1);
        }
    EXPECT_EQ(labels, 6);
    EXPECT_TRUE(Drew("OXIGEN SENSOR"));
    EXPECT_TRUE(Drew("CHANGEOVER"));
}

// What a second frame redraws after a first one of kSteady.
struct ChangeCase {
    const char* name;
    int index;  // byte changed in the second frame, -1 none
    uint8_t value;
    std::vector<std::pair<int, int>> redrawn;  // points of the values drawn again
};

class SecondFrame : public LiveTest, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(SecondFrame, RedrawsOnlyWhatChanged)
{
    const ChangeCase& c = GetParam();
    LiveBytes second = kSteady;
    if (c.index >= 0) second[c.index] = c.value;
    unit->script_reply(LiveReply(kSteady), kLive);
    unit->freeze_live(second);
    RunUntilKey(400);

    const auto v = Values();
    ASSERT_EQ(v.size(), 6 + c.redrawn.size());
    for (size_t i = 0; i < c.redrawn.size(); i++) {
        EXPECT_EQ(v[6 + i].x, c.redrawn[i].first);
        EXPECT_EQ(v[6 + i].y, c.redrawn[i].second);
    }
    EXPECT_GT(LiveRequests(), 10);
    // A steady engine costs one exchange a cycle: the squares are read for the first frame and
    // again only when their byte changes; the pseudo default again when byte 6 changes.
    EXPECT_EQ(ParReads(53), c.index == 2 ? 2 : 1);
    EXPECT_EQ(ParReads(52), c.index == 3 ? 2 : 1);
    EXPECT_EQ(ParReads(124), c.index == 3 ? 2 : 1);
    EXPECT_EQ(ParReads(122), c.index == 6 ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Frames, SecondFrame,
                         ::testing::Values(ChangeCase{"Identical", -1, 0, {}},
                                           ChangeCase{"Byte4Alone", 4, 200, {}},
                                           ChangeCase{"EngineSpeed", 0, 30, {{510, 325}}},
                                           ChangeCase{"Changeover", 1, 30, {{510, 425}}},
                                           ChangeCase{"Lambda", 2, 200, {{510, 135}}},
                                           ChangeCase{"Tps", 3, 10, {{200, 375}}},
                                           ChangeCase{"Actuator", 5, 91, {{200, 85}}},
                                           ChangeCase{"Default", 6, 81, {{200, 185}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveTest, BadChecksumNeverReachesTheScreen)
{
    LiveBytes other = {10, 10, 10, 10, 10, 10, 10};
    auto bad = LiveReply(other);
    bad.back() ^= 1;
    unit->script_reply(bad, kLive);
    unit->freeze_live(kSteady);
    RunUntilKey(300);
    ASSERT_EQ(Values().size(), 6u);
    EXPECT_EQ(ValueAt(510, 325), "1900 RPM");
    EXPECT_EQ(ValueAt(200, 85), "90");
}

TEST_F(LiveTest, PseudoDefaultBoxIsLightBlue)
{
    unit->set_par(122, 8);
    unit->freeze_live(kSteady);
    RunUntilKey(200);
    EXPECT_EQ(pseudo_default, 1);
    EXPECT_EQ(Shown(168, 175), LIGHTBLUE);
    EXPECT_EQ(ValueAt(200, 185), "80");
}

// Oxygen-sensor voltage shown and lambda square lit, by sensor type.
struct LambdaCase {
    uint8_t tipo, byte;
    const char* text;
    int square;
};

class LambdaSquares : public LiveTest, public ::testing::WithParamInterface<LambdaCase> {};

TEST_P(LambdaSquares, VoltageAndSquare)
{
    const LambdaCase& c = GetParam();
    unit->set_cfg(2, c.tipo);
    unit->set_par(53, 1);  // band 1: yellow
    LiveBytes b = kSteady;
    b[2] = c.byte;
    unit->freeze_live(b);
    RunUntilKey(200);
    EXPECT_EQ(ValueAt(510, 135), c.text);
    for (int q = 0; q < 9; q++)
        EXPECT_EQ(Shown(kLambdaX, LambdaY(q)), q == c.square ? unsigned{YELLOW} : unsigned{BLUE})
            << "square " << q;
    EXPECT_EQ(lambda_square_old, c.square);
}

INSTANTIATE_TEST_SUITE_P(
    Types, LambdaSquares,
    ::testing::Values(
        // Types 3 and 4 show the inverted voltage; the square follows the raw byte.
        LambdaCase{3, 0, "5 V", 8}, LambdaCase{4, 255, "0 V", 0}, LambdaCase{4, 128, "2.5 V", 3},
        LambdaCase{0, 41, "0.8 V", 0}, LambdaCase{0, 20, "0.39 V", 5},
        LambdaCase{1, 128, "2.5 V", 3}, LambdaCase{2, 255, "5 V", 0},
        LambdaCase{5, 30, "0.59 V", 8}, LambdaCase{5, 60, "1.2 V", 4},
        LambdaCase{5, 200, "3.9 V", 0}),
    [](const auto& info) {
        return "type_" + std::to_string(info.param.tipo) + "_byte_" +
               std::to_string(info.param.byte);
    });

struct BandCase {
    uint8_t band;
    unsigned colour;
};

class LambdaBand : public LiveTest, public ::testing::WithParamInterface<BandCase> {};

TEST_P(LambdaBand, ColourOfTheLitSquare)
{
    // First frame: square 4 green (band 0); second frame: 0 V, square 8 in the band's colour.
    ScriptParReads(*unit, {0 /* 122 */, 0 /* 53 */, 0 /* 52 */, 0 /* 124 */, GetParam().band});
    LiveBytes first = kSteady;
    first[2] = 21;  // 0.41 V: level 4
    LiveBytes second = first;
    second[2] = 0;
    unit->script_reply(LiveReply(first), kLive);
    unit->freeze_live(second);
    RunUntilKey(500);
    EXPECT_EQ(ParReads(53), 2);
    for (int q = 0; q < 8; q++) EXPECT_EQ(Shown(kLambdaX, LambdaY(q)), BLUE) << q;
    EXPECT_EQ(Shown(kLambdaX, LambdaY(8)), GetParam().colour);
    EXPECT_EQ(Shown(350, LambdaY(8)), WHITE);  // the outline stays
    EXPECT_EQ(lambda_square_old, 8);
}

INSTANTIATE_TEST_SUITE_P(Bands, LambdaBand,
                         ::testing::Values(BandCase{0, GREEN}, BandCase{1, YELLOW},
                                           BandCase{2, LIGHTRED},
                                           // Any other band: blue, the column looks empty.
                                           BandCase{3, BLUE}, BandCase{200, BLUE}),
                         [](const auto& info) {
                             return "band_" + std::to_string(info.param.band);
                         });

struct TpsCase {
    uint8_t condizione, par124;
    int square;  // -1: none lit
    unsigned colour;
};

class TpsSquares : public LiveTest, public ::testing::WithParamInterface<TpsCase> {};

TEST_P(TpsSquares, SquareAndColour)
{
    const TpsCase& c = GetParam();
    unit->set_par(52, c.condizione);
    unit->set_par(124, c.par124);
    tps_square_old = 2;  // lit by a previous visit: cleared by the first frame
    unit->freeze_live(kSteady);
    RunUntilKey(200);
    for (int q = 0; q < 4; q++)
        EXPECT_EQ(Shown(kTpsX, TpsY(q)), q == c.square ? c.colour : unsigned{BLUE}) << q;
}

INSTANTIATE_TEST_SUITE_P(Conditions, TpsSquares,
                         ::testing::Values(TpsCase{3, 0, 1,
                                                   GREEN},  // bit 3 of 124 clear: 3 is shown as 2
                                           TpsCase{3, 0xF7, 1, GREEN}, TpsCase{3, 8, 0, LIGHTRED},
                                           TpsCase{2, 8, 1, GREEN}, TpsCase{1, 0, 2, YELLOW},
                                           TpsCase{0, 0, 3, LIGHTGRAY}, TpsCase{4, 8, -1, BLUE},
                                           TpsCase{255, 0, -1, BLUE}),
                         [](const auto& info) {
                             return "condition_" + std::to_string(info.param.condizione) +
                                    "_par124_" + std::to_string(info.param.par124);
                         });

TEST_F(LiveTest, NoTpsSquareLeftFromLastVisitPaintsNothingOutside)
{
    // Condition 255 last time left "square 4", below the column: nothing to clear there.
    tps_square_old = 4;
    cleardevice();
    unit->freeze_live(kSteady);
    RunUntilKey(200);
    EXPECT_EQ(Shown(kTpsX, 479), YELLOW);  // the frame of the screen
    EXPECT_EQ(Shown(kTpsX, 470), BLUE);
    EXPECT_EQ(Shown(kTpsX, TpsY(3)), LIGHTGRAY);
}

TEST_F(LiveTest, NoTpsTypeRefreshesTheSquaresWithTheEngineSpeed)
{
    unit->set_cfg(3, 5);  // "NO TPS"
    // Reads: 122; first frame: 52, 124 (rpm), 53, 52, 124 (TPS); second frame: 52, 124 (rpm).
    ScriptParReads(*unit, {0, 0, 0, 0, 0, 0, 2, 0});
    LiveBytes second = kSteady;
    second[0] = 30;
    unit->script_reply(LiveReply(kSteady), kLive);
    unit->freeze_live(second);
    RunUntilKey(500);
    EXPECT_EQ(ParReads(52), 3);
    EXPECT_EQ(Shown(kTpsX, TpsY(3)), BLUE);
    EXPECT_EQ(Shown(kTpsX, TpsY(1)), GREEN);
}

TEST_F(LiveTest, WithATpsTheEngineSpeedLeavesTheSquaresAlone)
{
    LiveBytes second = kSteady;
    second[0] = 30;
    unit->script_reply(LiveReply(kSteady), kLive);
    unit->freeze_live(second);
    RunUntilKey(200);
    EXPECT_EQ(ParReads(52), 1);
    EXPECT_EQ(ValueAt(510, 325), "3900 RPM");
}

TEST_F(LiveTest, RpmBarMovesAndErasesItsOldLine)
{
    // 3900 rpm (level 117, line at y 342), then 1900 rpm (level 50, line at y 409).
    LiveBytes first = kSteady;
    first[0] = 30;
    unit->script_reply(LiveReply(first), kLive);
    unit->freeze_live(kSteady);
    RunUntilKey(200);
    EXPECT_EQ(barra_giri_old, 50);
    EXPECT_EQ(Shown(kGiriX, 409), WHITE);
    EXPECT_EQ(Shown(kGiriX, 410), YELLOW);
    EXPECT_EQ(Shown(kGiriX, 459), YELLOW);
    EXPECT_EQ(Shown(kGiriX, 408), LIGHTBLUE);
    EXPECT_EQ(Shown(kGiriX, 342), LIGHTBLUE);
    EXPECT_EQ(Shown(kGiriX, 261), LIGHTBLUE);
    EXPECT_EQ(Shown(350, 342), WHITE);  // outline kept where the old line was
    EXPECT_EQ(Shown(380, 342), WHITE);
}

TEST_F(LiveTest, StoppedEngineShowsZeroAndAnEmptyBar)
{
    LiveBytes b = kSteady;
    b[0] = 255;
    unit->freeze_live(b);
    RunUntilKey(200);
    EXPECT_EQ(ValueAt(510, 325), "0 RPM");
    EXPECT_EQ(barra_giri_old, 0);
    EXPECT_EQ(Shown(kGiriX, 459), WHITE);  // the line just above the bottom edge
    EXPECT_EQ(Shown(kGiriX, 458), LIGHTBLUE);
    EXPECT_EQ(Shown(kGiriX, 261), LIGHTBLUE);
}

TEST_F(LiveTest, ActuatorBarMovesAndErasesItsOldLine)
{
    // 90 steps (h 60, line at y 157), then 30 steps (h 20, line at y 197).
    LiveBytes second = kSteady;
    second[5] = 30;
    unit->script_reply(LiveReply(kSteady), kLive);
    unit->freeze_live(second);
    RunUntilKey(200);
    EXPECT_EQ(Shown(kAttX, 197), WHITE);
    EXPECT_EQ(Shown(kAttX, 196), LIGHTRED);
    EXPECT_EQ(Shown(kAttX, 157), LIGHTRED);
    EXPECT_EQ(Shown(kAttX, 21), LIGHTRED);
    EXPECT_EQ(Shown(kAttX, 198), LIGHTBLUE);
    EXPECT_EQ(Shown(kAttX, 217), LIGHTBLUE);
    EXPECT_EQ(Shown(50, 157), WHITE);
}

// Replies that are dropped: busy at once, a wrong first byte after 100 ms; neither counts.
struct DroppedCase {
    const char* name;
    std::vector<uint8_t> reply;
    uint64_t min_gap_us, max_gap_us;  // between the requests that follow each other
};

class DroppedReplies : public LiveTest, public ::testing::WithParamInterface<DroppedCase> {};

TEST_P(DroppedReplies, NoTimeOutAndTheRightPause)
{
    const DroppedCase& c = GetParam();
    for (int i = 0; i < 25; i++) unit->script_reply(c.reply, kLive);
    unit->freeze_live(kSteady);
    RunUntilKey(4000);
    EXPECT_FALSE(Drew("TIMEOUT ERROR !"));
    EXPECT_EQ(Values().size(), 6u);  // the first good frame, after the 25 dropped
    const auto t = LiveRequestTimes();
    ASSERT_GT(t.size(), 26u);
    for (int i = 1; i <= 25; i++) {
        EXPECT_GE(t[i] - t[i - 1], c.min_gap_us) << i;
        EXPECT_LE(t[i] - t[i - 1], c.max_gap_us) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, DroppedReplies,
    // A request and a two-byte reply take about 10.3 ms of wire and turnaround.
    ::testing::Values(DroppedCase{"Busy", {0x7C, 0x7C}, 8000, 14000},
                      DroppedCase{"WrongFirstByte", {0x12, 0x34}, 108000, 114000}),
    [](const auto& info) { return std::string(info.param.name); });

// A key ends the display at the end of the cycle: after the 100 ms pause when it cut the first
// wait short, at once when it cut the second.
struct KeyCase {
    const char* name;
    uint64_t after_request_us;  // when the key comes, from the first live request's arrival
    uint64_t min_delay_us, max_delay_us;  // from the key to the return
};

class KeyDuringWait : public LiveTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyDuringWait, EndsTheDisplayAndIsConsumed)
{
    const KeyCase& c = GetParam();
    unit->freeze_live(kSteady);
    RunUntilKey(1000);
    const uint64_t first_request = LiveRequestTimes().at(0);
    Close();
    Open();
    unit->freeze_live(kSteady);

    const uint64_t key_ms = (first_request + c.after_request_us + 999) / 1000;
    EXPECT_EQ(RunUntilKey(key_ms, 'k'), 'k');
    const uint64_t delay_us = headless::now_us() - key_ms * 1000;
    EXPECT_GE(delay_us, c.min_delay_us);
    EXPECT_LE(delay_us, c.max_delay_us);
    EXPECT_EQ(kbhit(), 0);
    EXPECT_EQ(headless::keys_left(), 0u);
    EXPECT_EQ(LiveRequests(), 1);
    EXPECT_TRUE(Values().empty());
    EXPECT_EQ(num_timeout, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, KeyDuringWait,
    // The two-byte reply starts about 2 ms after the request and lasts 4.2 ms; the other seven
    // bytes follow in 14.6 ms.
    ::testing::Values(KeyCase{"FirstWait", 1000, 100000, 102000},
                      KeyCase{"SecondWait", 9000, 0, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

struct SilenceCase {
    int silent_requests;
    bool timeout_screen;
};

class SilentUnit : public LiveTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(SilentUnit, TimeOutScreenAfterTwentyTimeOuts)
{
    const SilenceCase& c = GetParam();
    unit->freeze_live(kSteady);
    unit->inject(Fault::Silence, c.silent_requests, kLive);
    EXPECT_EQ(RunUntilKey(5000, 'k'), 'k');
    EXPECT_EQ(Drew("TIMEOUT ERROR !"), c.timeout_screen);
    if (c.timeout_screen) {
        EXPECT_EQ(LiveRequests(), 20);
        EXPECT_TRUE(Values().empty());
    } else {
        EXPECT_GT(LiveRequests(), 100);  // polled on until the key
        EXPECT_EQ(Values().size(), 6u);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, SilentUnit,
                         ::testing::Values(SilenceCase{19, false}, SilenceCase{20, true},
                                           SilenceCase{1000, true}),
                         [](const auto& info) {
                             return "silent_" + std::to_string(info.param.silent_requests);
                         });

// A good reply starts the count of time-outs again: a line that loses a reply now and then never
// ends the display, while a unit that stops answering still does after 20 time-outs in a row.
TEST_F(LiveTest, OneReplyLostInTwoNeverEndsTheDisplay)
{
    for (int i = 0; i < 30; i++) {
        unit->script_reply({}, kLive);  // lost
        unit->script_reply(LiveReply(kSteady), kLive);
    }
    unit->freeze_live(kSteady);
    EXPECT_EQ(RunUntilKey(8000, 'k'), 'k');
    EXPECT_FALSE(Drew("TIMEOUT ERROR !"));
    EXPECT_GT(LiveRequests(), 60);
    EXPECT_EQ(Values().size(), 6u);
}

TEST_F(LiveTest, UnitStoppingAfterGoodFramesGivesUpAfterTwentyTimeOuts)
{
    unit->freeze_live(kSteady);
    unit->silent_after(4 + 1 + 3 + 4);  // entry reads, a first frame and its reads, 4 more frames
    EXPECT_EQ(RunUntilKey(10000, 'k'), 'k');
    EXPECT_TRUE(Drew("TIMEOUT ERROR !"));
    EXPECT_EQ(LiveRequests(), 5 + 20);
}

// A read of the cycle gives up with its time-out screen, a later read of the same cycle is
// answered: the display is drawn again in full, nothing of the time-out screen stays.
TEST_F(LiveTest, ReadGivenUpInACycleRedrawsTheDisplayBeforeGoingOn)
{
    ScriptParReads(*unit, {0});                  // the entry read of 122
    unit->inject(Fault::Silence, 21, kReadPar);  // the lambda band read of the first frame
    unit->freeze_live(kSteady);
    headless::key(' ', 4000);  // dismisses the time-out screen
    EXPECT_EQ(RunUntilKey(6000), 'x');

    int timeouts = 0, labels = 0;
    for (const auto& t : headless::texts()) {
        timeouts += t.text == "TIMEOUT ERROR !";
        labels += t.text == "OXIGEN SENSOR";
    }
    EXPECT_EQ(timeouts, 1);
    EXPECT_EQ(labels, 2);
    EXPECT_EQ(Values().size(), 6u + 6u);  // the first frame, then all of it again
    EXPECT_EQ(ParReads(53), 21 + 1);
    int red = 0;  // the time-out screen's text and box; the display has nothing in this colour
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) red += headless::pixel(x, y) == RED;
    EXPECT_EQ(red, 0);
    EXPECT_EQ(Shown(319, 100), YELLOW);             // the quadrant lines
    EXPECT_EQ(Shown(kLambdaX, LambdaY(0)), GREEN);  // 0.8 V, band 0
    EXPECT_EQ(Shown(kTpsX, TpsY(3)), LIGHTGRAY);
    EXPECT_EQ(ValueAt(510, 325), "1900 RPM");
    KeepScreenOnFailure("live_");
}

// The unit falls silent in the middle of a cycle: the read gives up with its time-out screen, and
// the polling loop, its count past 20, shows the screen again: two keys back to the caller.
TEST_F(LiveTest, UnitFallingSilentInACycleShowsTheTimeOutScreenTwice)
{
    LiveBytes second = kSteady;
    second[2] = 200;  // only the lambda voltage changes: one read in the second cycle
    unit->script_reply(LiveReply(kSteady), kLive);
    unit->freeze_live(second);
    unit->silent_after(4 + 1 + 3 + 1);  // entry reads, first frame and its reads, second frame
    headless::key('a', 5000);
    headless::key('b', 10000);
    EXPECT_EQ(VisualizzazioneParametri(), 'b');

    int timeouts = 0, labels = 0;
    for (const auto& t : headless::texts()) {
        timeouts += t.text == "TIMEOUT ERROR !";
        labels += t.text == "OXIGEN SENSOR";
    }
    EXPECT_EQ(timeouts, 2);
    EXPECT_EQ(labels, 1);  // not drawn again on the way out
    EXPECT_EQ(LiveRequests(), 2);
    EXPECT_EQ(ParReads(53), 1 + 21);
    EXPECT_EQ(headless::keys_left(), 0u);
    EXPECT_GE(headless::now_us(), 10000u * 1000u);  // the second screen waited for the second key
}

struct EntryFailCase {
    const char* name;
    int command;  // the reads that stay silent
};

class EntryReadFails : public LiveTest, public ::testing::WithParamInterface<EntryFailCase> {};

TEST_P(EntryReadFails, EndsTheDisplayAtOnce)
{
    unit->freeze_live(kSteady);
    unit->inject(Fault::Silence, 1000, GetParam().command);
    EXPECT_EQ(RunUntilKey(60000, 'k'), 1);
    EXPECT_TRUE(Drew("TIMEOUT ERROR !"));  // shown by the read, dismissed by the key
    EXPECT_EQ(headless::keys_left(), 0u);
    EXPECT_EQ(LiveRequests(), 0);
    EXPECT_TRUE(Values().empty());
}

INSTANTIATE_TEST_SUITE_P(Reads, EntryReadFails,
                         ::testing::Values(EntryFailCase{"IgnitionType", sim::CMD_READ_CFG},
                                           EntryFailCase{"PseudoDefault", kReadPar}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LiveTest, KeyDuringAnEntryReadStaysForTheCaller)
{
    unit->freeze_live(kSteady);
    unit->inject(Fault::Silence, 1000, sim::CMD_READ_CFG);
    EXPECT_EQ(RunUntilKey(5, 'k'), 1);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'k');
    EXPECT_FALSE(Drew("TIMEOUT ERROR !"));
    EXPECT_EQ(LiveRequests(), 0);
}

TEST_F(LiveTest, RunningEnginePicture)
{
    unit->unfreeze_live();
    RunUntilKey(13000);  // the engine model revs from 10 s on
    EXPECT_GT(LiveRequests(), 250);
    EXPECT_GT(Values().size(), 20u);  // the engine moves
    EXPECT_TRUE(headless::write_png(OVI27_TEST_OUTPUT_DIR "/live_running.png"));
}

}  // namespace
