// How the windowed build ends outside the menu's own exit. Exit statuses:
//   0         the window was closed (the quit hook's normal shutdown; 0 too when there is no hook)
//   128 + n   signal n (130 Ctrl+C, 143 SIGTERM, 129 SIGHUP). At a key read the quit hook runs
//             first, as for a closed window (the unit disconnected as `Q` does); anywhere else
//             exit() from the main thread at its next wait, so that exit handlers release the
//             port and restore the terminal; _exit() on a second signal, when no wait is reached
//             within 2 seconds, or when the quit hook has not ended within 10 seconds (a unit
//             that answers busy for ever).
#include "platform/lifecycle.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "platform/sdl/backend.h"

namespace {

void (*g_hook)(void) = nullptr;
volatile sig_atomic_t g_signal = 0;
std::atomic<bool> g_quit{false};
volatile sig_atomic_t g_in_hook = 0;
bool g_key_wait = false;                  // the program is in a key read
volatile sig_atomic_t g_quit_status = 0;  // what the program ends with after the quit hook
int g_wake[2] = {-1, -1};                 // a byte is written here on a signal: it wakes the waits

constexpr unsigned kSignalGraceSeconds = 2;
constexpr unsigned kShutdownSeconds = 10;

void on_signal(int sig) {
    if (g_signal != 0) {
        sdlwin::terminal_restore_now();
        _exit(128 + sig);
    }
    g_signal = sig;
    if (g_wake[1] >= 0) {
        const char b = 1;
        ssize_t r = write(g_wake[1], &b, 1);
        (void)r;
    }
    alarm(kSignalGraceSeconds);  // the main thread did not reach a wait: see on_alarm
}

void on_alarm(int) {
    sdlwin::terminal_restore_now();
    if (g_signal != 0) _exit(128 + g_signal);
    _exit(g_in_hook ? g_quit_status : 128 + SIGALRM);
}

void install(int sig, void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(sig, &sa, nullptr);
}

}  // namespace

void platform_init(void (*quit_hook)(void)) {
    g_hook = quit_hook;
    if (g_wake[0] < 0 && pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
    install(SIGINT, on_signal);
    install(SIGTERM, on_signal);
    install(SIGHUP, on_signal);
    install(SIGALRM, on_alarm);
}

int quit_requested(void) { return g_quit.load() ? 1 : 0; }

int quit_exit_status(void) { return g_quit_status; }

void quit_if_requested(void) {
    sdlwin::check_signal();
    if (!g_quit.load() || g_in_hook) return;
    g_in_hook = 1;
    alarm(kShutdownSeconds);
    if (g_hook) g_hook();
    std::exit(g_quit_status);
}

namespace sdlwin {

void check_signal() {
    if (g_signal == 0 || g_in_hook) return;
    if (g_key_wait && g_hook) {
        // At a key read: the program's own shutdown, then the signal's status.
        g_quit_status = 128 + g_signal;
        g_quit = true;
        return;
    }
    std::exit(128 + g_signal);
}

void key_wait(bool waiting) { g_key_wait = waiting; }

void request_quit() { g_quit = true; }

int signal_fd() { return g_wake[0]; }

bool shutting_down() { return g_in_hook; }

}  // namespace sdlwin
