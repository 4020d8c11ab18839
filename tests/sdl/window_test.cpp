// The windowed backend in-process on SDL's dummy video driver: key events through the FIFO
// (text input, Alt combinations, Alt+Enter kept by the window), the clock driving an attached
// device, and closing the window running the quit hook at the next key read.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/lifecycle.h"
#include "platform/sdl/backend.h"

namespace {

// Before anything opens SDL: a window that draws nowhere (in memory, without the GL libraries the
// offscreen driver loads), and no sound card needed.
const bool kEnvironment = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

void push_key(SDL_Keycode sym, uint16_t mod) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void push_key_up(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = sym;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void push_text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Every key byte the pushed events gave (they are all queued already: nothing to wait for).
std::vector<int> read_keys() {
    std::vector<int> got;
    while (kbhit()) got.push_back(getch());
    return got;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(kEnvironment);
        ASSERT_TRUE(sdlwin::ensure_window()) << SDL_GetError();
        while (kbhit()) getch();  // nothing left from an earlier test
    }
};

TEST_F(Window, KeyEventsBecomePcKeyBytes) {
    push_key(SDLK_UP, KMOD_NUM);
    // Alt+N may come with a text copy of the letter: only 0, 49 reaches the program.
    push_key(SDLK_n, KMOD_LALT);
    push_text("n");
    push_key_up(SDLK_n);
    // Alt+Enter goes fullscreen and gives nothing.
    push_key(SDLK_RETURN, KMOD_LALT);
    push_key_up(SDLK_RETURN);
    // A character the layout has no key for comes as text alone.
    push_text("\xC3\xA9");
    push_key(SDLK_a, KMOD_NONE);
    push_text("a");
    push_key_up(SDLK_a);
    push_key(SDLK_a, KMOD_LCTRL);
    // Text right after a plain extended key (before its release) is a key of its own.
    push_key(SDLK_F1, KMOD_NONE);
    push_text("\xC3\xA8");
    push_key(SDLK_ESCAPE, KMOD_NONE);
    EXPECT_EQ(read_keys(), (std::vector<int>{0, 72, 0, 49, 0x82, 'a', 1, 0, 59, 0x8A, 27}));
    EXPECT_EQ(quit_requested(), 0);
}

TEST_F(Window, KbhitSeesAKeyWithoutTakingIt) {
    EXPECT_EQ(kbhit(), 0);
    push_key(SDLK_DELETE, KMOD_NONE);
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(read_keys(), (std::vector<int>{0, 83}));
}

TEST_F(Window, PresentingWorks) {
    EXPECT_EQ(sdlwin::present_now(), 0);
}

// Events every `step_us`, recording the time each was run at.
struct StepDevice : ClockDevice {
    uint64_t next, step;
    int left;
    std::vector<uint64_t> due, ran_at;
    StepDevice(uint64_t first, uint64_t step_us, int count) : next(first), step(step_us), left(count) {}
    uint64_t next_event_us() override { return left > 0 ? next : UINT64_MAX; }
    void run_until(uint64_t now_us) override {
        while (left > 0 && next <= now_us) {
            due.push_back(next);
            ran_at.push_back(now_us);
            next += step;
            --left;
        }
    }
};

TEST(Clock, DelayRunsTheDeviceEventsDueWhileItWaits) {
    const uint64_t start = clock_us();
    StepDevice dev(start + 500, 700, 20);  // the last one due at start + 13.8 ms
    clock_attach_device(&dev);
    delay(20);
    clock_attach_device(nullptr);
    const uint64_t end = clock_us();
    EXPECT_GE(end - start, 20000u) << "delay returned early";
    ASSERT_EQ(dev.due.size(), 20u);
    for (size_t i = 0; i < dev.due.size(); ++i) EXPECT_GE(dev.ran_at[i], dev.due[i]) << i;
}

TEST(Clock, CpuIdleRunsAnEventThatFallsDue) {
    StepDevice dev(clock_us() + 300, 1000, 1);
    clock_attach_device(&dev);
    for (int i = 0; i < 100 && dev.due.empty(); ++i) cpu_idle();
    clock_attach_device(nullptr);
    EXPECT_EQ(dev.due.size(), 1u);
}

TEST(Clock, CountsAgree) {
    const uint64_t us = clock_us();
    const uint32_t ms = clock_ms();
    EXPECT_LE(us / 1000, ms);
    EXPECT_NEAR(clock_seconds(), static_cast<int32_t>(time(nullptr)), 1);
}

void close_then_read() {
    platform_init([] { std::exit(42); });  // the program's shutdown
    if (!sdlwin::ensure_window()) std::exit(2);
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    delay(5);  // closing is noticed while waiting, but nothing ends yet
    if (!quit_requested()) std::exit(3);
    if (!kbhit()) std::exit(4);  // a pending quit sends key loops back to getch
    getch();
    std::exit(5);
}

TEST(WindowDeathTest, ClosingTheWindowRunsTheQuitHookAtTheNextKeyRead) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(close_then_read(), ::testing::ExitedWithCode(42), "");
}

}  // namespace
