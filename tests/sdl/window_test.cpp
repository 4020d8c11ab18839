// The windowed backend in-process on SDL's dummy video driver: key events through the FIFO
// (text input, Alt combinations, Alt+Enter kept by the window), the clock driving an attached
// device, closing the window running the quit hook at the next key read, Print Screen saving the
// picture, and the scale the window opens at.
#include <gtest/gtest.h>

#include <SDL.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/clock_device.h"
#include "platform/console.h"
#include "platform/lifecycle.h"
#include "platform/sdl/backend.h"
#include "tests/support/names.h"
#include "tests/support/scratch.h"

namespace {

// Before anything opens SDL: a window that draws nowhere (in memory, without the GL libraries the
// offscreen driver loads), and no sound card needed.
const bool kEnvironment = [] {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    return true;
}();

void push_key(SDL_Keycode sym, uint16_t mod)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void push_key_up(SDL_Keycode sym)
{
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.keysym.sym = sym;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

void push_text(const char* utf8)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    ASSERT_EQ(SDL_PushEvent(&e), 1);
}

// Every key byte the pushed events gave (they are all queued already: nothing to wait for).
std::vector<int> read_keys()
{
    std::vector<int> got;
    while (kbhit()) got.push_back(getch());
    return got;
}

class Window : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kEnvironment);
        ASSERT_TRUE(sdlwin::ensure_window()) << SDL_GetError();
        while (kbhit()) getch();  // nothing left from an earlier test
    }
};

TEST_F(Window, KeyEventsBecomePcKeyBytes)
{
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

TEST_F(Window, KbhitSeesAKeyWithoutTakingIt)
{
    EXPECT_EQ(kbhit(), 0);
    push_key(SDLK_DELETE, KMOD_NONE);
    EXPECT_NE(kbhit(), 0);
    EXPECT_NE(kbhit(), 0);
    EXPECT_EQ(read_keys(), (std::vector<int>{0, 83}));
}

TEST_F(Window, PresentingWorks) { EXPECT_EQ(sdlwin::present_now(), 0); }

// A PNG file as 0xRRGGBB pixels; empty when it cannot be read.
struct Png {
    unsigned w = 0, h = 0, colormap_entries = 0;
    bool paletted = false;
    std::vector<uint32_t> rgb;
};

Png read_png(const std::string& path)
{
    Png out;
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&img, path.c_str())) return out;
    out.paletted = (img.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    out.colormap_entries = img.colormap_entries;
    img.format = PNG_FORMAT_RGB;
    std::vector<png_byte> buf(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, buf.data(), 0, nullptr)) return out;
    out.w = img.width;
    out.h = img.height;
    for (size_t k = 0; k + 2 < buf.size(); k += 3)
        out.rgb.push_back(uint32_t(buf[k]) << 16 | uint32_t(buf[k + 1]) << 8 | buf[k + 2]);
    return out;
}

// The window's picture as compose_frame makes it, without alpha.
std::vector<uint32_t> screen_picture()
{
    std::vector<uint32_t> px(640 * 480);
    sdlwin::compose_frame(px.data(), 640, false);
    for (auto& p : px) p &= 0xFFFFFF;
    return px;
}

// Runs a test in a directory of its own, as the current directory, and goes back afterwards; the
// pictures it saved stay there to be looked at.
class InScratchDir : public Window {
protected:
    std::filesystem::path dir;
    std::optional<ScratchDirectory> scratch;
    void SetUp() override
    {
        Window::SetUp();
        dir = std::filesystem::path(OVI27_TEST_OUTPUT_DIR) / "sdl-window" / TestName();
        scratch.emplace(dir, true);
        ASSERT_TRUE(scratch->entered()) << dir;
    }
    void TearDown() override { scratch.reset(); }
    std::vector<std::string> pictures() const
    {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(InScratchDir, PrintScreenSavesThePictureAndGivesNoKey)
{
    _setcursortype(_NOCURSOR);
    clrscr();
    gotoxy(3, 5);
    cprintf("PRINT SCREEN");
    push_key(SDLK_PRINTSCREEN, KMOD_NONE);
    push_key_up(SDLK_PRINTSCREEN);
    push_key(SDLK_a, KMOD_NONE);
    push_text("a");
    push_key_up(SDLK_a);
    EXPECT_EQ(read_keys(),
              (std::vector<int>{'a'}));  // Print Screen gave nothing, the next key came

    const auto names = pictures();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(names[0].size() == 25 && names[0].rfind("ovi27-", 0) == 0 &&
                names[0].substr(14, 1) == "-" && names[0].substr(21) == ".png")
        << names[0];
    const Png png = read_png((dir / names[0]).string());
    ASSERT_EQ(png.w, 640u);
    ASSERT_EQ(png.h, 480u);
    EXPECT_TRUE(png.paletted);
    EXPECT_LE(png.colormap_entries, 16u);
    EXPECT_TRUE(png.rgb == screen_picture()) << "the saved picture differs from the window's";
    EXPECT_NE(std::count(png.rgb.begin(), png.rgb.end(), 0xAAAAAAu), 0) << "the text is missing";
    _setcursortype(_NORMALCURSOR);
}

TEST_F(InScratchDir, APictureNeverReplacesAnEarlierOne)
{
    const std::string first = sdlwin::save_screenshot(false);
    const std::string second = sdlwin::save_screenshot(false);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(second.empty());
    EXPECT_NE(first, second);
    EXPECT_EQ(pictures().size(), 2u);
}

TEST(ScreenshotName, IsTheLocalDateAndTime)
{
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(sdlwin::screenshot_name(1781358245), "ovi27-20260613-134405.png");
}

struct ScaleCase {
    const char* name;
    int usable_w, usable_h;
    int scale;
};

const ScaleCase kScales[] = {
    {"small laptop 1366x768 less a panel", 1366, 740, 1},
    {"exactly 640x480 leaves no room for the frame", 640, 480, 1},
    {"smaller than the picture", 320, 200, 1},
    {"full HD less a panel", 1920, 1050, 2},
    {"full HD without a panel", 1920, 1080, 2},
    {"1280x1024 is one tall", 1280, 994, 1},
    {"1600x1200 just fits two", 1600, 1200, 2},
    {"2560x1440 less a panel", 2560, 1400, 2},
    {"4K less a panel", 3840, 2110, 4},
    {"wide and short takes the height", 5120, 1080, 2},
    {"narrow and tall takes the width", 1300, 4000, 2},
};

class OpeningScale : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(OpeningScale, LargestWholeMultipleThatFits)
{
    const ScaleCase& c = GetParam();
    EXPECT_EQ(sdlwin::opening_scale(c.usable_w, c.usable_h), c.scale);
}

INSTANTIATE_TEST_SUITE_P(Displays, OpeningScale, ::testing::ValuesIn(kScales),
                         [](const auto& info) { return CaseName(info.param.name); });

// Events every `step_us`, recording the time each was run at.
struct StepDevice : ClockDevice {
    uint64_t next, step;
    int left;
    std::vector<uint64_t> due, ran_at;
    StepDevice(uint64_t first, uint64_t step_us, int count)
        : next(first), step(step_us), left(count)
    {}
    uint64_t next_event_us() override { return left > 0 ? next : UINT64_MAX; }
    void run_until(uint64_t now_us) override
    {
        while (left > 0 && next <= now_us) {
            due.push_back(next);
            ran_at.push_back(now_us);
            next += step;
            --left;
        }
    }
};

// When a changed picture may be presented, after one presented at 1 s that took cost_us, the
// last request having begun to go out at request_us.
struct PresentCase {
    uint64_t cost_us;
    bool deferred;
    uint64_t request_us;
    uint64_t earliest_us;
};
const PresentCase kPresentCases[] = {
    {1000, false, 0, 1016667},        // 60 a second
    {9000, false, 0, 1036000},        // slow presents: a quarter of the time
    {9000, false, 1030000, 1036000},  // a request presents whenever one is due
    {1000, true, 0, 1100000},         // a poll or a wait on the line: a tenth of a second late
    {30000, true, 0, 1120000},        // ... or later still where presents are that slow
    {1000, true, 1050000, 1150000},   // ... and not while requests keep going out
};

TEST(Presentation, ComesAtMost60TimesASecondAndDeferredOnlyWhenLateAndTheLineQuiet)
{
    for (const PresentCase& c : kPresentCases) {
        EXPECT_EQ(sdlwin::earliest_present_us(1000000, c.cost_us, c.deferred, c.request_us),
                  c.earliest_us)
            << "cost " << c.cost_us << " deferred " << c.deferred << " request " << c.request_us;
    }
}

TEST(Clock, DelayRunsTheDeviceEventsDueWhileItWaits)
{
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

TEST(Clock, CpuIdleRunsAnEventThatFallsDue)
{
    StepDevice dev(clock_us() + 300, 1000, 1);
    clock_attach_device(&dev);
    for (int i = 0; i < 100 && dev.due.empty(); ++i) cpu_idle();
    clock_attach_device(nullptr);
    EXPECT_EQ(dev.due.size(), 1u);
}

TEST(Clock, CountsAgree)
{
    const uint64_t us = clock_us();
    const uint32_t ms = clock_ms();
    EXPECT_LE(us / 1000, ms);
    EXPECT_NEAR(clock_seconds(), static_cast<int32_t>(time(nullptr)), 1);
}

void close_then_read()
{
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

TEST(WindowDeathTest, ClosingTheWindowRunsTheQuitHookAtTheNextKeyRead)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(close_then_read(), ::testing::ExitedWithCode(42), "");
}

}  // namespace
