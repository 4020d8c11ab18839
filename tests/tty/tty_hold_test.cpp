// The tty backend's hold on its devices and what it says about a port that gave no unit: a table
// of what can be behind a port (nothing, a device the user may not open, one another program
// holds, a silent or a chattering line, a plain file), the exclusive hold taken, kept through a
// lost device's reopening and let go at release, and the report printed at exit.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/clock.h"
#include "platform/tty/tty.h"
#include "platform/uart.h"
#include "tests/support/names.h"
#include "tests/support/sim_process.h"
#include "tests/tty/tty_helpers.h"

namespace {

constexpr uid_t kNobody = 65534;
constexpr int kSkipped = 77;

// A pseudo-terminal: the test holds the master, the backend gets the slave's path.
struct Pty {
    int master = -1;
    std::string slave;
    Pty()
    {
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        char name[128];
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 &&
            ptsname_r(master, name, sizeof name) == 0)
            slave = name;
    }
    ~Pty() { close_master(); }
    void close_master()
    {
        if (master >= 0) close(master);
        master = -1;
    }
    int open_slave() const
    {
        return open(slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    }
};

bool exclusive(int fd)
{
    int on = -1;
    return ioctl(fd, TIOCGEXCL, &on) == 0 && on != 0;
}

// Whether another open file of the device could take the advisory lock now (and gives it back).
bool lockable(const std::string& path)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return ok;
}

std::string group_of(const std::string& path)
{
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return "?";
    const group* g = getgrgid(st.st_gid);
    return g ? g->gr_name : "?";
}

class TtyHold : public ::testing::Test {
protected:
    void SetUp() override
    {
        uart_shutdown();
        remove_link(tty::device_path(0));
        remove_link(tty::device_path(1));
        point_link(tty::device_path(0), "unused");  // makes the folder
        remove_link(tty::device_path(0));
    }
    void TearDown() override
    {
        uart_shutdown();
        for (int fd : fds_) close(fd);
        remove_link(tty::device_path(0));
        remove_link(tty::device_path(1));
    }
    int keep(int fd)
    {
        if (fd >= 0) fds_.push_back(fd);
        return fd;
    }

    // Programs the first port in a child process that runs as a user without rights (nobody,
    // when the test runs as root); the child's report on the port and whether it got the device.
    // Skips the test when the child cannot be such a user or cannot reach the device's path.
    std::string report_without_rights(bool* opened)
    {
        int out[2];
        if (pipe(out) != 0) return "pipe failed";
        const pid_t pid = fork();
        if (pid == 0) {
            close(out[0]);
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
                _exit(kSkipped);
            struct stat st;
            if (stat(tty::device_path(0), &st) != 0)
                _exit(kSkipped);  // a folder on the way is closed
            program(UART_PORT1);
            const std::string r = (tty::device_open(0) ? "1" : "0") + tty::port_report(0);
            ssize_t w = write(out[1], r.data(), r.size());
            _exit(w == (ssize_t)r.size() ? 0 : 1);
        }
        close(out[1]);
        std::string r;
        char buf[512];
        ssize_t n;
        while ((n = read(out[0], buf, sizeof buf)) > 0) r.append(buf, (size_t)n);
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == kSkipped) {
            skipped_ = true;
            return "";
        }
        *opened = !r.empty() && r[0] == '1';
        return r.empty() ? "child failed" : r.substr(1);
    }

    bool skipped_ = false;
    std::vector<int> fds_;
};

enum class Behind {
    nothing,
    unreadable_device,
    root_only_device,
    device_locked,
    device_exclusive,
    silent_line,
    chattering_line,
    plain_file
};

struct Diagnosis {
    const char* name;
    Behind behind;
    bool without_rights;  // the backend runs as a user without rights over the device
    bool opened;          // the backend gets the device (its probe can be made)
    std::string says;     // after the device's path; {group} stands for the device's group
};

const Diagnosis kDiagnoses[] = {
    {"missing path", Behind::nothing, false, false, ": no such device"},
    {"device without read permission", Behind::unreadable_device, true, false,
     ": permission denied: the user must be in the group that owns the device, '{group}' "
     "(sudo adduser $USER {group}, then log in again)"},
    {"device only root may open", Behind::root_only_device, true, false,
     ": permission denied: the device allows only root (owner root, group root, mode 0600): a "
     "udev rule that gives the adapter to the group dialout, such as SUBSYSTEM==\"tty\", "
     "KERNEL==\"{device}\", GROUP=\"dialout\", MODE=\"0660\" in a file of /etc/udev/rules.d/ "
     "(or the adapter's own group, where its rule gives it one), with the user in that group (sudo "
     "adduser $USER dialout, then log in again), lets it be used"},
    {"device locked by another process", Behind::device_locked, false, false,
     ": in use by another program"},
    {"device in exclusive mode for another process", Behind::device_exclusive, true, false,
     ": in use by another program"},
    {"device in exclusive mode even for root", Behind::device_exclusive, false, false,
     ": in use by another program"},
    {"silent pseudo terminal", Behind::silent_line, false, true,
     ": opened, but no answer to the probe (is the unit powered and connected?)"},
    {"pseudo terminal answering something else", Behind::chattering_line, false, true,
     ": opened, but what came back was not the unit's answer"},
    {"plain file", Behind::plain_file, false, false, ": not a serial device"},
};

void PrintTo(const Diagnosis& c, std::ostream* os) { *os << c.name; }

class TtyDiagnosis : public TtyHold, public ::testing::WithParamInterface<Diagnosis> {};

TEST_P(TtyDiagnosis, ReportSaysWhatIsBehindThePort)
{
    const Diagnosis& c = GetParam();
    const std::string path = tty::device_path(0);
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    switch (c.behind) {
    case Behind::nothing: break;
    case Behind::unreadable_device: {  // its group may use it, the user is not in that group
        const group* dialout = getgrnam("dialout");
        if (chown(pty.slave.c_str(), static_cast<uid_t>(-1), dialout ? dialout->gr_gid : 65534) !=
            0)
            GTEST_SKIP() << "the device cannot be given to a group";
        ASSERT_EQ(chmod(pty.slave.c_str(), 0660), 0);
        point_link(path, pty.slave);
        break;
    }
    case Behind::root_only_device:
        if (chown(pty.slave.c_str(), 0, 0) != 0)
            GTEST_SKIP() << "the device cannot be given to root";
        ASSERT_EQ(chmod(pty.slave.c_str(), 0600), 0);
        point_link(path, pty.slave);
        break;
    case Behind::device_locked: {
        const int fd = keep(pty.open_slave());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        point_link(path, pty.slave);
        break;
    }
    case Behind::device_exclusive: {
        ASSERT_EQ(chmod(pty.slave.c_str(), 0666), 0);
        const int fd = keep(pty.open_slave());
        ASSERT_GE(fd, 0);
        ASSERT_EQ(ioctl(fd, TIOCEXCL), 0);
        point_link(path, pty.slave);
        break;
    }
    case Behind::silent_line:
    case Behind::chattering_line: point_link(path, pty.slave); break;
    case Behind::plain_file:
        remove_link(path);
        std::ofstream(path) << "not a device";
        break;
    }

    std::string report;
    bool opened = false;
    if (c.without_rights) {
        report = report_without_rights(&opened);
        if (skipped_) GTEST_SKIP() << "the test cannot run the backend as a user without rights";
    } else {
        program(UART_PORT1);
        if (c.behind == Behind::chattering_line) {
            ASSERT_EQ(write(pty.master, "\x55", 1), 1);
            ASSERT_TRUE(wait_for([] { return tty::bytes_received(0) > 0; }, 2000));
        }
        opened = tty::device_open(0);
        report = tty::port_report(0);
        if (!opened) {  // a device not taken reads as an empty I/O address: the probe fails at once
            EXPECT_EQ(io_in(UART_PORT1 + UART_LSR), 0xFF);
        }
    }
    std::string says = c.says;
    for (size_t at; (at = says.find("{group}")) != std::string::npos;)
        says.replace(at, 7, group_of(pty.slave));
    for (size_t at; (at = says.find("{device}")) != std::string::npos;)
        says.replace(at, 8, pty.slave.substr(pty.slave.rfind('/') + 1));
    EXPECT_EQ(report, path + says);
    EXPECT_EQ(opened, c.opened);
    if (c.behind == Behind::plain_file) std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Ports, TtyDiagnosis, ::testing::ValuesIn(kDiagnoses),
                         [](const auto& info) { return CaseName(info.param.name); });

// The device is held while open (exclusive mode, advisory lock) and let go at release.
TEST_F(TtyHold, DeviceHeldWhileOpenAndLetGoAtRelease)
{
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    point_link(tty::device_path(0), pty.slave);
    const int mine = keep(pty.open_slave());  // opened before the hold: it can still look
    ASSERT_GE(mine, 0);
    EXPECT_FALSE(exclusive(mine));
    program(UART_PORT1);
    ASSERT_TRUE(tty::device_open(0));
    EXPECT_TRUE(exclusive(mine));
    EXPECT_FALSE(lockable(pty.slave));
    uart_shutdown();
    EXPECT_FALSE(exclusive(mine));
    EXPECT_TRUE(lockable(pty.slave));
}

// A device lost and back at its path is held again; while another program holds the new one,
// it is left alone (and reported as in use) until that program lets go.
TEST_F(TtyHold, ReopenedDeviceIsHeldAgainOnceFree)
{
    auto first = std::make_unique<Pty>();
    ASSERT_FALSE(first->slave.empty());
    point_link(tty::device_path(0), first->slave);
    program(UART_PORT1);
    ASSERT_TRUE(tty::device_open(0));
    first->close_master();  // the far end goes away: hang-up
    ASSERT_TRUE(wait_for([] { return tty::device_hung_up(0); }, 2000));

    Pty second;
    ASSERT_FALSE(second.slave.empty());
    const int other = keep(second.open_slave());
    ASSERT_GE(other, 0);
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    point_link(tty::device_path(0), second.slave);
    delay(3 * tty::kReopenIntervalMs);  // several attempts, all refused
    EXPECT_TRUE(tty::device_hung_up(0));
    EXPECT_FALSE(exclusive(other));
    EXPECT_EQ(tty::port_report(0),
              std::string(tty::device_path(0)) + ": in use by another program");

    ASSERT_EQ(flock(other, LOCK_UN), 0);
    ASSERT_TRUE(wait_for([] { return !tty::device_hung_up(0); }, 2000));
    EXPECT_TRUE(exclusive(other));
    EXPECT_FALSE(lockable(second.slave));
    uart_shutdown();
    EXPECT_FALSE(exclusive(other));
    EXPECT_TRUE(lockable(second.slave));
}

// The program's fatal end after finding no unit: one line per port on standard error.
TEST_F(TtyHold, ReportPrintedAtExitOnePerPort)
{
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    point_link(tty::device_path(1), pty.slave);
    const std::string expected = std::string("^ovi27: ") + tty::device_path(0) +
                                 ": no such device\novi27: " + tty::device_path(1) +
                                 ": opened, but no answer to the probe";
    EXPECT_EXIT(
        {
            program(UART_PORT1);
            program(UART_PORT2);
            uart_explain_at_exit();
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), expected);
}

TEST_F(TtyHold, NothingPrintedAtExitUnlessAsked)
{
    EXPECT_EXIT(
        {
            program(UART_PORT1);
            std::exit(1);
        },
        ::testing::ExitedWithCode(1), "^$");
}

}  // namespace
