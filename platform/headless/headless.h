// Test backend: framebuffer and text screen in memory, scripted keys, the virtual clock, and logs
// of tones and drawn text, so that screens can be driven and checked exactly and fast.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace headless {

// Thrown by getch() when the key script is exhausted: the scenario ends there.
struct ScenarioEnd {};

// Everything back to its start: screen, text screen, logs, key script, clock at 0, quit flag,
// display available. Attached clock devices stay attached.
void reset();

// Keys. Each key byte is due at a virtual time (ms); 0 means as soon as it is asked for. kbhit()
// sees a key only once it is due; getch() waits (advancing the clock) until the next key is due.
void key(uint8_t byte, uint64_t at_ms = 0);
void keys(const std::string& bytes, uint64_t at_ms = 0);
void extended(uint8_t scan_code, uint64_t at_ms = 0);  // 0 then the scan code
// A callback run just before the next key queued after it is read by getch().
void checkpoint(std::function<void()> fn);
size_t keys_left();
// A source of keys asked by getch() each time before it takes a key: it may queue keys (with
// key()/keys()/extended()) after looking at the screen; when none is waiting afterwards the
// scenario ends. Lets a test answer what the program shows instead of typing ahead of it.
// Cleared by reset().
void key_source(std::function<void()> fn);

// The virtual clock.
uint64_t now_us();
// Runs fn each time another period_ms of virtual time has passed (a benchmark samples there);
// an empty function stops it. Cleared by reset().
void every(uint64_t period_ms, std::function<void()> fn);
void set_calendar_origin(int32_t seconds);  // clock_seconds() = origin + whole seconds elapsed

// Whether initgraph finds a display.
void set_display_available(bool available);
// Ask the program to quit as closing the window would.
void request_quit();
// The same for signal `sig` arriving at a key read: the program ends with status 128 + sig.
void request_quit_by_signal(int sig);

struct Tone {
    uint64_t start_us;
    uint64_t stop_us;  // UINT64_MAX while still sounding
    unsigned frequency;
};
const std::vector<Tone>& tones();

// outtextxy and console writes (core::TextDraw), logged from reset() on.
const std::vector<core::TextDraw>& texts();
void clear_logs();

unsigned pixel(int x, int y);  // colour index, as getpixel
// The screen as shown (graphics or text screen) as a PNG; true on success.
bool write_png(const std::string& path);

}  // namespace headless
