// How the windowed build ends outside the menu's own exit, on Windows. The editions there are
// window programs with no console, so no signal reaches them: the window's close button is the
// way out (the quit hook's normal shutdown, status 0), and a console's Ctrl+C or close, when one
// started the program, is taken as SIGINT or SIGTERM as on Linux (128 + n, the quit hook first at
// a key read). The quit hook is bounded at 10 seconds, and a signal that no wait takes within 2
// seconds ends the process, as the alarm does on Linux.
#include "platform/lifecycle.h"

#include <windows.h>

#include <timeapi.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <SDL.h>

#include "platform/sdl/backend.h"

namespace {

void (*g_hook)(void) = nullptr;
std::atomic<int> g_signal{0};
std::atomic<bool> g_quit{false};
std::atomic<bool> g_in_hook{false};
bool g_key_wait = false;             // the program is in a key read
std::atomic<int> g_quit_status{0};   // what the program ends with after the quit hook
std::atomic<int64_t> g_deadline{0};  // steady-clock ms at which the watchdog ends the process

constexpr int64_t kSignalGraceMs = 2000;
constexpr int64_t kShutdownMs = 10000;

int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The alarm of the POSIX build: one deadline, watched by a thread of its own.
void alarm_in(int64_t ms) {
    static std::once_flag started;
    g_deadline = now_ms() + ms;
    std::call_once(started, [] {
        std::thread([] {
            for (;;) {
                Sleep(50);
                const int64_t d = g_deadline.load();
                if (d == 0 || now_ms() < d) continue;
                const int sig = g_signal.load();
                if (sig != 0 && !g_in_hook.load()) _exit(128 + sig);
                _exit(g_in_hook.load() ? g_quit_status.load() : 128 + 14);
            }
        }).detach();
    });
}

BOOL WINAPI on_console_event(DWORD event) {
    const int sig = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    if (g_signal.load() != 0) _exit(128 + sig);
    g_signal = sig;
    // Wakes a wait on the window's events; the waits on the line look every millisecond.
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
    alarm_in(kSignalGraceMs);
    if (event == CTRL_CLOSE_EVENT) Sleep(INFINITE);  // the program ends itself meanwhile
    return TRUE;
}

}  // namespace

namespace {
void end_timer_period() { timeEndPeriod(1); }
}  // namespace

void platform_init(void (*quit_hook)(void)) {
    g_hook = quit_hook;
    SDL_SetMainReady();  // main() is the program's own, not SDL's
    // The link's pauses and the line's pacing wait for a millisecond at a time; Windows' timer
    // otherwise ticks every 15.6 ms. Raised while the program runs, as its waits need it.
    static bool raised = false;
    if (!raised && timeBeginPeriod(1) == TIMERR_NOERROR) {
        raised = true;
        std::atexit(end_timer_period);
    }
    SetConsoleCtrlHandler(on_console_event, TRUE);
}

int quit_requested(void) { return g_quit.load() ? 1 : 0; }

int quit_exit_status(void) { return g_quit_status.load(); }

void quit_if_requested(void) {
    sdlwin::check_signal();
    if (!g_quit.load() || g_in_hook.load()) return;
    g_in_hook = true;
    alarm_in(kShutdownMs);
    if (g_hook) g_hook();
    std::exit(g_quit_status.load());
}

namespace sdlwin {

void check_signal() {
    const int sig = g_signal.load();
    if (sig == 0 || g_in_hook.load()) return;
    if (g_key_wait && g_hook) {
        g_quit_status = 128 + sig;
        g_quit = true;
        return;
    }
    std::exit(128 + sig);
}

void key_wait(bool waiting) { g_key_wait = waiting; }

void request_quit() { g_quit = true; }

int signal_fd() { return -1; }

bool shutting_down() { return g_in_hook.load(); }

}  // namespace sdlwin
