// The windowed build without a display: sdl_sample run on a pseudo-terminal (and on a closed
// stdin) with no X display, checking the terminal fallback for console text and keys, the
// terminal mode and its restoration, and the exit statuses of signals and of ended input.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace {

constexpr int kDeadlineMs = 15000;  // generous: the machine may be busy

void exec_sample()
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "x11", 1);  // no DISPLAY: no window, whatever else the machine has
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(SDL_SAMPLE_PATH, "sdl_sample", static_cast<char*>(nullptr));
    _exit(127);
}

// Reads fd into out until it contains `what` or the deadline passes; false on timeout or EOF.
bool read_until(int fd, std::string& out, const std::string& what)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kDeadlineMs);
    while (out.find(what) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              end - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) return false;
        struct pollfd p {
            fd, POLLIN, 0
        };
        if (poll(&p, 1, static_cast<int>(left)) <= 0) continue;
        char buf[512];
        const ssize_t n = read(fd, buf, sizeof buf);
        if (n <= 0) return false;
        out.append(buf, static_cast<size_t>(n));
    }
    return true;
}

int wait_status(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

struct Pty {
    int fd = -1;
    pid_t pid = -1;
    std::string out;

    Pty()
    {
        pid = forkpty(&fd, nullptr, nullptr, nullptr);
        if (pid == 0) exec_sample();
    }
    ~Pty()
    {
        if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (fd >= 0) close(fd);
    }
    tcflag_t lflag() const
    {
        struct termios t {};
        tcgetattr(fd, &t);
        return t.c_lflag;
    }
};

TEST(TerminalFallback, ConsoleTextAndKeysGoThroughTheTerminal)
{
    Pty p;
    ASSERT_GT(p.pid, 0);
    // At the first key read the terminal gives keys one by one, unechoed.
    ASSERT_TRUE(read_until(p.fd, p.out, "text-ready")) << p.out;
    ASSERT_TRUE(read_until(p.fd, p.out, "keys:")) << p.out;
    EXPECT_EQ(p.lflag() & (ICANON | ECHO), 0u);
    // cprintf text is echoed, in UTF-8, since no window shows it.
    EXPECT_NE(p.out.find("CONNECTING TO CONTROL UNIT, WAIT PLEASE ...."), std::string::npos)
        << p.out;

    // Down, è, Alt+n (Esc n), F1, then Esc on its own.
    const std::string typed = "\x1b[B\xC3\xA8\x1bn\x1bOP";
    ASSERT_EQ(write(p.fd, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    ASSERT_TRUE(read_until(p.fd, p.out, " 59")) << p.out;
    ASSERT_EQ(write(p.fd, "\x1b", 1), 1);
    ASSERT_TRUE(read_until(p.fd, p.out, "graphics-failed")) << p.out;
    EXPECT_NE(p.out.find("keys: 0 80 138 0 49 0 59 27"), std::string::npos) << p.out;
    // No display: initgraph reports the error, the program ends with its own status.
    EXPECT_EQ(wait_status(p.pid), 1);
    p.pid = -1;
    EXPECT_NE(p.lflag() & ICANON, 0u) << "terminal mode not restored";
}

TEST(TerminalFallback, EachMessageOnItsOwnLineAndALineFeedAtTheEnd)
{
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, STDIN_FILENO);  // ended input: one Enter, then the program quits
        dup2(null, STDERR_FILENO);
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        exec_sample();
    }
    close(out[1]);
    std::string text;
    read_until(out[0], text, "\x01never");  // everything until the program ends
    close(out[0]);
    EXPECT_EQ(wait_status(pid), 0);
    // cprintf at 1,1 and at 30,12, standard output at 1,24 (its own line feed), cprintf at 1,25.
    EXPECT_EQ(text,
              "OVI 27 text screen: cprintf at 1,1\n"
              "CONNECTING TO CONTROL UNIT, WAIT PLEASE ....\n"
              "standard output \xC3\xA9\xC3\xA8\xC3\xAA\xC3\xA0 at the cursor\n"
              "Esc ends the keys\n");
}

struct SignalCase {
    int sig;
    int status;
};

class SignalExit : public ::testing::TestWithParam<SignalCase> {};

TEST_P(SignalExit, EndsAtTheNextWaitAndRestoresTheTerminal)
{
    Pty p;
    ASSERT_GT(p.pid, 0);
    ASSERT_TRUE(read_until(p.fd, p.out, "keys:")) << p.out;
    ASSERT_EQ(p.lflag() & ICANON, 0u);
    kill(p.pid, GetParam().sig);
    EXPECT_EQ(wait_status(p.pid), GetParam().status);
    p.pid = -1;
    EXPECT_NE(p.lflag() & (ICANON | ECHO), 0u) << "terminal mode not restored";
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalExit,
                         ::testing::Values(SignalCase{SIGINT, 130}, SignalCase{SIGTERM, 143},
                                           SignalCase{SIGHUP, 129}),
                         [](const auto& info) {
                             switch (info.param.sig) {
                             case SIGINT: return std::string("SIGINT");
                             case SIGTERM: return std::string("SIGTERM");
                             default: return std::string("SIGHUP");
                             }
                         });

TEST(TerminalFallback, EndedInputAnswersOneKeyThenQuits)
{
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const int null = open("/dev/null", O_RDONLY);
        dup2(null, STDIN_FILENO);
        dup2(err[1], STDERR_FILENO);
        const int out = open("/dev/null", O_WRONLY);
        dup2(out, STDOUT_FILENO);
        close(err[0]);
        exec_sample();
    }
    close(err[1]);
    std::string out;
    read_until(err[0], out, "\x01never");  // everything until the program ends
    close(err[0]);
    // The first key read gets Enter, the next one ends the program as closing the window does
    // (no quit hook here: status 0).
    EXPECT_EQ(wait_status(pid), 0);
    EXPECT_NE(out.find("keys: 13"), std::string::npos) << out;
    EXPECT_EQ(out.find("keys: 13 "), std::string::npos) << out;
}

}  // namespace
