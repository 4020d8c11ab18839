// The window of the windowed build: the text screen and the graphics screen in one SDL2 window,
// the keyboard FIFO fed from its events, and the terminal fallback when no window can be opened.
#include <SDL.h>

#ifdef _WIN32
#include <io.h>
#define STDIN_FILENO 0
#else
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/core/core.h"
#include "platform/core/cp437.h"
#include "platform/core/interrupt_wait.h"
#include "platform/lifecycle.h"
#include "platform/records.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/keymap.h"

namespace {

constexpr int kFrameW = core::kWidth;
constexpr int kFrameH = core::kHeight;
constexpr int kCellW = 8, kCellH = 16;
// The 640 x 400 text screen sits in the middle of the 4:3 frame.
constexpr int kTextTop = (kFrameH - core::kRows * kCellH) / 2;
constexpr uint64_t kFrameUs = 16667;        // at most about 60 presentations a second
constexpr uint64_t kLateUs = 100000;        // a deferred picture still shown 10 times a second
constexpr uint64_t kBlinkUs = 250000;       // cursor on and off times
constexpr uint64_t kLongestWaitUs = 10000;  // checks this often when nothing else can wake a wait
constexpr size_t kKeyBufferBytes = 128;     // a busy program loses keys beyond this, like a PC

enum class Display { Unopened, Open, Failed, Closed };

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};

struct Window {
    std::unique_ptr<SDL_Window, WindowDeleter> window;
    std::unique_ptr<SDL_Renderer, WindowDeleter> renderer;
    std::unique_ptr<SDL_Texture, WindowDeleter> texture;
    ~Window() {
        // Texture and renderer go before the window they belong to.
        texture.reset();
        renderer.reset();
        window.reset();
    }
};

Display g_display = Display::Unopened;
std::unique_ptr<Window> g_win;
bool g_no_font = false;  // the console font is missing: console text goes to stdout too
std::deque<uint8_t> g_keys;
uint64_t g_keys_come = 0;      // key bytes put in g_keys, ever
int g_display_fd = -1;         // the display connection, readable when it has events for us
bool g_drop_text = false;      // the key press just translated also produced text input
bool g_any_key_given = false;  // stdin ended and getch has answered once

uint64_t g_presented_generation = UINT64_MAX;
bool g_redraw = true;             // the window itself needs a new picture (exposed, resized)
bool g_presented_cursor = false;  // blink phase shown last
uint64_t g_last_present_us = 0;
uint64_t g_present_cost_us = 0;  // how long the last presentation held the program
uint64_t g_last_request_us = 0;  // when the last request to the unit began to go out
bool g_ever_presented = false;
int g_windowed_w = 0, g_windowed_h = 0;  // window size before going fullscreen
// Asking SDL for events costs a dozen system calls on X11, and the link's waits look for keys
// every millisecond: SDL is asked only when something may be there (see events_may_wait).
bool g_pump_due = true;  // our own SDL calls may have read events into Xlib's queue
uint64_t g_last_pump_us = 0;

// SDL is shut down under this lock, and the signal watcher pushes its event under it while SDL is
// still there. Never destroyed: the watcher may outlive the exit handlers.
std::mutex& sdl_lock() {
    static std::mutex* m = new std::mutex;
    return *m;
}
bool g_sdl_video = false;  // the video subsystem is up (guarded by sdl_lock)

// A signal cannot wake SDL_WaitEventTimeout by itself: this thread waits for the byte the signal
// handler writes and pushes an event, so that the program's wait ends and it exits at once.
void start_signal_watcher() {
#ifdef _WIN32
    // No signals there: a console's Ctrl+C pushes its event itself (win32/lifecycle.cpp).
#else
    static bool started = false;
    const int fd = sdlwin::signal_fd();
    if (started || fd < 0) return;
    started = true;
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);  // signals are handled on the program's threads
    std::thread([fd] {
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, -1) < 0 && errno == EINTR) {}
        std::lock_guard<std::mutex> g(sdl_lock());
        if (!g_sdl_video) return;
        SDL_Event e{};
        e.type = SDL_USEREVENT;
        SDL_PushEvent(&e);
    }).detach();
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
#endif
}

void close_window() {
    g_win.reset();
    g_display_fd = -1;
    std::lock_guard<std::mutex> g(sdl_lock());
    g_sdl_video = false;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // The last one out shuts SDL down completely (its D-Bus connection included).
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

// The window opens at the scale the first display's usable area (desktop less panels) allows.
int initial_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    return sdlwin::opening_scale(usable.w, usable.h);
}

// SDL falls back to drivers that draw nowhere when no display is there; they count as a display
// only when asked for by name (SDL_VIDEODRIVER, as the presentation benchmark does).
bool is_headless_driver(const char* name) {
    return name && (SDL_strcmp(name, "offscreen") == 0 || SDL_strcmp(name, "dummy") == 0 ||
                    SDL_strcmp(name, "evdev") == 0);
}

bool headless_driver_wanted() {
    const char* v = SDL_getenv("SDL_VIDEODRIVER");
    return v && *v;
}

bool open_window() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl+C and SIGTERM stay ours
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    if (!headless_driver_wanted() && is_headless_driver(SDL_GetCurrentVideoDriver())) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);  // no screen anybody can see: the terminal serves
        return false;
    }
    auto w = std::make_unique<Window>();
    const int k = initial_scale();
    w->window.reset(SDL_CreateWindow("OVI 27", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                     kFrameW * k, kFrameH * k, SDL_WINDOW_RESIZABLE));
    if (w->window) {
        // No vsync: a present must never hold up the 1 ms pauses of the link.
        w->renderer.reset(SDL_CreateRenderer(w->window.get(), -1, SDL_RENDERER_ACCELERATED));
        if (!w->renderer)
            w->renderer.reset(SDL_CreateRenderer(w->window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (w->renderer) {
        w->texture.reset(SDL_CreateTexture(w->renderer.get(), SDL_PIXELFORMAT_ARGB8888,
                                           SDL_TEXTUREACCESS_STREAMING, kFrameW, kFrameH));
    }
    if (!w->texture) {
        w.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_SetWindowMinimumSize(w->window.get(), kFrameW / 2, kFrameH / 2);
    SDL_StartTextInput();
    g_win = std::move(w);
    {
        std::lock_guard<std::mutex> g(sdl_lock());
        g_sdl_video = true;
    }
    start_signal_watcher();
    g_display_fd = sdlwin::display_fd(g_win->window.get());
    g_no_font = core::glyph8x16('A') == nullptr;
    std::atexit(close_window);
    return true;
}

// The user closed the window: it goes at once, the program ends at its next key read.
void window_closed() {
    g_win.reset();
    g_display_fd = -1;
    g_display = Display::Closed;
    sdlwin::request_quit();
}

void push_key_bytes(const uint8_t* bytes, size_t n) {
    if (g_keys.size() + n > kKeyBufferBytes) return;  // a whole key or nothing
    g_keys.insert(g_keys.end(), bytes, bytes + n);
    g_keys_come += n;
}

void toggle_fullscreen() {
    SDL_Window* w = g_win->window.get();
    const bool full = (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) SDL_GetWindowSize(w, &g_windowed_w, &g_windowed_h);
    SDL_SetWindowFullscreen(w, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // Back in a window, set its size again: without a window manager SDL may otherwise keep
    // believing in the fullscreen size and draw the picture off-centre.
    if (full && g_windowed_w > 0) SDL_SetWindowSize(w, g_windowed_w, g_windowed_h);
    g_redraw = true;
    g_pump_due = true;
}

// Print Screen: the picture as it is on screen goes to a PNG file; a line on standard error says
// where (or why not).
void save_picture() {
    const std::string name = sdlwin::save_screenshot(g_ever_presented && g_presented_cursor);
    g_pump_due = true;
    if (!name.empty()) std::fprintf(stderr, "ovi27: screen saved as %s\n", name.c_str());
}

void handle(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT: window_closed(); break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
            window_closed();
        else
            g_redraw = true;  // exposed, resized, shown, restored ...
        break;
    case SDL_KEYDOWN: {
        const SDL_Keycode sym = e.key.keysym.sym;
        const uint16_t mod = e.key.keysym.mod;
        if (sdlkeys::is_fullscreen_toggle(sym, mod)) {
            if (!e.key.repeat) toggle_fullscreen();
            g_drop_text = true;
            break;
        }
        if (sdlkeys::is_print_screen(sym)) {
            if (!e.key.repeat) save_picture();
            g_drop_text = false;  // it types nothing
            break;
        }
        uint8_t bytes[2];
        const int n = sdlkeys::translate_key(sym, mod, bytes);
        push_key_bytes(bytes, static_cast<size_t>(n));
        // Alt+letter and Ctrl combinations may also come as text input, right after their
        // key press: that copy is not a key. (Keys the layout does not know, such as
        // characters typed through a remapped key, come as text input alone.)
        g_drop_text = n > 0 && (mod & (KMOD_LALT | KMOD_CTRL)) != 0;
        break;
    }
    case SDL_KEYUP: g_drop_text = false; break;
    case SDL_TEXTINPUT: {
        if (g_drop_text) {
            g_drop_text = false;
            break;
        }
        for (char c : cp437::from_utf8(e.text.text)) {
            const uint8_t b = static_cast<uint8_t>(c);
            push_key_bytes(&b, 1);
        }
        break;
    }
    default: break;
    }
}

bool cursor_phase(uint64_t now_us) { return (now_us / kBlinkUs) % 2 == 0; }

bool text_cursor_shown() { return !core::graphics_mode() && core::cursor_visible(); }

bool picture_changed(uint64_t now_us) {
    return g_redraw || core::generation() != g_presented_generation ||
           (text_cursor_shown() && cursor_phase(now_us) != g_presented_cursor);
}

// The largest whole multiple of 640 x 480 that fits, centred; a smaller window gets the picture
// shrunk to fit, still 4:3.
SDL_Rect destination(int out_w, int out_h) {
    SDL_Rect r;
    const int k = std::min(out_w / kFrameW, out_h / kFrameH);
    if (k >= 1) {
        r.w = kFrameW * k;
        r.h = kFrameH * k;
    } else if (out_w * 3 <= out_h * 4) {
        r.w = out_w;
        r.h = out_w * 3 / 4;
    } else {
        r.h = out_h;
        r.w = out_h * 4 / 3;
    }
    r.x = (out_w - r.w) / 2;
    r.y = (out_h - r.h) / 2;
    return r;
}

int present(uint64_t now_us) {
    if (!g_win) return 1;
    const bool cursor_on = cursor_phase(now_us);
    void* pixels = nullptr;
    int pitch = 0;
    SDL_Texture* tex = g_win->texture.get();
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return 1;
    g_presented_generation = core::generation();
    sdlwin::compose_frame(static_cast<uint32_t*>(pixels), pitch / 4, cursor_on);
    SDL_UnlockTexture(tex);
    SDL_Renderer* r = g_win->renderer.get();
    int out_w = kFrameW, out_h = kFrameH;
    SDL_GetRendererOutputSize(r, &out_w, &out_h);
    const SDL_Rect dst = destination(out_w, out_h);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    SDL_RenderCopy(r, tex, nullptr, &dst);
    SDL_RenderPresent(r);
    g_present_cost_us = clock_us() - now_us;
    g_pump_due = true;  // the presentation waits on the display, which may queue events
    g_presented_cursor = cursor_on;
    g_redraw = false;
    g_last_present_us = now_us;
    g_ever_presented = true;
    return 0;
}

// When the next presentation may happen (now if it is due), or UINT64_MAX if none is needed.
uint64_t next_present_us(uint64_t now_us, bool deferred = false) {
    if (g_display != Display::Open) return UINT64_MAX;
    const uint64_t earliest =
        g_ever_presented ? sdlwin::earliest_present_us(g_last_present_us, g_present_cost_us,
                                                       deferred, g_last_request_us)
                         : 0;
    if (picture_changed(now_us)) return std::max(earliest, now_us);
    if (text_cursor_shown()) return (now_us / kBlinkUs + 1) * kBlinkUs;
    return UINT64_MAX;
}

bool key_source_is_terminal() { return g_display == Display::Failed; }

// Whether SDL may have events for us: some in its own queue (pushed by another thread, the
// signal watcher's among them), the display connection readable, or our own calls into SDL since
// the last look (they may leave events in Xlib's queue, where the descriptor does not show them).
// Once a frame's time SDL is asked anyway, for whatever else may have come; deferred (a poll of
// the keyboard between a reply and the next request, a wait on the line), only once a tenth of
// a second: the request's start asks it as often as a frame's time otherwise.
bool events_may_wait(uint64_t now_us, bool deferred) {
    if (g_pump_due || g_display_fd < 0 ||
        now_us - g_last_pump_us >= (deferred ? kLateUs : kFrameUs))
        return true;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return true;
#ifdef _WIN32
    return false;  // not reached there: no display descriptor (g_display_fd < 0)
#else
    pollfd p{g_display_fd, POLLIN, 0};
    return poll(&p, 1, 0) != 0;
#endif
}

}  // namespace

namespace sdlwin {

uint64_t earliest_present_us(uint64_t last_us, uint64_t cost_us, bool deferred,
                             uint64_t request_us) {
    const uint64_t interval = std::max(kFrameUs, 4 * cost_us);
    if (!deferred) return last_us + interval;
    return std::max(last_us + std::max(kLateUs, interval), request_us + kLateUs);
}

int opening_scale(int usable_w, int usable_h) {
    // Left for the window manager's frame and title bar.
    constexpr int kFrameMarginW = 16, kFrameMarginH = 64;
    const int k =
        std::min((usable_w - kFrameMarginW) / kFrameW, (usable_h - kFrameMarginH) / kFrameH);
    return std::max(k, 1);
}

bool ensure_window() {
    if (g_display == Display::Unopened) g_display = open_window() ? Display::Open : Display::Failed;
    return g_display == Display::Open;
}

void compose_frame(uint32_t* pixels, int pitch, bool cursor_on) {
    uint32_t lut[16];
    for (int i = 0; i < 16; ++i) lut[i] = 0xFF000000u | core::kPalette[i];
    if (core::graphics_mode()) {
        lut[0] = 0xFF000000u | core::kPalette[core::background_color() & 15];
        const uint8_t* fb = core::framebuffer();
        for (int y = 0; y < kFrameH; ++y) {
            const uint8_t* src = fb + y * kFrameW;
            uint32_t* dst = pixels + y * pitch;
            for (int x = 0; x < kFrameW; ++x) dst[x] = lut[src[x] & 15];
        }
        return;
    }
    for (int y = 0; y < kFrameH; ++y) std::fill_n(pixels + y * pitch, kFrameW, lut[0]);
    const core::Cell* cells = core::text_cells();
    for (int row = 0; row < core::kRows; ++row) {
        for (int col = 0; col < core::kColumns; ++col) {
            const core::Cell& c = cells[row * core::kColumns + col];
            const uint32_t fg = lut[c.attr & 15], bg = lut[(c.attr >> 4) & 15];
            const uint8_t* glyph = core::glyph8x16(c.ch);
            for (int gy = 0; gy < kCellH; ++gy) {
                uint32_t* dst = pixels + (kTextTop + row * kCellH + gy) * pitch + col * kCellW;
                uint8_t bits = glyph ? glyph[gy] : 0;
                if (!glyph && c.ch > ' ' && (gy == 2 || gy == 13)) bits = 0x7E;  // no font: a box
                if (!glyph && c.ch > ' ' && gy > 2 && gy < 13) bits = 0x42;
                for (int gx = 0; gx < kCellW; ++gx) dst[gx] = (bits & (0x80 >> gx)) ? fg : bg;
            }
        }
    }
    if (cursor_on && core::cursor_visible()) {
        const int col = std::clamp(core::cursor_column(), 0, core::kColumns - 1);
        const int row = std::clamp(core::cursor_row(), 0, core::kRows - 1);
        const uint32_t fg = lut[cells[row * core::kColumns + col].attr & 15];
        for (int gy = kCellH - 3; gy < kCellH - 1; ++gy) {
            std::fill_n(pixels + (kTextTop + row * kCellH + gy) * pitch + col * kCellW, kCellW, fg);
        }
    }
}

int present_now() {
    if (!ensure_window()) return 1;
    return present(clock_us());
}

void service(bool deferred) {
    check_signal();
    device_run();
    if (g_display == Display::Open) {
        if (events_may_wait(clock_us(), deferred)) {
            g_pump_due = false;
            g_last_pump_us = clock_us();
            SDL_Event e;
            while (g_display == Display::Open && SDL_PollEvent(&e)) handle(e);
        }
        const uint64_t now = clock_us();
        if (next_present_us(now, deferred) <= now) present(now);
    } else if (key_source_is_terminal()) {
        std::string bytes;
        terminal_read(bytes);
        for (char c : bytes) {
            const uint8_t b = static_cast<uint8_t>(c);
            push_key_bytes(&b, 1);
        }
    }
}

void service_request() {
    g_last_request_us = clock_us();
    service();
}

void wait_until(uint64_t until_us) {
    const uint64_t now = clock_us();
    until_us = std::min({until_us, device_next_us(), next_present_us(now)});
    // Without a signal to wake it, or with a terminal sequence waiting for its end, the wait
    // looks again after a while.
    if (signal_fd() < 0 || (key_source_is_terminal() && terminal_pending()))
        until_us = std::min(until_us, now + kLongestWaitUs);
    if (until_us <= now) return;
    const uint64_t us = until_us - now;
    const int ms =
        until_us == UINT64_MAX ? -1 : static_cast<int>(std::min<uint64_t>(us / 1000, INT_MAX));
    if (g_display == Display::Open && (ms < 0 || ms >= 1)) {
        SDL_WaitEventTimeout(nullptr, ms);  // wakes early for events, the signal watcher's too
    } else if (key_source_is_terminal() && (ms < 0 || ms >= 1)) {
        terminal_wait(ms);
    } else if (ms >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }
}

void wait_for_interrupt(uint64_t until_us, uint64_t seen, int (*ready)(void), bool deferred) {
    const uint64_t now = clock_us();
    until_us = std::min({until_us, device_next_us(), next_present_us(now, deferred)});
    if (until_us <= now) return;
    int fds[2] = {signal_fd(), -1};
    if (g_display == Display::Open)
        fds[1] = g_display_fd;
    else if (key_source_is_terminal() && !terminal_pending())
        fds[1] = STDIN_FILENO;
    core::wait_for_interrupt(seen, until_us - now, fds, 2, ready);
}

uint64_t keys_come() { return g_keys_come; }

}  // namespace sdlwin

int backend_graphics_open(void) {
    g_redraw = true;
    return sdlwin::ensure_window() ? 0 : 1;
}

void backend_graphics_close(void) { g_redraw = true; }

void backend_console_write(const char* text, int from_stdout) {
    const bool shown = sdlwin::ensure_window() && !g_no_font;
    // Standard output already went to the terminal; cprintf text goes there only when the window
    // cannot show it, so that fatal messages are still seen.
    if (shown) {
        // Text-screen messages come before work that does not wait on the window (the port
        // search, a fatal exit): show them now.
        sdlwin::present_now();
        return;
    }
    if (from_stdout) return;  // standard output is on the terminal already
    // Text placed elsewhere than where the terminal's last text ended starts a new line.
    const std::string_view t(text);
    std::string utf8 = core::terminal_separator();
    utf8 += cp437::to_utf8(t);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
    core::terminal_wrote(text);
}

int getch(void) {
    sdlwin::ensure_window();
    struct KeyWait {
        KeyWait() { sdlwin::key_wait(true); }
        ~KeyWait() { sdlwin::key_wait(false); }
    } key_wait;
    for (;;) {
        sdlwin::check_signal();
        if (quit_requested()) {
            // Closing the window ends the program here, with its normal shutdown; a key read
            // during that shutdown is answered with Esc so that it cannot hang.
            if (sdlwin::shutting_down()) return 27;
            quit_if_requested();
        }
        sdlwin::service();
        if (!g_keys.empty()) {
            const uint8_t b = g_keys.front();
            g_keys.pop_front();
            return b;
        }
        if (key_source_is_terminal() && sdlwin::terminal_eof()) {
            // No window and nothing more on stdin: the first read is answered with Enter (an
            // "any key" prompt passes), the next one ends the program as closing the window does.
            if (!g_any_key_given) {
                g_any_key_given = true;
                return 13;
            }
            sdlwin::request_quit();
            continue;
        }
        // The program waits for a key: the records' appends may now reach the disk.
        file_append_sync_due();
        sdlwin::wait_until(UINT64_MAX);
    }
}

int kbhit(void) {
    sdlwin::ensure_window();
    sdlwin::service(true);
    // A pending quit counts as a key, so that loops waiting for one go back to getch, which
    // performs the shutdown.
    return !g_keys.empty() || (quit_requested() && !sdlwin::shutting_down());
}
