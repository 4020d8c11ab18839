// Key input from the terminal when no window could be opened: stdin in non-canonical, no-echo
// mode (restored at exit and on the signal path), escape sequences turned into PC key bytes.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "platform/sdl/backend.h"
#include "platform/sdl/keymap.h"

namespace sdlwin {
namespace {

bool g_started = false;
bool g_eof = false;
bool g_raw = false;
struct termios g_saved;
std::string g_pending;  // bytes of a sequence not complete yet
std::chrono::steady_clock::time_point g_pending_since;

// An Esc or a UTF-8 lead byte left alone this long is taken as complete: terminals send a key's
// whole sequence at once.
constexpr auto kSequenceWait = std::chrono::milliseconds(30);

void restore_at_exit() { terminal_restore_now(); }

void start() {
    g_started = true;
    if (isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &g_saved) == 0) {
        struct termios raw = g_saved;
        // Keys one by one and unechoed; ISIG stays so that Ctrl+C still stops the program.
        raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
            g_raw = true;
            std::atexit(restore_at_exit);
        }
    }
}

bool readable_now() {
    struct pollfd p {
        STDIN_FILENO, POLLIN, 0
    };
    const int r = poll(&p, 1, 0);
    if (r > 0 && (p.revents & (POLLNVAL | POLLERR))) {
        g_eof = true;
        return false;
    }
    return r > 0;
}

}  // namespace

void terminal_read(std::string& keys) {
    if (!g_started) start();
    while (!g_eof && readable_now()) {
        char buf[256];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            g_eof = true;  // end of input, or an error that will not go away
            break;
        }
        g_pending_since = std::chrono::steady_clock::now();  // the latest byte's arrival
        g_pending.append(buf, static_cast<size_t>(n));
    }
    if (g_pending.empty()) return;
    size_t used = sdlkeys::terminal_to_keys(g_pending, false, keys);
    g_pending.erase(0, used);
    if (!g_pending.empty() &&
        (g_eof || std::chrono::steady_clock::now() - g_pending_since >= kSequenceWait)) {
        sdlkeys::terminal_to_keys(g_pending, true, keys);
        g_pending.clear();
    }
}

bool terminal_eof() { return g_eof && g_pending.empty(); }

void terminal_wait(int ms) {
    struct pollfd p[2] = {{g_eof ? -1 : STDIN_FILENO, POLLIN, 0}, {signal_fd(), POLLIN, 0}};
    poll(p, 2, ms);  // negative descriptors are left out
}

bool terminal_pending() { return !g_pending.empty(); }

void terminal_restore_now() {
    if (g_raw) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved);
}

}  // namespace sdlwin
