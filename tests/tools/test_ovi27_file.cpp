// ovi27-file on parameter files saved from the simulated unit: each byte shown with the screen's
// name and units, the differences of two files, and files or command lines it refuses.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/file/file_fixture.h"
#include "tests/support/names.h"
#include "tests/support/tool_run.h"

using namespace file_test;

namespace {

// The line of `out` for parameter `address`, "" when there is none.
std::string LineOf(const std::string& out, uint8_t address)
{
    // The buffer holds "0x", two hex digits, a space and the terminator, so 6 of its 8 bytes.
    // Address 195 gives "0xC3 ", and rfind at position 0 is a starts-with test. The trailing space
    // keeps "0xC3" from matching a longer hex field. Only the first matching line is returned.
    char head[8];
    snprintf(head, sizeof head, "0x%02X ", address);
    for (const std::string& l : Lines(out))
        if (l.rfind(head, 0) == 0) return l;
    return "";
}

using Settings = std::vector<std::pair<uint8_t, uint8_t>>;  // parameter address, byte

// Tests share one simulated unit per test, so bytes set by one Save stay set for the next Save
// unless overwritten.
class OviFile : public FileTest {
protected:
    // ovi27-file with these arguments, run in the scratch directory.
    static ToolRun Tool(const std::string& args) { return RunTool(OVI27_FILE_TOOL, args); }
    // The unit's parameters set, then saved to `name` by the file management's save.
    void Save(const std::string& name, const Settings& settings)
    {
        // Settings are applied in order, so a repeated address keeps its last byte. Addresses not
        // listed keep whatever the unit already holds.
        for (const auto& [address, byte] : settings) unit->set_par(address, byte);
        // Strictly less, so the terminator still fits in nome; the ASSERT leaves Save early,
        // before strcpy could overrun.
        ASSERT_LT(name.size(), sizeof nome);
        strcpy(nome, name.c_str());
        // The save must report 0 and leave a file of exactly kBlock bytes. The refusal cases below
        // show that is 60: a 59- or 61-byte file is not a parameter file.
        ASSERT_EQ(RiempiFile(kFirst, kBlock - 1), 0);
        ASSERT_EQ(ReadBytes(name).size(), static_cast<size_t>(kBlock));
    }
};

// --- show ---------------------------------------------------------------------------------------

struct ShowCase {
    // The case's name labels failures through PrintTo and becomes the test's suffix through
    // CaseName.
    const char* name;
    Settings settings;
    // Extra command-line words after the file name; "" leaves the tool's own ignition and TPS
    // types.
    const char* options;
    uint8_t address;
    const char* line;  // the whole line of that address
};
// Without this overload gtest would print the case as raw bytes when it fails.
void PrintTo(const ShowCase& c, std::ostream* os) { *os << c.name; }

class Show : public OviFile, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(Show, ShowsTheByteAsItsScreenDoes)
{
    const ShowCase& c = GetParam();
    Save("car.ovi", c.settings);
    // With empty options the command ends in a space, which the tool must accept.
    const ToolRun r = Tool(std::string("show car.ovi ") + c.options);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(LineOf(r.out, c.address), c.line);
}

// The pairs show that the conversion depends on the options as well as the byte. Byte 29 at 213
// reads 4000 rpm under --ignition 0 and 2000 under --ignition 3. Byte 200 at 193 reads 3.9 V for a
// linear sensor and 1.1 V for an inverted one. A byte no screen shows ends its line after the
// decimal value.
INSTANTIATE_TEST_SUITE_P(
    SavedFile, Show,
    ::testing::Values(
        ShowCase{"volts at idle",
                 {{195, 36}},
                 "",
                 195,
                 "0xC3 195  0x24  36  IDLE SETUP: OXIGEN SENSOR REFERENCE, AT IDLE = 0.7 V"},
        ShowCase{"milliseconds at cruise",
                 {{177, 60}},
                 "",
                 177,
                 "0xB1 177  0x3C  60  CRUISING SETUP: TIME BETWEEN TWO ENRICHING STEPS, AT CRUISE "
                 "= 60 msec"},
        ShowCase{"negative offset at idle",
                 {{182, 158}},
                 "",
                 182,
                 "0xB6 182  0x9E 158  IDLE SETUP: STARTING VALUE FOR IDLE POSITION (DEFAULT +/-) = "
                 "-30"},
        ShowCase{"OFF code of the idle position",
                 {{182, 127}},
                 "",
                 182,
                 "0xB6 182  0x7F 127  IDLE SETUP: STARTING VALUE FOR IDLE POSITION (DEFAULT +/-) = "
                 "OFF"},
        ShowCase{"OFF code of the opening steps",
                 {{184, 255}},
                 "",
                 184,
                 "0xB8 184  0xFF 255  OTHER CONFIGURATION: OPENING STEPS AT TPS JUST-OUT-OF-IDLE "
                 "CONDITION = OFF"},
        ShowCase{"cold sensor offset has no OFF code",
                 {{221, 127}},
                 "",
                 221,
                 "0xDD 221  0x7F 127  OTHER CONFIGURATION: ACTUATOR POSITION DURING COLD-O2 SENSOR "
                 "CONDITION (DEFAULT +/-) = 127"},
        ShowCase{"W.O.T. rpm with 4 cylinders",
                 {{213, 29}},
                 "--ignition 0",
                 213,
                 "0xD5 213  0x1D  29  W.O.T. SETUP: RPM VALUE FOR W.O.T. CONDITION = 4000 RPM"},
        ShowCase{"W.O.T. rpm with 8 cylinders",
                 {{213, 29}},
                 "--ignition 3",
                 213,
                 "0xD5 213  0x1D  29  W.O.T. SETUP: RPM VALUE FOR W.O.T. CONDITION = 2000 RPM"},
        ShowCase{"changeover rpm with 5 cylinders",
                 {{219, 29}},
                 "--ignition 1",
                 219,
                 "0xDB 219  0x1D  29  VEHICLE SETUP MENU: RPM CHANGEOVER VALUE = 3200 RPM"},
        ShowCase{"changeover reference 255 is 0 rpm",
                 {{219, 255}},
                 "--ignition 2",
                 219,
                 "0xDB 219  0xFF 255  VEHICLE SETUP MENU: RPM CHANGEOVER VALUE = 0 RPM"},
        ShowCase{"cut-off position",
                 {{202, 90}},
                 "",
                 202,
                 "0xCA 202  0x5A  90  VEHICLE SETUP MENU: ACTUATOR POSITION DURING CUT-OFF = 90"},
        ShowCase{"W.O.T. TPS of a linear sensor",
                 {{193, 200}},
                 "--tps 0",
                 193,
                 "0xC1 193  0xC8 200  W.O.T. SETUP: TPS VALUE FOR W.O.T. CONDITION = 3.9 V"},
        ShowCase{"W.O.T. TPS of an inverted sensor",
                 {{193, 200}},
                 "--tps 1",
                 193,
                 "0xC1 193  0xC8 200  W.O.T. SETUP: TPS VALUE FOR W.O.T. CONDITION = 1.1 V"},
        ShowCase{"W.O.T. TPS of a Bosch single point raised by the file's hysteresis",
                 {{193, 200}, {189, 20}},
                 "--tps 4",
                 193,
                 "0xC1 193  0xC8 200  W.O.T. SETUP: TPS VALUE FOR W.O.T. CONDITION = 4.3 V"},
        ShowCase{"byte no screen shows", {{194, 40}}, "", 194, "0xC2 194  0x28  40"},
        ShowCase{"square-wave timing is shown by no screen",
                 {{169, 18}},
                 "",
                 169,
                 "0xA9 169  0x12  18"}),
    [](const auto& info) { return CaseName(info.param.name); });

TEST_F(OviFile, ShowListsEverySavedByteInAddressOrder)
{
    // With no settings the file holds whatever the unit currently has, and the test compares the
    // tool's output against those very bytes.
    Save("car.ovi", {});
    const Bytes saved = ReadBytes("car.ovi");
    const ToolRun r = Tool("show car.ovi");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    // One header line, then one line per saved byte.
    ASSERT_EQ(lines.size(), static_cast<size_t>(kBlock) + 1);
    // With no --ignition or --tps, the header names type 0 for both.
    EXPECT_EQ(lines[0].rfind("# car.ovi: ignition type 0 (4 CYLINDERS), TPS type 0", 0), 0u)
        << lines[0];
    for (int k = 0; k < kBlock; k++) {
        // "0xHH ddd  0xHH ddd" is 18 characters plus the terminator. %3u pads 36 to " 36",
        // matching the two spaces before it in the show cases.
        char head[20];
        // Byte k of the file belongs to address kFirst + k, so the lines must run in address order
        // with no gaps.
        snprintf(head, sizeof head, "0x%02X %3u  0x%02X %3u", kFirst + k, kFirst + k, saved[k],
                 saved[k]);
        EXPECT_EQ(lines[static_cast<size_t>(k) + 1].rfind(head, 0), 0u) << lines[k + 1];
    }
}

// --- diff ---------------------------------------------------------------------------------------

TEST_F(OviFile, DiffPrintsExactlyTheTwoSettingsChangedSideBySide)
{
    // b.ovi does not set 213, so it keeps the 29 from a.ovi's save; only 195 and 221 differ. That
    // is why --ignition 3 changes nothing in the output.
    Save("a.ovi", {{195, 36}, {221, 20}, {213, 29}});
    Save("b.ovi", {{195, 51}, {221, 158}});
    const ToolRun r = Tool("diff a.ovi b.ovi --ignition 3");
    // Status 1 means the files differ; equal files give 0 (see the next test).
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(
        Lines(r.out),
        (std::vector<std::string>{
            "# a.ovi | b.ovi",
            "0xC3 195  IDLE SETUP: OXIGEN SENSOR REFERENCE, AT IDLE  0.7 V (0x24)  |  1 V (0x33)",
            "0xDD 221  OTHER CONFIGURATION: ACTUATOR POSITION DURING COLD-O2 SENSOR CONDITION "
            "(DEFAULT +/-)  20 (0x14)  |  -30 (0x9E)",
        }));
}

TEST_F(OviFile, DiffOfARawByteAndOfEqualFiles)
{
    // same.ovi is saved after a.ovi with no settings, so 194 is still 40 there and the two files
    // are equal. b.ovi then changes it to 41.
    Save("a.ovi", {{194, 40}});
    Save("same.ovi", {});
    Save("b.ovi", {{194, 41}});
    ToolRun r = Tool("diff a.ovi same.ovi");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(r.out), std::vector<std::string>{"# a.ovi | same.ovi"});
    r = Tool("diff a.ovi b.ovi");
    EXPECT_EQ(r.status, 1) << r.err;
    // Address 194 has no screen, so the diff shows it as "raw byte" with hex and decimal on each
    // side.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{
                                "# a.ovi | b.ovi", "0xC2 194  raw byte  0x28  40  |  0x29  41"}));
}

// --- refused --------------------------------------------------------------------------------------

struct RefusedCase {
    const char* name;
    const char* args;
    // Only a substring of stderr is required, so a longer message still passes.
    const char* message;  // part of what stderr says
};
void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class Refused : public OviFile, public ::testing::WithParamInterface<RefusedCase> {};

// Status 2, a message naming the trouble, nothing on standard output. The files: good.ovi a save,
// short.ovi the same save less its last byte, long.ovi with one more byte.
TEST_P(Refused, WithStatus2AndAClearMessage)
{
    const RefusedCase& c = GetParam();
    // Every case gets all three files, whatever its arguments name.
    Save("good.ovi", {});
    Bytes b = ReadBytes("good.ovi");
    // 59 bytes, one short of a save.
    WriteBytes("short.ovi", Bytes(b.begin(), b.end() - 1));
    // 61 bytes, one more than a save.
    b.push_back(0);
    WriteBytes("long.ovi", b);
    const ToolRun r = Tool(c.args);
    // 2 is kept for refusals, apart from diff's 1 for "files differ".
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
}

// The usage cases never open a file, so they fail on the command line alone. A type of 6 is
// refused while the show cases use types 0 to 4.
INSTANTIATE_TEST_SUITE_P(
    BadFileOrUsage, Refused,
    ::testing::Values(
        RefusedCase{"short file", "show short.ovi",
                    "short.ovi: not a parameter file: 59 bytes long, a parameter file holds "
                    "exactly 60"},
        RefusedCase{"long file", "show long.ovi",
                    "long.ovi: not a parameter file: 61 bytes long, a parameter file holds "
                    "exactly 60"},
        RefusedCase{"long file in a diff", "diff good.ovi long.ovi", "long.ovi: not a parameter"},
        RefusedCase{"missing file", "show none.ovi", "none.ovi: No such file or directory"},
        RefusedCase{"directory", "show .", ".: not a regular file"},
        RefusedCase{"no command", "", "no command given"},
        RefusedCase{"unknown command", "cat good.ovi", "unknown command cat"},
        RefusedCase{"show with two files", "show good.ovi good.ovi", "show takes one file"},
        RefusedCase{"diff with one file", "diff good.ovi", "diff takes two files"},
        RefusedCase{"ignition type 6", "show good.ovi --ignition 6", "--ignition takes a type"},
        RefusedCase{"TPS type without a number", "show good.ovi --tps", "--tps takes a type"},
        RefusedCase{"unknown option", "show good.ovi --cylinders 4", "unknown option"}),
    [](const auto& info) { return CaseName(info.param.name); });

// A file it may not read is refused with the reason, as an installer without the right sees it:
// the tool runs as an ordinary user.
TEST_F(OviFile, AFileItMayNotReadIsRefusedWithTheReason)
{
    Save("good.ovi", {});
    Save("locked.ovi", {});
    // Mode 0 denies reading to everyone except root, hence the uid drop in the child.
    ASSERT_EQ(::chmod("locked.ovi", 0), 0);
    // A directory that carries a parameter file's extension, so the refusal cannot rest on the
    // name.
    fs::create_directory("folder.ovi");
    struct Case {
        const char* file;
        const char* message;
    };
    for (const Case& c : {Case{"locked.ovi", "locked.ovi: cannot be read: Permission denied"},
                          Case{"folder.ovi", "folder.ovi: not a regular file (a directory)"},
                          Case{"good.ovi", ""}}) {
        SCOPED_TRACE(c.file);
        int err[2];
        ASSERT_EQ(::pipe(err), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child sends stderr into the pipe and discards stdout before running the tool.
        if (child == 0) {
            ::dup2(err[1], 2);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            // Root would read the mode-0 file anyway, so the child switches to user and group
            // 65534. setgid comes first because after setuid the process may no longer change its
            // group. Status 126 marks a failed switch apart from the tool's 0 and 2.
            if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
            ::execl(OVI27_FILE_TOOL, "ovi27-file", "show", c.file, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(err[1]);
        std::string text;
        char buf[512];
        // stderr is read to the end before waitpid, so a child writing much cannot block on a full
        // pipe while the parent waits for it.
        for (ssize_t n; (n = ::read(err[0], buf, sizeof buf)) > 0;) text.append(buf, n);
        ::close(err[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (*c.message == 0) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "readable by anyone: " << text;
            continue;
        }
        EXPECT_EQ(WEXITSTATUS(status), 2);
        EXPECT_NE(text.find(c.message), std::string::npos) << text;
    }
}

TEST_F(OviFile, HelpSaysHowToUseIt)
{
    // Help goes to stdout with status 0 and leaves stderr empty.
    const ToolRun r = Tool("--help");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Usage: ovi27-file show FILE.ovi [--ignition N] [--tps N]\n", 0), 0u);
    EXPECT_NE(r.out.find("Exit status"), std::string::npos);
    EXPECT_EQ(r.err, "");
}

}  // namespace
