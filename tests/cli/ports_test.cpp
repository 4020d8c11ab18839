// What the editions' command line does with the devices and the folder it is given, and how the
// machine's serial devices are looked at: a table of what can be at a path, a device list made in
// a scratch /dev, and the checks that nothing is ever written into what is not a serial device.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/edition.h"
#include "platform/tty/ports.h"
#include "tests/cli/capture.h"
#include "tests/support/names.h"
#include "tests/support/tool_run.h"

namespace fs = std::filesystem;

namespace {

// Each Paths test makes its own folder below this one, in the build's test output folder.
const std::string kScratch = std::string(OVI27_TEST_OUTPUT_DIR) + "/cli";
// The tests read the plain file back at the end. The same text shows that nothing was written into
// it.
constexpr char kFileText[] = "a plain file, to be left as it is\n";

// A pseudo-terminal: the test holds the master; the slave's path is what a device would be.
struct Pty {
    // Stays -1 if opening the master fails. The destructor and received() depend on that.
    int master = -1;
    std::string slave;
    Pty()
    {
        // O_NONBLOCK lets received() return at once when nothing was written, instead of waiting
        // for bytes that never come.
        master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        // If any step fails, slave stays empty. SetUp asserts that it is not, so tests do not run
        // on a missing pseudo-terminal.
        char name[128];
        if (master >= 0 && grantpt(master) == 0 && unlockpt(master) == 0 &&
            ptsname_r(master, name, sizeof name) == 0)
            slave = name;
    }
    ~Pty()
    {
        if (master >= 0) close(master);
    }
    // Bytes the far end has received from whoever opened the slave (none expected).
    std::string received() const
    {
        char buf[256];
        // On the non-blocking master, read returns -1 when nothing is pending, which gives "". At
        // most 256 bytes are read, which is enough to show that a write happened.
        const ssize_t n = read(master, buf, sizeof buf);
        return n > 0 ? std::string(buf, (size_t)n) : "";
    }
};

// A scratch folder of the things a path can be, made afresh for each test; the working folder
// put back afterwards.
class Paths : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Saved because --dir changes the process's working folder. TearDown goes back to it, so
        // later tests start in the same place.
        start_ = fs::current_path();
        // The folder is named after the test. A parametrised test's name is "Test/row", e.g.
        // "SaysWhatIsThereAndWritesNothing/plain_file".
        root_ = kScratch + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Every '/' after the slash that follows kScratch becomes '_'. The example above becomes
        // one folder, "…/cli/SaysWhatIsThereAndWritesNothing_plain_file". The slash at index
        // kScratch.size() itself is kept.
        for (char& ch : root_)
            if (ch == '/' && &ch > &root_[kScratch.size()]) ch = '_';
        // Removes anything left by an earlier run, so a stale file, folder or link cannot change a
        // result.
        fs::remove_all(root_);
        fs::create_directories(root_ + "/folder");
        std::ofstream(root_ + "/file.txt") << kFileText;
        // A named pipe, so there is a path that exists but is neither a file, a folder nor a
        // device.
        mkfifo((root_ + "/fifo").c_str(), 0600);
        ASSERT_FALSE(pty_.slave.empty());
        // A link to the slave, for the cases where a path reaches a serial device only through a
        // link.
        fs::create_symlink(pty_.slave, root_ + "/link-to-pty");
        // The searched devices are kept by tty outside the fixture. Each test resets them to the
        // built-in pair, which refused rows expect to find unchanged.
        tty::choose_devices(tty::built_in_device(0), tty::built_in_device(1));
    }
    // Only the working folder is restored. The scratch folder stays on disk until the next SetUp
    // of the same test removes it.
    void TearDown() override { fs::current_path(start_); }

    std::string at(const std::string& name) const { return root_ + "/" + name; }

    // Runs ApplyEditionOptions with both streams captured and keeps their text in out_ and err_
    // for the test. home stays null except for the --workshop tests.
    int apply(const EditionOptions& o, const char* home = nullptr)
    {
        Capture out, err;
        const int status = ApplyEditionOptions("ovi27-en", o, home, out.file, err.file);
        out_ = out.text();
        err_ = err.text();
        return status;
    }

    fs::path start_;
    std::string root_;
    // A member, so every test gets a fresh pseudo-terminal before SetUp runs and closes it after.
    Pty pty_;
    std::string out_, err_;
};

// --- what a path is -----------------------------------------------------------------------------

struct PathCase {
    const char* name;
    std::string path;  // {root} the scratch folder, {pty} the pseudo-terminal
    tty::PathKind kind;
    // What check_path says about the path: empty when it is a serial device.
    std::string reason;
    std::string found;  // what opening finds
};
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

// The rows are positional, in PathCase's member order. "broken" is not made by SetUp; the test
// makes it. A path that runs through a regular file counts as missing. /dev/null and /dev/zero are
// real character devices that are only looked at.
const PathCase kPaths[] = {
    {"pseudo terminal", "{pty}", tty::PathKind::serial, "", "free"},
    {"link to a pseudo terminal", "{root}/link-to-pty", tty::PathKind::serial, "", "free"},
    {"missing path", "{root}/ttyUSB9", tty::PathKind::missing, "no such device", "no such device"},
    {"broken link", "{root}/broken", tty::PathKind::missing, "no such device", "no such device"},
    {"path through a file", "{root}/file.txt/ttyS0", tty::PathKind::missing, "no such device",
     "no such device"},
    {"plain file", "{root}/file.txt", tty::PathKind::not_serial,
     "a regular file, not a serial device", "a regular file, not a serial device"},
    {"folder", "{root}/folder", tty::PathKind::not_serial, "a directory, not a serial device",
     "a directory, not a serial device"},
    {"fifo", "{root}/fifo", tty::PathKind::not_serial, "a FIFO, not a serial device",
     "a FIFO, not a serial device"},
    {"dev null", "/dev/null", tty::PathKind::not_serial,
     "a character device that is not a serial line",
     "a character device that is not a serial line"},
    {"dev zero", "/dev/zero", tty::PathKind::not_serial,
     "a character device that is not a serial line",
     "a character device that is not a serial line"},
};

// Joins the scratch-folder fixture to the PathCase rows.
class PathKinds : public Paths, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathKinds, SaysWhatIsThereAndWritesNothing)
{
    const PathCase& c = GetParam();
    std::string path = c.path;
    // Fills placeholders: the whole "{pty}", or a leading "{root}", whose 6 characters substr(6)
    // drops.
    if (path == "{pty}") path = pty_.slave;
    if (path.rfind("{root}", 0) == 0) path = root_ + path.substr(6);
    // Only this row gets a link, and it points at a path that is never made.
    if (c.name == std::string("broken link")) fs::create_symlink(root_ + "/gone", path);
    // check_path gives the kind and the reason, and open_check the text of what opening finds.
    // Every row then checks that the plain file is unchanged and that no byte reached the
    // pseudo-terminal.
    const tty::PathCheck check = tty::check_path(path);
    EXPECT_EQ(check.kind, c.kind);
    EXPECT_EQ(check.reason, c.reason);
    EXPECT_EQ(tty::open_check(path), c.found);
    EXPECT_EQ(FileText(at("file.txt")), kFileText);
    EXPECT_EQ(pty_.received(), "");
}

INSTANTIATE_TEST_SUITE_P(Ports, PathKinds, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return CaseName(info.param.name); });

// A device another program holds (an advisory lock) is in use; the look leaves the lock alone.
TEST_F(Paths, LockedDeviceIsInUse)
{
    const int fd = open(pty_.slave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    // The test holds an exclusive lock on the slave through its own descriptor, as another program
    // would.
    ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(tty::open_check(pty_.slave), "in use by another program");
    // Locking again through the same descriptor still succeeds, so the lock remains with the test
    // after the look.
    EXPECT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);  // still ours
    close(fd);
    // Once the descriptor is closed the lock is gone, and the same device is reported free.
    EXPECT_EQ(tty::open_check(pty_.slave), "free");
}

// --- the devices the editions search ------------------------------------------------------------

struct PortsCase {
    // One row of device choices. status is -1 to go on, 2 for a path that exists but cannot be
    // used, and 1 when the only devices given are missing.
    const char* name;
    std::vector<std::string> ports;  // {root}, {pty} as above
    bool from_env;
    int status;
    std::string first, second;     // devices searched when the edition goes on
    std::vector<std::string> err;  // the lines of standard error begin with these, in order
};
void PrintTo(const PortsCase& c, std::ostream* os) { *os << c.name; }

// A missing device beside a usable one is still searched ("missing then pseudo terminal"). Missing
// devices alone give status 1, with the last line ending " (". Messages name "OVI27_PORT" or
// "--port" by where the devices came from. A link to the same device is caught as a duplicate.
const PortsCase kPorts[] = {
    {"one pseudo terminal", {"{pty}"}, false, -1, "{pty}", "", {}},
    {"missing then pseudo terminal",
     {"{root}/ttyUSB9", "{root}/link-to-pty"},
     false,
     -1,
     "{root}/ttyUSB9",
     "{root}/link-to-pty",
     {}},
    {"from the environment", {"{pty}"}, true, -1, "{pty}", "", {}},
    {"plain file",
     {"{root}/file.txt"},
     false,
     2,
     "",
     "",
     {"ovi27-en: --port {root}/file.txt: a regular file, not a serial device"}},
    {"plain file from the environment",
     {"{root}/file.txt"},
     true,
     2,
     "",
     "",
     {"ovi27-en: OVI27_PORT {root}/file.txt: a regular file, not a serial device"}},
    {"folder second",
     {"{pty}", "{root}/folder"},
     false,
     2,
     "",
     "",
     {"ovi27-en: --port {root}/folder: a directory, not a serial device"}},
    {"dev null",
     {"/dev/null"},
     false,
     2,
     "",
     "",
     {"ovi27-en: --port /dev/null: a character device that is not a serial line"}},
    {"same device twice",
     {"{pty}", "{root}/link-to-pty"},
     false,
     2,
     "",
     "",
     {"ovi27-en: --port: {pty} and {root}/link-to-pty are the same device"}},
    {"missing device",
     {"{root}/ttyUSB9"},
     false,
     1,
     "",
     "",
     {"ovi27-en: --port {root}/ttyUSB9: no such device ("}},
    {"two missing devices",
     {"{root}/ttyUSB8", "{root}/ttyUSB9"},
     false,
     1,
     "",
     "",
     {"ovi27-en: --port {root}/ttyUSB8: no such device",
      "ovi27-en: --port {root}/ttyUSB9: no such device ("}},
    {"missing device from the environment",
     {"{root}/ttyUSB9"},
     true,
     1,
     "",
     "",
     {"ovi27-en: OVI27_PORT {root}/ttyUSB9: no such device ("}},
};

class ChosenPorts : public Paths, public ::testing::WithParamInterface<PortsCase> {
protected:
    // Replaces every placeholder, not only a leading one, since an error line can hold both, as in
    // the "same device twice" row.
    std::string fill(std::string s) const
    {
        // 6 and 5 are the lengths of "{root}" and "{pty}".
        for (size_t at; (at = s.find("{root}")) != std::string::npos;) s.replace(at, 6, root_);
        for (size_t at; (at = s.find("{pty}")) != std::string::npos;) s.replace(at, 5, pty_.slave);
        return s;
    }
};

TEST_P(ChosenPorts, SearchedOrRefusedWithTheReason)
{
    const PortsCase& c = GetParam();
    EditionOptions o;
    for (const std::string& p : c.ports) o.ports.push_back(fill(p));
    // Decides whether messages name OVI27_PORT or --port.
    o.ports_from_environment = c.from_env;
    const int status = apply(o);
    EXPECT_EQ(status, c.status) << err_;
    if (c.status == -1) {
        // With one device given, fill("") gives "", so the second searched device must be empty.
        EXPECT_EQ(tty::searched_device(0), fill(c.first));
        EXPECT_EQ(tty::searched_device(1), fill(c.second));
        EXPECT_EQ(err_, "");
    } else {
        // Refused: the built-in pair stays, and the reason is said.
        EXPECT_STREQ(tty::searched_device(0), tty::built_in_device(0));
        // One line per bad device, beginning as the table says.
        const std::vector<std::string> said = Lines(err_);
        // Counts must match first: one line per bad device, so an extra or missing line fails
        // before the prefixes are looked at.
        ASSERT_EQ(said.size(), c.err.size()) << err_;
        for (size_t i = 0; i < c.err.size(); ++i)
            EXPECT_EQ(said[i].rfind(fill(c.err[i]), 0), 0u) << said[i];
    }
    // Whatever the outcome, nothing goes to standard output and nothing is written into the file
    // or the pseudo-terminal.
    EXPECT_EQ(out_, "");
    EXPECT_EQ(FileText(at("file.txt")), kFileText);
    EXPECT_EQ(pty_.received(), "");
}

INSTANTIATE_TEST_SUITE_P(Ports, ChosenPorts, ::testing::ValuesIn(kPorts),
                         [](const auto& info) { return CaseName(info.param.name); });

// A relative device path still names the device once --dir has changed the working folder.
TEST_F(Paths, RelativePortKeptAcrossTheFolderChange)
{
    // Moves into the scratch folder, so "link-to-pty" names the link made by SetUp.
    fs::current_path(root_);
    EditionOptions o;
    o.ports = {"link-to-pty"};
    o.dir = "folder";
    EXPECT_EQ(apply(o), -1) << err_;
    EXPECT_EQ(fs::current_path(), fs::path(at("folder")));
    // The device comes back as the absolute path, built from the folder that was current before
    // --dir moved into "folder".
    EXPECT_EQ(tty::searched_device(0), at("link-to-pty"));
    // The kept path still reaches the pseudo-terminal from the new working folder.
    EXPECT_EQ(tty::check_path(tty::searched_device(0)).kind, tty::PathKind::serial);
}

// --- the working folder -------------------------------------------------------------------------

TEST_F(Paths, DirIsMadeAndEntered)
{
    EditionOptions o;
    o.dir = at("jobs");
    // The folder does not exist yet, so apply makes it and enters it.
    EXPECT_EQ(apply(o), -1) << err_;
    EXPECT_EQ(fs::current_path(), fs::path(at("jobs")));
    // Back at the start, so the second apply has to enter the folder again.
    fs::current_path(start_);
    // The second call finds the folder already made and still goes on.
    EXPECT_EQ(apply(o), -1) << err_;  // there already: used as it is
    EXPECT_EQ(fs::current_path(), fs::path(at("jobs")));
}

TEST_F(Paths, WorkshopFolderMadeInTheHomeFolder)
{
    EditionOptions o;
    o.workshop = true;
    // root_ stands for the home folder, and the workshop folder is made and entered inside it.
    EXPECT_EQ(apply(o, root_.c_str()), -1) << err_;
    EXPECT_EQ(fs::current_path(), fs::path(at(kWorkshopFolder)));
}

// One refused folder. dir is below the scratch folder, or with workshop set it is the home folder
// handed to apply.
struct DirCase {
    const char* name;
    std::string dir;  // below the scratch folder
    bool workshop;    // as the home folder of --workshop
    int status;
    std::string err;
};
void PrintTo(const DirCase& c, std::ostream* os) { *os << c.name; }

// Every row is refused with status 2. "Cannot be made" lines end with the system's error text,
// such as "Not a directory".
const DirCase kDirs[] = {
    {"dir is a file", "file.txt", false, 2,
     "ovi27-en: --dir {root}/file.txt: a regular file, not a folder"},
    {"dir below a file", "file.txt/jobs", false, 2,
     "ovi27-en: --dir {root}/file.txt/jobs: cannot be made: Not a directory"},
    {"dir whose parent is missing", "none/jobs", false, 2,
     "ovi27-en: --dir {root}/none/jobs: cannot be made: No such file or directory"},
    {"home folder is a file", "file.txt", true, 2,
     "ovi27-en: --workshop {root}/file.txt/OVI27: cannot be made: Not a directory"},
    {"home folder missing", "none", true, 2,
     "ovi27-en: --workshop {root}/none/OVI27: cannot be made: No such file or directory"},
};

class BadDir : public Paths, public ::testing::WithParamInterface<DirCase> {};

TEST_P(BadDir, RefusedWithOneLineAndNothingMade)
{
    const DirCase& c = GetParam();
    EditionOptions o;
    o.workshop = c.workshop;
    if (!c.workshop) o.dir = at(c.dir);
    // The string from at() lives until the end of this full expression, so its c_str() stays valid
    // during the call.
    const int status = apply(o, c.workshop ? at(c.dir).c_str() : nullptr);
    EXPECT_EQ(status, c.status);
    std::string expected = c.err;
    // Only the first "{root}" is filled, as each message holds one.
    expected.replace(expected.find("{root}"), 6, root_);
    // The whole of standard error is exactly one line.
    EXPECT_EQ(err_, expected + "\n");
    // A refused folder leaves the working folder where it was.
    EXPECT_EQ(fs::current_path(), start_);
    EXPECT_EQ(FileText(at("file.txt")), kFileText);
}

INSTANTIATE_TEST_SUITE_P(Folders, BadDir, ::testing::ValuesIn(kDirs),
                         [](const auto& info) { return CaseName(info.param.name); });

// --- the machine's serial devices ---------------------------------------------------------------

// A /dev of our own: a stable name and a ttyUSB device on the pseudo-terminal, a ttyACM that is
// a plain file, a ttyS that is /dev/null, and names that are no serial devices.
class FakeDev : public Paths {
protected:
    void SetUp() override
    {
        // Runs first, so the scratch folder and the pseudo-terminal exist before the links to them
        // are made.
        Paths::SetUp();
        dev_ = at("dev");
        fs::create_directories(dev_ + "/serial/by-id");
        // A stable name under serial/by-id that links to the pseudo-terminal.
        fs::create_symlink(pty_.slave, dev_ + "/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0");
        fs::create_symlink(pty_.slave, dev_ + "/ttyUSB0");
        std::ofstream(dev_ + "/ttyACM0") << kFileText;
        // ttyS10 and ttyS2 both point at /dev/null. They test number order, in which 2 comes
        // before 10.
        fs::create_symlink("/dev/null", dev_ + "/ttyS10");
        fs::create_symlink("/dev/null", dev_ + "/ttyS2");
        // Names that are not serial device names, such as "ttyUSBx" and "sda", are left out of the
        // list.
        std::ofstream(dev_ + "/ttyUSBx") << kFileText;
        std::ofstream(dev_ + "/sda") << kFileText;
    }
    std::string dev_;
};

TEST_F(FakeDev, ListsStableNamesThenDevicesInNumberOrder)
{
    // Starts at -1 so the test can see that serial_devices wrote it.
    int hidden = -1;
    const std::vector<tty::SerialDevice> list = tty::serial_devices(dev_, &hidden);
    Capture out;
    tty::print_serial_devices(out.file, list, hidden);
    const std::string line = " a character device that is not a serial line";
    // Stable names come first, shown with their target. Devices follow in name order with numbers
    // compared as numbers: ttyS2 before ttyS10. ttyUSB0 is listed even though the stable name
    // reaches the same device.
    EXPECT_EQ(Lines(out.text()), (std::vector<std::string>{
                                     dev_ + "/serial/by-id/usb-FTDI_FT232R_A1B2C3-if00-port0 -> " +
                                         pty_.slave + ": free",
                                     dev_ + "/ttyACM0: a regular file, not a serial device",
                                     dev_ + "/ttyS2:" + line,
                                     dev_ + "/ttyS10:" + line,
                                     dev_ + "/ttyUSB0: free",
                                 }));
    EXPECT_EQ(hidden, 0);
    EXPECT_EQ(FileText(dev_ + "/ttyACM0"), kFileText);
    EXPECT_EQ(pty_.received(), "");
}

TEST_F(FakeDev, EmptyListSaysSo)
{
    Capture out;
    // An empty folder and no hidden devices give one fixed line.
    tty::print_serial_devices(out.file, tty::serial_devices(at("folder")), 0);
    EXPECT_EQ(out.text(), "no serial device found\n");
}

// After the diagnostics of the ports searched: the others, and how to search one (a free one).
TEST_F(FakeDev, OtherDevicesLeaveOutThoseSearched)
{
    // Only the pseudo-terminal is searched. Both ttyUSB0 and the stable name reach it, and both
    // are missing from the output, so leaving out goes by device, not by name.
    tty::choose_devices(pty_.slave, "");
    Capture err;
    tty::print_other_devices(err.file, "ovi27", "ovi27-fr", dev_);
    // Each line begins with the prefix given as the second argument. The last line suggests the
    // first remaining device, with the edition named by the third argument.
    EXPECT_EQ(Lines(err.text()),
              (std::vector<std::string>{
                  "ovi27: other serial devices on this machine:",
                  "ovi27:   " + dev_ + "/ttyACM0: a regular file, not a serial device",
                  "ovi27:   " + dev_ + "/ttyS2: a character device that is not a serial line",
                  "ovi27:   " + dev_ + "/ttyS10: a character device that is not a serial line",
                  "ovi27: to search one of them: ovi27-fr --port " + dev_ +
                      "/ttyACM0 (--port twice for two)",
              }));
}

TEST_F(FakeDev, NoOtherDeviceSaysHowAnAdapterShows)
{
    Capture err;
    // With no other device found, one line says what names a plugged-in adapter would have.
    tty::print_other_devices(err.file, "ovi27", "ovi27-en", at("folder"));
    EXPECT_EQ(err.text(),
              "ovi27: no other serial device on this machine (a USB adapter shows as /dev/ttyUSB0 "
              "or /dev/ttyACM0 once plugged in)\n");
}

}  // namespace
