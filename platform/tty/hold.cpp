// The tty backend's hold on its devices and its diagnostics: a device is held for as long as it
// is open, through the terminal's exclusive mode (TIOCEXCL: no one else, but root, can open it)
// and an advisory lock (flock), which other serial programs and modem managers honour. A device
// someone else holds either way is left alone and counts as in use. What the last attempt to
// open each device found is kept, so that when the program finds no unit it can say why
// (uart_explain_at_exit).
#include "platform/tty/hold.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/tty/ports.h"
#include "platform/tty/tty.h"
#include "platform/uart.h"

namespace {

// What the last attempt to open a port's device found.
enum class Found { untried, opened, missing, denied, in_use, not_terminal, failed };
struct Attempt {
    Found what;
    int error;       // errno of a failed attempt
    uint64_t heard;  // bytes received from the device since it was last opened
};

std::mutex m;
Attempt attempts[2];  // survives the ports' release, for the report at exit
bool explain_at_exit = false;

Found found_for(int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case EIO:
    case ENOTDIR: return Found::missing;
    case EACCES:
    case EPERM:
    case EROFS: return Found::denied;
    case EBUSY: return Found::in_use;  // held in exclusive mode by another program
    default: return Found::failed;
    }
}

// Takes the device for this process alone; false when another program holds it. A device that
// cannot be locked or put in exclusive mode at all is used without.
bool hold(int fd) {
    int exclusive = 0;  // root opens a device in exclusive mode all the same: it stays alone
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) return false;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
    ioctl(fd, TIOCEXCL);
    return true;
}

void note(int port, Found what, int error) {
    std::lock_guard<std::mutex> g(m);
    attempts[port] = Attempt{what, error, 0};
}

// Why each port gave no unit, on standard error, once the program's own message has gone.
void report_at_exit() {
    {
        std::lock_guard<std::mutex> g(m);
        if (!explain_at_exit) return;
    }
    for (int i = 0; i < 2; ++i)
        if (*tty::device_path(i)) std::fprintf(stderr, "ovi27: %s\n", tty::port_report(i).c_str());
    tty::print_other_devices(stderr, "ovi27", program_invocation_short_name);
    std::fflush(stderr);
}

}  // namespace

namespace tty {

int open_held(int port, termios* saved) {
    // A file, a directory or another kind of device is never opened for writing.
    if (tty::check_path(device_path(port)).kind == tty::PathKind::not_serial) {
        note(port, Found::not_terminal, 0);
        return -1;
    }
    const int fd = open(device_path(port), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        note(port, found_for(error), error);
        return -1;
    }
    if (!hold(fd)) {
        note(port, Found::in_use, EWOULDBLOCK);
        close(fd);
        return -1;
    }
    if (tcgetattr(fd, saved) != 0) {
        note(port, Found::not_terminal, errno);
        let_go(fd);
        close(fd);
        return -1;
    }
    note(port, Found::opened, 0);
    return fd;
}

void let_go(int fd) {
    ioctl(fd, TIOCNXCL);
    flock(fd, LOCK_UN);
}

void heard(int port) {
    std::lock_guard<std::mutex> g(m);
    ++attempts[port].heard;
}

std::string port_report(int port) {
    if (port < 0 || port > 1) return "";
    Attempt a;
    {
        std::lock_guard<std::mutex> g(m);
        a = attempts[port];
    }
    const char* path = device_path(port);
    std::string line = std::string(path) + ": ";
    switch (a.what) {
    case Found::untried: return line + "not tried";
    case Found::opened:
        if (device_hung_up(port)) return line + "went away (unplugged?) and has not come back";
        if (a.heard > 0) return line + "opened, but what came back was not the unit's answer";
        return line + "opened, but no answer to the probe (is the unit powered and connected?)";
    case Found::missing: return line + "no such device";
    case Found::denied: return line + permission_denied(path);
    case Found::in_use: return line + "in use by another program";
    case Found::not_terminal: return line + "not a serial device";
    case Found::failed: break;
    }
    return line + "cannot be opened: " + std::strerror(a.error);
}

}  // namespace tty

void uart_explain_at_exit(void) {
    {
        std::lock_guard<std::mutex> g(m);
        if (explain_at_exit) return;
        explain_at_exit = true;
    }
    std::atexit(report_at_exit);  // after uart_shutdown's registration: runs before it
}
