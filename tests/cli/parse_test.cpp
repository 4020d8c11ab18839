// The editions' command line as parsed: each option and each bad form in one table, with the
// status, what is kept, and what is said on standard output and standard error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/edition.h"
#include "tests/cli/capture.h"
#include "tests/support/names.h"

namespace {

struct ParseCase {
    const char* name;
    std::vector<std::string> args;
    const char* env_port = nullptr;  // OVI27_PORT, null when unset
    int status = -1;                 // -1: the edition goes on
    std::vector<std::string> ports = {};
    bool from_env = false;
    bool list_ports = false;
    std::string dir = "";
    bool workshop = false;
    std::string out = "";  // what standard output begins with
    std::string err = "";  // what the one line on standard error holds
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

const ParseCase kCases[] = {
    {.name = "no option", .args = {}},
    {.name = "one port", .args = {"--port", "/dev/ttyACM0"}, .ports = {"/dev/ttyACM0"}},
    {.name = "one port with equals", .args = {"--port=/dev/ttyACM0"}, .ports = {"/dev/ttyACM0"}},
    {.name = "two ports in order",
     .args = {"--port", "/dev/ttyUSB1", "--port", "/dev/ttyS0"},
     .ports = {"/dev/ttyUSB1", "/dev/ttyS0"}},
    {.name = "port from the environment",
     .args = {},
     .env_port = "/dev/ttyUSB1",
     .ports = {"/dev/ttyUSB1"},
     .from_env = true},
    {.name = "command line wins over the environment",
     .args = {"--port", "/dev/ttyACM0"},
     .env_port = "/dev/ttyUSB1",
     .ports = {"/dev/ttyACM0"}},
    {.name = "empty environment variable ignored", .args = {}, .env_port = ""},
    {.name = "list ports", .args = {"--list-ports"}, .list_ports = true},
    {.name = "folder", .args = {"--dir", "jobs"}, .dir = "jobs"},
    {.name = "folder with equals", .args = {"--dir=jobs"}, .dir = "jobs"},
    {.name = "workshop folder", .args = {"--workshop"}, .workshop = true},
    {.name = "port and folder together",
     .args = {"--dir", "jobs", "--port", "/dev/ttyACM0"},
     .ports = {"/dev/ttyACM0"},
     .dir = "jobs"},
    {.name = "help", .args = {"--help"}, .status = 0, .out = "Usage: ovi27-en [--port DEVICE"},
    {.name = "short help", .args = {"-h"}, .status = 0, .out = "Usage: ovi27-en"},
    {.name = "help after a bad option",
     .args = {"--bogus", "--help"},
     .status = 0,
     .out = "Usage: ovi27-en"},
    {.name = "version",
     .args = {"--version"},
     .status = 0,
     .out = std::string("ovi27-en ") + OVI27_VERSION + "\n"},
    // Bad forms: status 2 and one line naming the argument.
    {.name = "unknown option", .args = {"--bogus"}, .status = 2, .err = "--bogus"},
    {.name = "unknown short option", .args = {"-x"}, .status = 2, .err = "-x"},
    {.name = "stray argument", .args = {"ttyUSB0"}, .status = 2, .err = "ttyUSB0"},
    {.name = "port without a device", .args = {"--port"}, .status = 2, .err = "--port"},
    {.name = "two devices after one port",
     .args = {"--port", "/dev/ttyUSB0", "/dev/ttyUSB1"},
     .status = 2,
     .err = "/dev/ttyUSB1"},
    {.name = "port three times",
     .args = {"--port", "a", "--port", "b", "--port", "c"},
     .status = 2,
     .err = "--port: given 3 times"},
    {.name = "empty port", .args = {"--port", ""}, .status = 2, .err = "--port: empty"},
    {.name = "folder without a name", .args = {"--dir"}, .status = 2, .err = "--dir"},
    {.name = "empty folder", .args = {"--dir="}, .status = 2, .err = "--dir"},
    {.name = "folder twice", .args = {"--dir", "a", "--dir", "b"}, .status = 2, .err = "--dir"},
    {.name = "folder and workshop",
     .args = {"--dir", "a", "--workshop"},
     .status = 2,
     .err = "--workshop"},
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
