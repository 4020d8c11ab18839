// ovi27-sim as a program: its options, its symlink, its replies paced as on a 4800-baud line,
// and a device that can be closed and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <csignal>

#include "tests/support/sim_process.h"

namespace {

using Bytes = std::vector<uint8_t>;
namespace fs = std::filesystem;

std::string out_dir()
{
    const std::string d = std::string(OVI27_TEST_OUTPUT_DIR) + "/sim-tool";
    fs::create_directories(d);
    return d;
}

// The device opened raw, as a serial program would.
int open_raw(const std::string& device)
{
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fd;
    termios t{};
    tcgetattr(fd, &t);
    cfmakeraw(&t);
    tcsetattr(fd, TCSANOW, &t);
    return fd;
}

// Writes the request and reads until `n` bytes or 300 ms of silence.
// A reply is waited for generously (a loaded machine may be slow to run the simulator); an
// expected silence needs only a short wait to be told from a reply.
Bytes ask(int fd, const Bytes& request, size_t n, int wait_ms = 2000)
{
    EXPECT_EQ(write(fd, request.data(), request.size()), (ssize_t)request.size());
    Bytes got;
    uint8_t buf[32];
    while (got.size() < n) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, wait_ms) <= 0) break;
        const ssize_t r = read(fd, buf, sizeof buf);
        if (r <= 0) break;
        got.insert(got.end(), buf, buf + r);
    }
    return got;
}

TEST(SimTool, HelpListsTheOptions)
{
    std::string out;
    const int status = run_sim_tool({"--help"}, &out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    for (const char* option :
         {"--link", "--customer-code", "--hw-version", "--turnaround-us", "--seed", "--state",
          "--log", "--busy", "--silent-after", "--rate", "--jitter-us"})
        EXPECT_NE(out.find(option), std::string::npos) << option;
}

TEST(SimTool, BadOptionsAreRefused)
{
    for (const std::vector<std::string>& args : {std::vector<std::string>{"--no-such-option"},
                                                 {"--customer-code", "256"},
                                                 {"--busy", "x"},
                                                 {"--rate", "busy=2"},
                                                 {"--jitter-us", "-1"},
                                                 {"stray"}}) {
        std::string out;
        const int status = run_sim_tool(args, &out);
        ASSERT_TRUE(WIFEXITED(status)) << args[0];
        EXPECT_EQ(WEXITSTATUS(status), 2) << args[0];
        EXPECT_TRUE(out.empty()) << args[0];  // no device line: nothing was opened
    }
}

// The link appears pointing at the device, replaces a stale one, and goes at SIGTERM or SIGINT
// with exit status 0.
TEST(SimTool, LinkCreatedAndRemovedAtTheSignal)
{
    const std::string link = out_dir() + "/unit";
    for (int sig : {SIGTERM, SIGINT}) {
        std::error_code ec;
        fs::remove(link, ec);
        fs::create_symlink("/dev/pts/nonexistent-stale", link);
        SimProcess sim({"--link", link});
        ASSERT_FALSE(sim.device().empty());
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(fs::read_symlink(link).string(), sim.device());
        const int status = sim.stop(sig);
        ASSERT_TRUE(WIFEXITED(status)) << "signal " << sig;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_FALSE(fs::exists(fs::symlink_status(link))) << "signal " << sig;
    }
}

TEST(SimTool, LeavesARealFileAlone)
{
    const std::string path = out_dir() + "/not-a-link";
    std::ofstream(path) << "keep";
    std::string out;
    const int status = run_sim_tool({"--link", path}, &out);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 0);
    std::ifstream in(path);
    std::string text;
    in >> text;
    EXPECT_EQ(text, "keep");
}

struct Answer {
    const char* name;
    std::vector<std::string> options;
    Bytes request;
    std::vector<Bytes> replies;  // to the same request sent again and again
};

class SimToolAnswers : public ::testing::TestWithParam<Answer> {};

TEST_P(SimToolAnswers, RequestAnswered)
{
    SimProcess sim(GetParam().options);
    ASSERT_FALSE(sim.device().empty());
    const int fd = open_raw(sim.device());
    ASSERT_GE(fd, 0);
    // An expected silence waits for a byte all the same: none may come.
    for (const Bytes& reply : GetParam().replies)
        EXPECT_EQ(ask(fd, GetParam().request, std::max<size_t>(reply.size(), 1),
                      reply.empty() ? 300 : 2000),
                  reply);
    close(fd);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SimToolAnswers,
    ::testing::Values(
        Answer{"Probe", {}, {0x0A, 0x0A}, {{0x82}}},
        Answer{"HardwareVersion", {}, {0x02, 0x02}, {{0x82, 0x03, 0x85}}},
        Answer{"HardwareVersionLateBytes",
               {"--jitter-us", "900", "--seed", "3"},
               {0x02, 0x02},
               {{0x82, 0x03, 0x85}, {0x82, 0x03, 0x85}}},
        Answer{"HardwareVersionSet", {"--hw-version", "0x12"}, {0x02, 0x02}, {{0x82, 0x12, 0x94}}},
        Answer{"CustomerCodeSet", {"--customer-code", "90"}, {0x01, 0x01}, {{90, 90}}},
        Answer{"BusyTwiceThenDone",
               {"--busy", "2"},
               {0x09, 0x09},
               {{0x7C, 0x7C}, {0x7C, 0x7C}, {0x82, 0x82}}},
        Answer{"BusyForAnotherCommandOnly", {"--busy", "1:0x02"}, {0x09, 0x09}, {{0x82, 0x82}}},
        Answer{"BadChecksumOnce",
               {"--bad-checksum", "1"},
               {0x02, 0x02},
               {{0x82, 0x03, 0x86}, {0x82, 0x03, 0x85}}},
        Answer{"SilentAfterOneExchange",
               {"--silent-after", "1"},
               {0x02, 0x02},
               {{0x82, 0x03, 0x85}, {}, {}}}),
    [](const ::testing::TestParamInfo<Answer>& info) { return std::string(info.param.name); });

// One byte takes 10 bits at 4800 baud on a real line: a 2-byte request, the turnaround and a
// 3-byte reply cannot be over in less than 5 byte times plus the turnaround.
TEST(SimTool, RepliesArePacedAtTheLineSpeed)
{
    SimProcess sim({"--turnaround-us", "3000"});
    ASSERT_FALSE(sim.device().empty());
    const int fd = open_raw(sim.device());
    ASSERT_GE(fd, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(ask(fd, {0x02, 0x02}, 3), (Bytes{0x82, 0x03, 0x85}));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, std::chrono::microseconds(5 * 2084 + 3000));
    close(fd);
}

// The tool may close the device and open it again (a second run of the program): the unit is
// still there, and its log has every frame with its time.
// A program holds the device in exclusive mode and with a lock while it has it open; killed
// outright it never lets the mode go, and the next program would find the device in use. The
// simulated unit clears the mode once the program's side has closed, and not while the program
// still holds it.
TEST(SimTool, ExclusiveModeOfAKilledProgramIsCleared)
{
    SimProcess sim({});
    ASSERT_FALSE(sim.device().empty());
    const char* device = sim.device().c_str();
    // The test's own descriptor, opened first: it reads the mode and exchanges frames with the
    // unit, whose reply comes only after it has seen every close before the request.
    const int observer = open_raw(sim.device());
    ASSERT_GE(observer, 0);
    auto exclusive = [&] {
        int e = -1;
        ioctl(observer, TIOCGEXCL, &e);
        return e;
    };
    auto exchange = [&] { return ask(observer, {0x07, 0xBD, 0xC4}, 3).size(); };

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t program = fork();
    ASSERT_GE(program, 0);
    if (program == 0) {
        // As the tty backend holds a device.
        const int fd = open(device, O_RDWR | O_NOCTTY);
        if (fd < 0 || ioctl(fd, TIOCEXCL) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(1);
        const char c = 1;
        if (write(ready[1], &c, 1) != 1) _exit(1);
        for (;;) pause();
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(exclusive(), 1);

    // Another descriptor opened and closed meanwhile (the superuser may): the mode stays.
    const int other = open(device, O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    close(other);
    EXPECT_EQ(exchange(), 3u);
    EXPECT_EQ(exclusive(), 1) << "cleared while its program holds the device";

    kill(program, SIGKILL);
    ASSERT_EQ(waitpid(program, nullptr, 0), program);
    EXPECT_EQ(exchange(), 3u);
    EXPECT_EQ(exclusive(), 0) << "left in exclusive mode by a program that is gone";
    close(observer);
}

TEST(SimTool, SurvivesTheDeviceClosedAndReopened)
{
    const std::string log = out_dir() + "/frames.log";
    std::error_code ec;
    fs::remove(log, ec);
    SimProcess sim({"--log", log});
    ASSERT_FALSE(sim.device().empty());
    for (int run = 0; run < 3; ++run) {
        const int fd = open_raw(sim.device());
        ASSERT_GE(fd, 0);
        EXPECT_EQ(ask(fd, {0x07, 0xBD, 0xC4}, 3).size(), 3u) << "run " << run;
        close(fd);
    }
    EXPECT_EQ(sim.stop(SIGTERM), 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    size_t requests = 0;
    for (size_t at = 0; (at = s.find(" > 07 BD C4", at)) != std::string::npos; ++at) ++requests;
    EXPECT_EQ(requests, 3u);
    EXPECT_NE(s.find(" < 82 "), std::string::npos);
}

}  // namespace
