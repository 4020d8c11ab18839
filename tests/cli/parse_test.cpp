// The editions' command line as parsed: each option and each bad form in one table, with the
// status, what is kept, and what is said on standard output and standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/cli/capture.h"
#include "tests/support/names.h"
#include "tools/cli/cli.h"
#include "tools/cli/edition.h"

namespace {

struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    const char* env_port;  // OVI27_PORT, null when unset
    int status;            // -1: the edition goes on
    std::vector<std::string> ports;
    bool from_env = false;
    bool list_ports = false;
    std::string dir = "";
    bool workshop = false;
    std::string out = "";  // what standard output begins with
    std::string err = "";  // what the one line on standard error holds
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

const ParseCase kCases[] = {
    {"no option", {}, nullptr, -1, {}},
    {"one port", {"--port", "/dev/ttyACM0"}, nullptr, -1, {"/dev/ttyACM0"}},
    {"one port with equals", {"--port=/dev/ttyACM0"}, nullptr, -1, {"/dev/ttyACM0"}},
    {"two ports in order",
     {"--port", "/dev/ttyUSB1", "--port", "/dev/ttyS0"},
     nullptr,
     -1,
     {"/dev/ttyUSB1", "/dev/ttyS0"}},
    {"port from the environment", {}, "/dev/ttyUSB1", -1, {"/dev/ttyUSB1"}, true},
    {"command line wins over the environment",
     {"--port", "/dev/ttyACM0"},
     "/dev/ttyUSB1",
     -1,
     {"/dev/ttyACM0"}},
    {"empty environment variable ignored", {}, "", -1, {}},
    {"list ports", {"--list-ports"}, nullptr, -1, {}, false, true},
    {"folder", {"--dir", "jobs"}, nullptr, -1, {}, false, false, "jobs"},
    {"folder with equals", {"--dir=jobs"}, nullptr, -1, {}, false, false, "jobs"},
    {"workshop folder", {"--workshop"}, nullptr, -1, {}, false, false, "", true},
    {"port and folder together",
     {"--dir", "jobs", "--port", "/dev/ttyACM0"},
     nullptr,
     -1,
     {"/dev/ttyACM0"},
     false,
     false,
     "jobs"},
    {"help", {"--help"}, nullptr, 0, {}, false, false, "", false, "Usage: ovi27-en [--port DEVICE"},
    {"short help", {"-h"}, nullptr, 0, {}, false, false, "", false, "Usage: ovi27-en"},
    {"help after a bad option",
     {"--bogus", "--help"},
     nullptr,
     0,
     {},
     false,
     false,
     "",
     false,
     "Usage: ovi27-en"},
    {"version",
     {"--version"},
     nullptr,
     0,
     {},
     false,
     false,
     "",
     false,
     std::string("ovi27-en ") + OVI27_VERSION + "\n"},
    // Bad forms: status 2 and one line naming the argument.
    {"unknown option", {"--bogus"}, nullptr, 2, {}, false, false, "", false, "", "--bogus"},
    {"unknown short option", {"-x"}, nullptr, 2, {}, false, false, "", false, "", "-x"},
    {"stray argument", {"ttyUSB0"}, nullptr, 2, {}, false, false, "", false, "", "ttyUSB0"},
    {"port without a device", {"--port"}, nullptr, 2, {}, false, false, "", false, "", "--port"},
    {"two devices after one port",
     {"--port", "/dev/ttyUSB0", "/dev/ttyUSB1"},
     nullptr,
     2,
     {},
     false,
     false,
     "",
     false,
     "",
     "/dev/ttyUSB1"},
    {"port three times",
     {"--port", "a", "--port", "b", "--port", "c"},
     nullptr,
     2,
     {},
     false,
     false,
     "",
     false,
     "",
     "--port: given 3 times"},
    {"empty port", {"--port", ""}, nullptr, 2, {}, false, false, "", false, "", "--port: empty"},
    {"folder without a name", {"--dir"}, nullptr, 2, {}, false, false, "", false, "", "--dir"},
    {"empty folder", {"--dir="}, nullptr, 2, {}, false, false, "", false, "", "--dir"},
    {"folder twice",
     {"--dir", "a", "--dir", "b"},
     nullptr,
     2,
     {},
     false,
     false,
     "",
     false,
     "",
     "--dir"},
    {"folder and workshop",
     {"--dir", "a", "--workshop"},
     nullptr,
     2,
     {},
     false,
     false,
     "",
     false,
     "",
     "--workshop"},
};

class EditionParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EditionParse, KeepsTheOptionsOrSaysWhatIsWrong)
{
    const ParseCase& c = GetParam();
    EditionOptions o;
    Capture out, err;
    const int status = ParseEditionOptions("ovi27-en", c.args, c.env_port, o, out.file, err.file);
    const std::string said = out.text(), wrong = err.text();
    EXPECT_EQ(status, c.status) << wrong;
    if (c.status == -1) {
        EXPECT_EQ(o.ports, c.ports);
        EXPECT_EQ(o.ports_from_environment, c.from_env);
        EXPECT_EQ(o.list_ports, c.list_ports);
        EXPECT_EQ(o.dir, c.dir);
        EXPECT_EQ(o.workshop, c.workshop);
        EXPECT_EQ(said, "");
        EXPECT_EQ(wrong, "");
    } else if (c.status == 0) {
        EXPECT_EQ(said.rfind(c.out, 0), 0u) << said;
        EXPECT_EQ(wrong, "");
    } else {
        EXPECT_EQ(said, "");
        // One line: the program's name, then what is wrong, naming the argument.
        EXPECT_EQ(wrong.rfind("ovi27-en: ", 0), 0u) << wrong;
        EXPECT_NE(wrong.find(c.err), std::string::npos) << wrong;
        EXPECT_EQ(std::count(wrong.begin(), wrong.end(), '\n'), 1) << wrong;
    }
}

INSTANTIATE_TEST_SUITE_P(Options, EditionParse, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return CaseName(info.param.name); });

// The help names every option, the built-in pair and the environment variable.
TEST(EditionHelp, NamesEveryOption)
{
    EditionOptions o;
    Capture out, err;
    ASSERT_EQ(ParseEditionOptions("ovi27-it", {"--help"}, nullptr, o, out.file, err.file), 0);
    const std::string help = out.text();
    for (const char* word : {"--port", "--list-ports", "--dir", "--workshop", "--help", "--version",
                             "OVI27_PORT", "Exit status", "ovi27-it"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

}  // namespace
