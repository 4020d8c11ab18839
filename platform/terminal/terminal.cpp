// Keys and the way out of a program without a window (terminal.h): a signal is remembered and
// offered as a key, keys come from standard input when it is a terminal and they are watched.
#include "platform/terminal/terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/console.h"
#include "platform/lifecycle.h"
#include "platform/records.h"
#include "platform/sound.h"

namespace {

volatile sig_atomic_t g_signal = 0;  // the signal received, 0 when none
bool g_signal_taken = false;         // getch has handed it over as a key
bool g_watching = false;
void (*g_while_waiting)(void) = nullptr;
bool g_saved = false;  // the terminal's settings below are to be put back
termios g_before{};

void on_signal(int sig) {
    if (g_signal != 0) _exit(128 + sig);  // a second one: at once
    g_signal = sig;
}

void restore_terminal() {
    if (!g_saved) return;
    tcsetattr(STDIN_FILENO, TCSANOW, &g_before);
    g_saved = false;
}

bool key_waiting() {
    if (!g_watching) return false;
    pollfd p{STDIN_FILENO, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0;
}

}  // namespace

namespace terminal {

void watch_keys(bool on) {
    static bool exit_registered = false;
    if (on == g_watching) return;
    if (!on) {
        restore_terminal();
        g_watching = false;
        return;
    }
    if (!isatty(STDIN_FILENO)) return;
    if (tcgetattr(STDIN_FILENO, &g_before) != 0) return;
    termios raw = g_before;
    raw.c_lflag &= (tcflag_t) ~(ICANON | ECHO);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (!exit_registered) {
        exit_registered = true;
        std::atexit(restore_terminal);
    }
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
    g_saved = true;
    g_watching = true;
}

int signal_received() { return g_signal; }

void while_waiting(void (*fn)(void)) { g_while_waiting = fn; }

}  // namespace terminal

// ---- lifecycle.h: no window to close; a signal is a key for the program's own clean-up -------

void platform_init(void (*)(void)) {
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // a read of the terminal (a question) ends with the signal
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGHUP, &sa, nullptr);
}

int quit_requested(void) { return 0; }
void quit_if_requested(void) {}
int quit_exit_status(void) { return g_signal != 0 ? 128 + g_signal : 0; }

// ---- console.h: keys --------------------------------------------------------------------------

int kbhit(void) {
    if (g_while_waiting != nullptr) g_while_waiting();
    if (g_signal != 0 && !g_signal_taken) return 1;
    return key_waiting() ? 1 : 0;
}

int getch(void) {
    file_append_sync_due();  // as at every key read: the records' appends reach the disk
    if (g_signal != 0 && !g_signal_taken) {
        g_signal_taken = true;
        return terminal::kSignalKey;
    }
    unsigned char b = 0;
    if (!g_watching || read(STDIN_FILENO, &b, 1) != 1) return 0;
    return b;
}

// ---- sound.h: no speaker ----------------------------------------------------------------------

void sound(unsigned) {}
void nosound(void) {}
