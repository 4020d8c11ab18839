// Test backend: scripted keys, the virtual clock driving the attached device, the tone log, the
// quit request, the display switch and PNG dumps of the screen as shown.
#include "platform/headless/headless.h"

#include <png.h>

#include <cstdio>
#include <deque>
#include <memory>

#include "platform/clock.h"
#include "platform/clock_device.h"
#include "platform/console.h"
#include "platform/core/core.h"
#include "platform/core/interrupt_wait.h"
#include "platform/lifecycle.h"
#include "platform/records.h"
#include "platform/sound.h"

namespace headless {

namespace {

constexpr int32_t kDefaultCalendar = 946684800;  // 2000-01-01 00:00:00 UTC

// Before any test has reset the backend, nothing is recorded either.
[[maybe_unused]] const bool records_off = (records_folder_set(""), true);

struct ScriptedKey {
    uint8_t byte;
    uint64_t due_us;
    std::vector<std::function<void()>> checkpoints;  // run just before the key is read
};

std::deque<ScriptedKey> script;
std::vector<std::function<void()>> pending_checkpoints;  // waiting for the next key queued
std::function<void()> source;                            // asked when the script runs out
uint64_t now = 0;                                        // virtual microseconds
int32_t calendar_origin = kDefaultCalendar;
ClockDevice* device = nullptr;
bool display = true;
bool quit_flag = false;
int quit_status = 0;        // what the quit hook ends the program with
bool in_quit_hook = false;  // the hook is running: a pending quit no longer counts as a key
void (*quit_hook)(void) = nullptr;
std::vector<Tone> tone_log;

std::function<void()> ticker;  // headless::every()
uint64_t period_us = 0;
uint64_t ticker_due_us = 0;

uint64_t seen_interrupts = 0;  // served interrupts when a pause last returned

// Move the clock to `until`, running the device's events in time order at their own times.
// With `early`, stop as soon as one of them has served an interrupt or a key has
// come due on the way: true when it stopped before `until`.
bool advance_clock(uint64_t until, bool early) {
    const uint64_t served = core::interrupts_served();
    const uint64_t key_due = early && !script.empty() && script.front().due_us > now
                                 ? script.front().due_us
                                 : UINT64_MAX;
    // A device may queue follow-up events at the same instant; one that keeps reporting the same
    // due event without running it would hang the test, so give up on it after a while.
    int stalled = 0;
    while (device && stalled < 100000) {
        const uint64_t next = device->next_event_us();
        if (next == UINT64_MAX || next > until) break;
        if (key_due < next) break;
        if (next > now) now = next;
        device->run_until(now);
        if (early && core::interrupts_served() != served) return now < until;
        stalled = device && device->next_event_us() == next ? stalled + 1 : 0;
    }
    if (key_due <= until && key_due > now) {
        now = key_due;
        return now < until;
    }
    if (until > now) now = until;
    return false;
}

bool advance_to(uint64_t until, bool early = false) {
    const bool stopped = advance_clock(until, early);
    // The periodic callback runs after the time has passed, as often as its period went by.
    while (ticker && period_us > 0 && now >= ticker_due_us) {
        ticker_due_us += period_us;
        ticker();
    }
    return stopped;
}

// Text log on from the start in tests.
[[maybe_unused]] const bool log_ready = (core::set_text_log(true), true);

}  // namespace

void reset() {
    core::reset();
    core::set_text_log(true);
    script.clear();
    pending_checkpoints.clear();
    source = nullptr;
    now = 0;
    calendar_origin = kDefaultCalendar;
    display = true;
    quit_flag = false;
    quit_status = 0;
    tone_log.clear();
    records_folder_set("");  // a test records only into a folder it names
    ticker = nullptr;
}

void every(uint64_t period_ms, std::function<void()> fn) {
    ticker = std::move(fn);
    period_us = period_ms * 1000;
    ticker_due_us = now + period_us;
}

void key(uint8_t byte, uint64_t at_ms) {
    ScriptedKey k{byte, at_ms * 1000, std::move(pending_checkpoints)};
    pending_checkpoints.clear();
    script.push_back(std::move(k));
}

void keys(const std::string& bytes, uint64_t at_ms) {
    for (char c : bytes) key(static_cast<uint8_t>(c), at_ms);
}

void extended(uint8_t scan_code, uint64_t at_ms) {
    key(0, at_ms);
    key(scan_code, at_ms);
}

void checkpoint(std::function<void()> fn) { pending_checkpoints.push_back(std::move(fn)); }

size_t keys_left() { return script.size(); }

void key_source(std::function<void()> fn) { source = std::move(fn); }

uint64_t now_us() { return now; }
void set_calendar_origin(int32_t seconds) { calendar_origin = seconds; }
void set_display_available(bool available) { display = available; }
void request_quit() { quit_flag = true; }
void request_quit_by_signal(int sig) {
    quit_flag = true;
    quit_status = 128 + sig;
}

const std::vector<Tone>& tones() { return tone_log; }
const std::vector<core::TextDraw>& texts() { return core::text_log(); }

void clear_logs() {
    tone_log.clear();
    core::clear_text_log();
}

unsigned pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= core::kWidth || y >= core::kHeight) return 0;
    return core::framebuffer()[y * core::kWidth + x];
}

bool write_png(const std::string& path) {
    const bool gfx = core::graphics_mode();
    const int w = core::kWidth, h = gfx ? core::kHeight : core::kRows * 16;
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    auto put = [&](int x, int y, uint32_t c) {
        uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        p[0] = static_cast<uint8_t>(c >> 16);
        p[1] = static_cast<uint8_t>(c >> 8);
        p[2] = static_cast<uint8_t>(c);
    };
    if (gfx) {
        const uint8_t* fb = core::framebuffer();
        const uint32_t bk = core::kPalette[core::background_color() & 15];
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                uint8_t v = fb[y * w + x];
                put(x, y, v ? core::kPalette[v & 15] : bk);
            }
    } else {
        const core::Cell* cells = core::text_cells();
        for (int r = 0; r < core::kRows; r++)
            for (int c = 0; c < core::kColumns; c++) {
                const core::Cell cell = cells[r * core::kColumns + c];
                const uint8_t* g = core::glyph8x16(cell.ch);
                const uint32_t fg = core::kPalette[cell.attr & 15],
                               bg = core::kPalette[(cell.attr >> 4) & 7];
                for (int y = 0; y < 16; y++)
                    for (int x = 0; x < 8; x++)
                        put(c * 8 + x, r * 16 + y, g && (g[y] & (0x80 >> x)) ? fg : bg);
            }
    }

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(f);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < h; y++) png_write_row(png, &rgb[static_cast<size_t>(y) * w * 3]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

}  // namespace headless

using namespace headless;

// ---- console.h: keys ---------------------------------------------------------------------

int getch(void) {
    quit_if_requested();
    file_append_sync_due();  // a key read is where the records' appends reach the disk
    if (source) source();
    if (script.empty()) {
        // Checkpoints queued after the last key still run: they check the final state.
        auto last = std::move(pending_checkpoints);
        pending_checkpoints.clear();
        for (auto& fn : last) fn();
        quit_if_requested();
        throw ScenarioEnd{};
    }
    if (script.front().due_us > now) advance_to(script.front().due_us);
    auto checks = std::move(script.front().checkpoints);
    script.front().checkpoints.clear();
    for (auto& fn : checks) fn();
    // A checkpoint closing the window takes effect at this very key read.
    if (!checks.empty()) quit_if_requested();
    if (script.empty()) throw ScenarioEnd{};  // a checkpoint may clear the script
    uint8_t byte = script.front().byte;
    script.pop_front();
    return byte;
}

// A pending quit counts as a key, as in the windowed backend, so that loops waiting for one go
// back to getch, which runs the quit hook.
int kbhit(void) {
    if (quit_flag && !in_quit_hook) return 1;
    return !script.empty() && script.front().due_us <= now ? 1 : 0;
}

// ---- sound.h -----------------------------------------------------------------------------

void sound(unsigned frequency) {
    if (!tone_log.empty() && tone_log.back().stop_us == UINT64_MAX) {
        if (tone_log.back().frequency == frequency) return;  // already sounding
        tone_log.back().stop_us = now;
    }
    tone_log.push_back(Tone{now, UINT64_MAX, frequency});
}

void nosound(void) {
    if (!tone_log.empty() && tone_log.back().stop_us == UINT64_MAX) tone_log.back().stop_us = now;
}

// ---- clock.h -----------------------------------------------------------------------------

void delay(unsigned milliseconds) { advance_to(now + uint64_t{milliseconds} * 1000); }

int pause_until(uint64_t until_us) {
    const uint64_t served = core::interrupts_served();
    if (served != seen_interrupts) {  // served since the last pause: the caller may not know
        seen_interrupts = served;
        return 1;
    }
    const bool early = advance_to(until_us, true);
    seen_interrupts = core::interrupts_served();
    return early ? 1 : 0;
}
// Virtual time passes the same with or without the test: a pause ends at every interrupt.
int pause_until_ready(uint64_t until_us, int (*)(void)) { return pause_until(until_us); }
uint32_t clock_ms(void) { return static_cast<uint32_t>(now / 1000); }
uint64_t clock_us(void) { return now; }
int32_t clock_seconds(void) { return calendar_origin + static_cast<int32_t>(now / 1000000); }

void cpu_idle(void) {
    uint64_t next = device ? device->next_event_us() : UINT64_MAX;
    if (next != UINT64_MAX && next <= now + 1000)
        advance_to(next > now ? next : now);
    else
        advance_to(now + 1000);
}

void cpu_idle_ready(int (*)(void)) { cpu_idle(); }

void clock_attach_device(ClockDevice* d) { device = d; }

// ---- lifecycle.h -------------------------------------------------------------------------

void platform_init(void (*hook)(void)) { quit_hook = hook; }
int quit_requested(void) { return quit_flag ? 1 : 0; }
int quit_exit_status(void) { return quit_status; }
void quit_if_requested(void) {
    // As in the windowed build, the hook's own exchanges do not start it again.
    if (!quit_flag || !quit_hook || in_quit_hook) return;
    struct InHook {
        bool before = in_quit_hook;
        InHook() { in_quit_hook = true; }
        ~InHook() { in_quit_hook = before; }  // the hook may throw in tests
    } in_hook;
    quit_hook();
}

// ---- core.h backend hooks ----------------------------------------------------------------

int backend_graphics_open(void) { return display ? 0 : 1; }
void backend_graphics_close(void) {}
void backend_console_write(const char*, int) {}
