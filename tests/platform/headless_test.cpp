// Headless backend tests: the virtual clock, the key script and its checkpoints, the attached
// clock device, the periodic callback, the tone log, the quit request and the PNG dump of the
// text screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/clock_device.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "platform/irq.h"
#include "platform/lifecycle.h"
#include "platform/sound.h"
#include "platform/uart.h"
#include "tests/support/screen.h"

namespace {

class Headless : public ::testing::Test {
protected:
    void SetUp() override { headless::reset(); }
    void TearDown() override { clock_attach_device(nullptr); }
};

TEST_F(Headless, DelayAdvancesTheVirtualClockOnly)
{
    EXPECT_EQ(clock_us(), 0u);
    delay(1);
    EXPECT_EQ(clock_us(), 1000u);
    delay(100);
    EXPECT_EQ(clock_ms(), 101u);
    cpu_idle();
    EXPECT_EQ(headless::now_us(), 102000u);
}

TEST_F(Headless, APeriodicCallbackRunsOncePerPeriodPassedAndStopsAtReset)
{
    std::vector<uint64_t> at;
    headless::every(100, [&] { at.push_back(headless::now_us()); });
    delay(50);
    EXPECT_TRUE(at.empty());
    delay(300);  // 100, 200 and 300 ms went by in one pause: three calls, after it
    EXPECT_EQ(at, (std::vector<uint64_t>{350000, 350000, 350000}));
    delay(50);
    EXPECT_EQ(at.size(), 4u);
    headless::reset();
    delay(1000);
    EXPECT_EQ(at.size(), 4u);
}

TEST_F(Headless, CalendarCountsWholeSecondsFromItsOrigin)
{
    headless::set_calendar_origin(1000);
    EXPECT_EQ(clock_seconds(), 1000);
    delay(999);
    EXPECT_EQ(clock_seconds(), 1000);
    delay(1);
    EXPECT_EQ(clock_seconds(), 1001);
    delay(2500);
    EXPECT_EQ(clock_seconds(), 1003);
}

TEST_F(Headless, KeysComeInOrderAndGetchWaitsForTheirTime)
{
    headless::key('1');
    headless::extended(KEY_PGDN, 500);
    headless::keys("ab", 2000);
    EXPECT_EQ(headless::keys_left(), 5u);
    EXPECT_EQ(getch(), '1');
    EXPECT_EQ(clock_ms(), 0u);
    EXPECT_EQ(getch(), 0);
    EXPECT_EQ(clock_ms(), 500u);
    EXPECT_EQ(getch(), KEY_PGDN);
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(clock_ms(), 2000u);
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(clock_ms(), 2000u);
    EXPECT_THROW(getch(), headless::ScenarioEnd);
}

TEST_F(Headless, KbhitSeesAKeyOnlyOnceItIsDue)
{
    EXPECT_EQ(kbhit(), 0);
    headless::key(27, 100);
    EXPECT_EQ(kbhit(), 0);
    delay(99);
    EXPECT_EQ(kbhit(), 0);
    delay(1);
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);  // not taken
    EXPECT_EQ(getch(), 27);
    EXPECT_EQ(kbhit(), 0);
}

TEST_F(Headless, AKeyDueInThePastIsReadAtOnce)
{
    delay(300);
    headless::key('x', 100);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(getch(), 'x');
    EXPECT_EQ(clock_ms(), 300u);
}

TEST_F(Headless, CheckpointsRunJustBeforeTheirKeyAtItsTime)
{
    std::vector<std::string> seen;
    headless::key('a');
    headless::checkpoint([&] { seen.push_back("c1@" + std::to_string(clock_ms())); });
    headless::checkpoint([&] { seen.push_back("c2@" + std::to_string(clock_ms())); });
    headless::key('b', 40);
    headless::checkpoint([&] { seen.push_back("end@" + std::to_string(clock_ms())); });
    EXPECT_EQ(getch(), 'a');
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(seen, (std::vector<std::string>{"c1@40", "c2@40"}));
    // A checkpoint with no key after it runs when the script runs out.
    EXPECT_THROW(getch(), headless::ScenarioEnd);
    EXPECT_EQ(seen.back(), "end@40");
}

// A device with events at fixed times that records when each ran.
struct Recorder : ClockDevice {
    std::vector<uint64_t> due;  // ascending
    std::vector<uint64_t> ran;  // clock time at which each ran
    size_t next = 0;
    uint64_t next_event_us() override { return next < due.size() ? due[next] : UINT64_MAX; }
    void run_until(uint64_t now) override
    {
        while (next < due.size() && due[next] <= now) {
            ran.push_back(clock_us());
            next++;
        }
    }
};

TEST_F(Headless, DeviceEventsRunInOrderAtTheirExactTimes)
{
    Recorder dev;
    dev.due = {10, 2083, 2083, 4166, 999000, 1000000, 5000000};
    clock_attach_device(&dev);
    delay(1000);
    EXPECT_EQ(dev.ran, (std::vector<uint64_t>{10, 2083, 2083, 4166, 999000, 1000000}));
    EXPECT_EQ(clock_us(), 1000000u);
    // getch waiting for a due key runs the events on the way.
    headless::key('k', 6000);
    EXPECT_EQ(getch(), 'k');
    EXPECT_EQ(dev.ran.back(), 5000000u);
    EXPECT_EQ(clock_ms(), 6000u);
}

TEST_F(Headless, CpuIdleStopsAtTheNextEventWithinAMillisecond)
{
    Recorder dev;
    dev.due = {250, 1900};
    clock_attach_device(&dev);
    cpu_idle();
    EXPECT_EQ(clock_us(), 250u);
    cpu_idle();  // next event 1650 us away: a whole millisecond
    EXPECT_EQ(clock_us(), 1250u);
    cpu_idle();
    EXPECT_EQ(clock_us(), 1900u);
    EXPECT_EQ(dev.ran, (std::vector<uint64_t>{250, 1900}));
}

// A device that serves the serial interrupt at each of its times, as a byte reaching the UART's
// receive register does.
int served = 0;
void count_interrupt() { served++; }
struct Interrupter : Recorder {
    void run_until(uint64_t now) override
    {
        if (next >= due.size() || due[next] > now) return;
        ran.push_back(clock_us());
        next++;
        disable();
        call_vector(VECTOR_PORT1);
        enable();
    }
};

TEST_F(Headless, PauseEndsWhenAnInterruptIsServedOrAKeyComesDue)
{
    served = 0;
    setvect(VECTOR_PORT1, count_interrupt);
    Interrupter dev;
    dev.due = {1300, 1300, 6000, 8000};
    clock_attach_device(&dev);
    pause_until(0);  // whatever earlier tests left behind
    EXPECT_EQ(pause_until(5000), 1);
    EXPECT_EQ(clock_us(), 1300u);
    EXPECT_EQ(served, 1);  // the pause ended at the first; the second is on its way
    EXPECT_EQ(pause_until(5000), 1);
    EXPECT_EQ(served, 2);
    EXPECT_EQ(clock_us(), 1300u);
    EXPECT_EQ(pause_until(5000), 0);  // nothing more before the end: it lasts to the end
    EXPECT_EQ(clock_us(), 5000u);
    headless::key('k', 7);
    EXPECT_EQ(pause_until(7500), 1);
    EXPECT_EQ(clock_us(), 6000u);
    EXPECT_EQ(pause_until(7500), 1);
    EXPECT_EQ(clock_us(), 7000u);     // the key came due
    EXPECT_EQ(pause_until(7500), 0);  // a key already waiting does not end it again
    EXPECT_EQ(clock_us(), 7500u);
    delay(1);  // one served in a plain delay: the next pause ends at once
    EXPECT_EQ(served, 4);
    EXPECT_EQ(pause_until(9000), 1);
    EXPECT_EQ(clock_us(), 8500u);
    setvect(VECTOR_PORT1, nullptr);
}

TEST_F(Headless, PauseWithoutEventsLastsToItsEnd)
{
    Recorder dev;
    dev.due = {2500};
    clock_attach_device(&dev);
    pause_until(0);
    EXPECT_EQ(pause_until(4000), 0);
    EXPECT_EQ(clock_us(), 4000u);
    EXPECT_EQ(dev.ran, (std::vector<uint64_t>{2500}));  // events without an interrupt run on
    EXPECT_EQ(pause_until(3000), 0);                    // an end already past: at once
    EXPECT_EQ(clock_us(), 4000u);
}

TEST_F(Headless, DeviceStaysAttachedAcrossReset)
{
    Recorder dev;
    dev.due = {500};
    clock_attach_device(&dev);
    headless::reset();
    delay(1);
    EXPECT_EQ(dev.ran, (std::vector<uint64_t>{500}));
}

TEST_F(Headless, TonesAreLoggedWithVirtualTimes)
{
    delay(10);
    sound(398);
    delay(50);
    nosound();
    nosound();
    delay(5);
    sound(10);
    sound(1030);  // a new pitch ends the previous tone
    ASSERT_EQ(headless::tones().size(), 3u);
    EXPECT_EQ(headless::tones()[0].start_us, 10000u);
    EXPECT_EQ(headless::tones()[0].stop_us, 60000u);
    EXPECT_EQ(headless::tones()[0].frequency, 398u);
    EXPECT_EQ(headless::tones()[1].start_us, 65000u);
    EXPECT_EQ(headless::tones()[1].stop_us, 65000u);
    EXPECT_EQ(headless::tones()[2].frequency, 1030u);
    EXPECT_EQ(headless::tones()[2].stop_us, UINT64_MAX);
    headless::clear_logs();
    EXPECT_TRUE(headless::tones().empty());
}

int quit_calls = 0;
struct Quit {};
void quit_hook()
{
    quit_calls++;
    throw Quit{};
}

TEST_F(Headless, QuitRequestRunsTheHookAtTheNextKeyRead)
{
    quit_calls = 0;
    platform_init(quit_hook);
    headless::key('1');
    EXPECT_EQ(quit_requested(), 0);
    quit_if_requested();
    EXPECT_EQ(quit_calls, 0);
    headless::request_quit();
    EXPECT_NE(quit_requested(), 0);
    EXPECT_THROW(getch(), Quit);
    EXPECT_EQ(quit_calls, 1);
    EXPECT_EQ(headless::keys_left(), 1u);  // the key was not taken
    // A checkpoint that closes the window: the same key read runs the hook.
    headless::reset();
    headless::checkpoint([] { headless::request_quit(); });
    headless::key('2');
    EXPECT_THROW(getch(), Quit);
    EXPECT_EQ(quit_calls, 2);
    EXPECT_EQ(headless::keys_left(), 1u);
    headless::reset();
    EXPECT_EQ(quit_requested(), 0);
    platform_init(nullptr);
}

// As in the windowed backend: a pending quit counts as a key until its hook runs, so that a loop
// waiting for a key (the link's waits among them) goes back to getch.
int kbhit_in_hook = -1;
void hook_looking_at_kbhit()
{
    kbhit_in_hook = kbhit();
    throw Quit{};
}

TEST_F(Headless, PendingQuitCountsAsAKeyUntilItsHookRuns)
{
    platform_init(hook_looking_at_kbhit);
    EXPECT_EQ(kbhit(), 0);
    headless::request_quit();
    EXPECT_NE(kbhit(), 0);
    EXPECT_THROW(getch(), Quit);
    EXPECT_EQ(kbhit_in_hook, 0);  // the shutdown's own waits are not cut short by it
    EXPECT_NE(kbhit(), 0);        // still pending after the hook came back
    headless::reset();
    EXPECT_EQ(kbhit(), 0);
    platform_init(nullptr);
}

TEST_F(Headless, ResetPutsEverythingBack)
{
    headless::key('a', 10);
    headless::checkpoint([] {});
    delay(20);
    sound(100);
    headless::set_display_available(false);
    cprintf("x");
    headless::reset();
    EXPECT_EQ(headless::keys_left(), 0u);
    EXPECT_EQ(clock_us(), 0u);
    EXPECT_TRUE(headless::tones().empty());
    EXPECT_TRUE(headless::texts().empty());
    EXPECT_TRUE(StartGraphics());
    EXPECT_THROW(getch(), headless::ScenarioEnd);
}

// A key source is asked before every key read, may answer with a key (or a key due later) after
// seeing the time, ends the scenario by queueing none, and goes with reset().
TEST_F(Headless, KeySourceIsAskedBeforeEachKeyRead)
{
    std::vector<uint64_t> asked;
    headless::key_source([&] {
        asked.push_back(clock_ms());
        if (headless::keys_left()) return;  // one still waiting: nothing added
        if (asked.size() == 1)
            headless::key('a');
        else if (asked.size() == 2)
            headless::key('b', clock_ms() + 50);
    });
    EXPECT_EQ(getch(), 'a');
    EXPECT_EQ(kbhit(), 0);  // kbhit never asks the source
    delay(10);
    EXPECT_EQ(getch(), 'b');
    EXPECT_EQ(clock_ms(), 60u);
    EXPECT_THROW(getch(), headless::ScenarioEnd);
    EXPECT_EQ(asked, (std::vector<uint64_t>{0, 10, 60}));

    headless::reset();
    headless::keys("z");
    EXPECT_EQ(getch(), 'z');
    EXPECT_EQ(asked.size(), 3u);
    EXPECT_THROW(getch(), headless::ScenarioEnd);
}

TEST_F(Headless, TextScreenIsWrittenAsPng)
{
    gotoxy(20, 12);
    cprintf("CONNECTING TO CONTROL UNIT, WAIT PLEASE ....");
    const std::string path = std::string(OVI27_TEST_OUTPUT_DIR) + "/text_screen.png";
    ASSERT_TRUE(headless::write_png(path));
    EXPECT_FALSE(headless::write_png("no-such-dir/x.png"));
}

}  // namespace
