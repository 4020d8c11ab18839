// What the pieces of the windowed backend (window, terminal fallback, clock, lifecycle) share;
// nothing outside platform/sdl, its tests and its benchmark includes this.
#pragma once

#include <cstdint>
#include <string>

namespace sdlwin {

// --- window.cpp ---
// Opens the window on first need; true while it is open.
bool ensure_window();
// One round of the backend's housekeeping, done whenever the program waits: signals, the
// attached clock device, window events (keys, close, resize) or terminal input, and presenting
// the picture when it changed (when earliest_present_us allows; `deferred` for a poll of the
// keyboard and within a wait on the line).
void service(bool deferred = false);
// Sleep until at most until_us (clock_us), waking early for input, a signal, the next device
// event and the next due presentation; UINT64_MAX waits for those alone.
void wait_until(uint64_t until_us);
// Like wait_until, but without waiting on the window's own event queue: until at most until_us,
// waking early for a served interrupt (after interrupts_served() read `seen`), input on the
// display connection or the terminal, a signal, the next device event and the next due
// presentation. With a test `ready`, only an interrupt after which it holds ends the wait;
// `deferred`, a changed picture wakes it only once earliest_present_us(..., true) allows.
void wait_for_interrupt(uint64_t until_us, uint64_t seen, int (*ready)(void) = nullptr,
                        bool deferred = false);
// Key bytes that have come since the program started (taken or not).
uint64_t keys_come();
// Present the current picture now, whatever changed (benchmark); 0 when presented.
int present_now();
// The picture as shown, 0xAARRGGBB, pitch in pixels: the graphics screen, or the text screen
// centred in the 640 x 480 frame. cursor_on is the blink phase.
void compose_frame(uint32_t* pixels, int pitch, bool cursor_on);

// A request to the unit has begun to go out: service() with the picture presented if it changed,
// now that the request's, the unit's and the reply's time on the line cover a present.
void service_request();

// The earliest a changed picture may be presented, the one before having been presented at
// last_us and having held the program cost_us: at most 60 presentations a second, and where they
// are slow (a rasterizer on the processor takes milliseconds each) at most a quarter of the
// time. Deferred, not before the picture is a tenth of a second old, nor while requests keep
// going out (the last at request_us) within a tenth of a second of each other: a poll of the
// keyboard comes between a reply and the next request, and a wait on the line may end any
// moment, where a present would hold up the exchange; the next request presents it anyway.
uint64_t earliest_present_us(uint64_t last_us, uint64_t cost_us, bool deferred,
                             uint64_t request_us = 0);

// The scale the window opens at: the largest whole multiple of 640 x 480 that fits a display's
// usable area (desktop less panels) with room left for the window's frame and title bar; at
// least 1.
int opening_scale(int usable_w, int usable_h);

// --- display_fd.cpp ---
// The descriptor of the window's display connection (X11), -1 when there is none to wait on.
int display_fd(struct SDL_Window* window);

// --- screenshot.cpp ---
// The picture as shown (cursor_on: the blink phase on screen) saved in the current directory as
// ovi27-YYYYMMDD-HHMMSS.png, 640 x 480 with the 16-colour palette; a second picture within the
// same second gets -2, -3 ... before .png. Returns the file name, or "" when it could not be
// written (the reason is on standard error).
std::string save_screenshot(bool cursor_on);
// The file name a picture taken at local time t is given first.
std::string screenshot_name(long long t);

// --- clock.cpp ---
uint64_t device_next_us();  // UINT64_MAX when no device or no event
void device_run();          // run the device's events due now

// --- lifecycle.cpp ---
// Once a signal has arrived: exit(128 + signal), or at a key read (see key_wait) a quit request
// that ends with that status after the program's own shutdown.
void check_signal();
void key_wait(bool waiting);  // getch is waiting for a key
// Readable once a signal has arrived, so that waits can end for it; -1 when the program installed
// no signal handlers (then a signal ends the process by itself).
int signal_fd();
void request_quit();   // the user closed the window (or input ended)
bool shutting_down();  // the quit hook is running

// --- terminal.cpp: key input when there is no window ---
// Reads whatever the terminal (or a pipe on stdin) has now, without waiting, and appends the
// key bytes to keys. The terminal is put in non-canonical, no-echo mode on the first call and
// restored at exit.
void terminal_read(std::string& keys);
bool terminal_eof();  // stdin ended (or is unusable)
void terminal_wait(
    int ms);              // until stdin is readable, a signal came or ms have passed (-1: no limit)
bool terminal_pending();  // part of an escape sequence waits for its end (or a time-out)
void terminal_restore_now();  // async-signal-safe restore, for the signal path

}  // namespace sdlwin
