// How the windowed build ends outside the menu's own exit. Exit statuses:
//   0         the window was closed (the quit hook's normal shutdown; 0 too when there is no hook)
//   128 + n   signal n (130 Ctrl+C, 143 SIGTERM, 129 SIGHUP), through exit() from the main thread
//             at its next wait, so that exit handlers release the port and restore the terminal;
//             through _exit() on a second signal or when no wait is reached within 2 seconds.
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
bool g_in_hook = false;
int g_wake[2] = {-1, -1};  // a byte is written here on a signal: it wakes the waits

constexpr unsigned kSignalGraceSeconds = 2;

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
    _exit(128 + (g_signal != 0 ? g_signal : SIGALRM));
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

void quit_if_requested(void) {
    sdlwin::check_signal();
    if (!g_quit.load() || g_in_hook) return;
    g_in_hook = true;
    if (g_hook) g_hook();
    std::exit(0);
}

namespace sdlwin {

void check_signal() {
    if (g_signal != 0) std::exit(128 + g_signal);
}

void request_quit() { g_quit = true; }

int signal_fd() { return g_wake[0]; }

bool shutting_down() { return g_in_hook; }

}  // namespace sdlwin
