// ovi27-sim as a child process, for the serial tests and benchmark.
#include "tests/support/sim_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

pid_t spawn(const std::vector<std::string>& options, int* out_fd)
{
    int fds[2];
    // O_CLOEXEC keeps the pipe ends out of the child except through the dup2 onto its standard
    // output, which does not carry the flag.
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    std::vector<std::string> args = {sim_tool_path()};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    // argv points into the strings of args, so args must live until posix_spawn has returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    pid_t pid = -1;
    // Even when the spawn fails the read end is still handed back through out_fd, for the caller
    // to close.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end closed, reads see end of file once the child exits.
    close(fds[1]);
    *out_fd = fds[0];
    return pid;
}

// Reads from fd until a newline or the end, at most timeout_ms.
std::string read_line(int fd, int timeout_ms)
{
    std::string line;
    char c;
    while (true) {
        pollfd p{fd, POLLIN, 0};
        // timeout_ms bounds each wait for a byte, not the whole line; a time-out or a poll error
        // ends the line with what was read so far.
        if (poll(&p, 1, timeout_ms) <= 0) break;
        if (read(fd, &c, 1) != 1 || c == '\n') break;
        line += c;
    }
    return line;
}

}  // namespace

const char* sim_tool_path() { return OVI27_SIM_TOOL; }

SimProcess::SimProcess(const std::vector<std::string>& options)
{
    pid_ = spawn(options, &out_fd_);
    // The first line is the device path; it stays empty when no line arrives within five seconds.
    if (pid_ > 0) device_ = read_line(out_fd_, 5000);
}

SimProcess::~SimProcess()
{
    stop(SIGTERM);
    if (out_fd_ >= 0) close(out_fd_);
}

int SimProcess::stop(int signal_number)
{
    if (pid_ <= 0) return -1;
    kill(pid_, signal_number);
    int status = -1;
    // The wait is retried when a signal interrupts it; clearing pid_ makes a later stop, such as
    // the destructor's, return -1 at once.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {}
    pid_ = -1;
    return status;
}

std::string SimProcess::rest_of_output()
{
    std::string out;
    char buf[512];
    ssize_t n;
    while (out_fd_ >= 0 && (n = read(out_fd_, buf, sizeof buf)) > 0) out.append(buf, (size_t)n);
    return out;
}

int run_sim_tool(const std::vector<std::string>& options, std::string* output)
{
    int fd = -1;
    const pid_t pid = spawn(options, &fd);
    if (pid <= 0) return -1;
    char buf[512];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0) output->append(buf, (size_t)n);
    close(fd);
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

void point_link(const std::string& link, const std::string& target)
{
    std::filesystem::create_directories(std::filesystem::path(link).parent_path());
    remove_link(link);
    symlink(target.c_str(), link.c_str());
}

void remove_link(const std::string& link)
{
    std::error_code ec;
    std::filesystem::remove(link, ec);
}
