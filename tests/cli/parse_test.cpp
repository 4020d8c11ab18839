// The editions' command line as parsed: each option and each bad form in one table, with the
// status, what is kept, and what is said on standard output and standard error; then the shared
// front's handling of a program with commands, on a program of two.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/edition.h"
#include "tests/cli/capture.h"
#include "tests/support/names.h"

namespace {

// One row of the options table: the arguments and environment value handed to ParseEditionOptions,
// and what should come back. The status picks which other fields are checked: at -1 the kept
// options, at 0 the start of standard output, otherwise a piece of the error line. Fields a row
// leaves out keep the defaults given here, so each row states only what differs from giving
// nothing.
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
    bool no_restore_points = false;
};
// Lets googletest print a failing parameter by its row name instead of dumping the bytes of the
// struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

// Designated initialisers must follow the member order of ParseCase, so every row lists its fields
// in that order. CaseName turns each name into the test name, e.g. "port three times" becomes
// port_three_times. Two names that fold to the same text would clash. The "help after a bad
// option" row shows that --help wins even over an error found earlier on the line.
const ParseCase kCases[] = {
    {.name = "no option", .args = {}},
    {.name = "no restore points",
     .args = {"--no-restore-points", "--dir", "a"},
     .dir = "a",
     .no_restore_points = true},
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

// An empty fixture, needed only so that TEST_P can take ParseCase rows through GetParam.
class EditionParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(EditionParse, KeepsTheOptionsOrSaysWhatIsWrong)
{
    const ParseCase& c = GetParam();
    EditionOptions o;
    Capture out, err;
    // The program name is passed in, so every message should begin "ovi27-en: ". Both streams are
    // temporary files, so the test sees exactly what the parser wrote to each one.
    const int status = ParseEditionOptions("ovi27-en", c.args, c.env_port, o, out.file, err.file);
    // Read only after the call has returned. text() flushes and rewinds the file before reading it
    // back.
    const std::string said = out.text(), wrong = err.text();
    // On a wrong status, the error stream is printed as well, so the parser's own reason shows in
    // the failure.
    EXPECT_EQ(status, c.status) << wrong;
    // When the edition goes on, every kept field is compared, including those the row left at
    // their defaults. An option that sets the wrong field therefore fails in its own row. Neither
    // stream may hold anything.
    if (c.status == -1) {
        EXPECT_EQ(o.ports, c.ports);
        EXPECT_EQ(o.ports_from_environment, c.from_env);
        EXPECT_EQ(o.list_ports, c.list_ports);
        EXPECT_EQ(o.dir, c.dir);
        EXPECT_EQ(o.workshop, c.workshop);
        EXPECT_EQ(o.no_restore_points, c.no_restore_points);
        EXPECT_EQ(said, "");
        EXPECT_EQ(wrong, "");
    } else if (c.status == 0) {
        // rfind(prefix, 0) == 0 tests whether the text starts with the prefix. Only the opening of
        // the help or version is pinned, so rewording later help lines breaks no row.
        EXPECT_EQ(said.rfind(c.out, 0), 0u) << said;
        EXPECT_EQ(wrong, "");
    } else {
        // A refusal prints nothing on standard output, so a script reading it gets nothing.
        EXPECT_EQ(said, "");
        // One line: the program's name, then what is wrong, naming the argument.
        EXPECT_EQ(wrong.rfind("ovi27-en: ", 0), 0u) << wrong;
        // The row's err need only appear somewhere in the line. For "port three times" that is
        // "--port: given 3 times".
        EXPECT_NE(wrong.find(c.err), std::string::npos) << wrong;
        // Exactly one newline: the message is a single line and it ends with its newline.
        EXPECT_EQ(std::count(wrong.begin(), wrong.end(), '\n'), 1) << wrong;
    }
}

// Names each instance from its row, so a failing case shows its description rather than an index.
INSTANTIATE_TEST_SUITE_P(Options, EditionParse, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return CaseName(info.param.name); });

// The help names every option, the built-in pair and the environment variable.
TEST(EditionHelp, NamesEveryOption)
{
    EditionOptions o;
    Capture out, err;
    // A second program name, with no environment value, shows that the help uses the name it is
    // given. That is why "ovi27-it" is among the words looked for.
    ASSERT_EQ(ParseEditionOptions("ovi27-it", {"--help"}, nullptr, o, out.file, err.file), 0);
    const std::string help = out.text();
    for (const char* word : {"--port", "--list-ports", "--dir", "--workshop", "--help", "--version",
                             "OVI27_PORT", "Exit status", "ovi27-it", "--no-restore-points"})
        EXPECT_NE(help.find(word), std::string::npos) << word;
}

// A program with two commands, `add FILE [--force] [--count N]` and `list [DIR]`, through the
// front: what it goes on with, or its help, version or one-line usage error, said exactly.
struct CommandCase {
    // One row of the two-command table. Here err is the whole of standard error, compared exactly,
    // unlike ParseCase where a piece is enough.
    const char* name;
    std::vector<std::string> args;
    int status = -1;           // -1: the program goes on with a command
    std::string command = "";  // the command it goes on with
    std::string file = "";
    bool force = false;
    std::optional<int> count = std::nullopt;
    std::string dir = "";
    std::string out = "";  // what standard output begins with
    std::string err = "";  // all of standard error
    std::string in = "";   // the program's own --in, given before the command or after it
};
void PrintTo(const CommandCase& c, std::ostream* os) { *os << c.name; }

// The first two lines of the top-level help. The description given to cli::Program becomes its
// first line.
const std::string kTopHelp = "tool: adds and lists things\nUsage: tool [OPTIONS] SUBCOMMAND\n";
// The opening of add's help: its description, then its usage line.
const std::string kAddHelp = "adds FILE\nUsage: tool add [OPTIONS] FILE\n";
// The ending of every top-level usage error, pointing at the list of commands.
const std::string kCommands = " (tool --help lists the commands)\n";

// The "negative value" row shows that "-5" after --count is taken as its value and not as an
// option. The "--" row shows that words after the end of options are arguments, even "--help". The
// "-x5" and "--colour=red" rows show that the error names only the option, without what is
// attached to it.
const CommandCase kCommandCases[] = {
    {.name = "command and its argument", .args = {"add", "f"}, .command = "add", .file = "f"},
    {.name = "options before and after the argument",
     .args = {"add", "--force", "f", "--count", "3"},
     .command = "add",
     .file = "f",
     .force = true,
     .count = 3},
    {.name = "negative value",
     .args = {"add", "f", "--count", "-5"},
     .command = "add",
     .file = "f",
     .count = -5},
    {.name = "value with equals",
     .args = {"add", "f", "--count=4"},
     .command = "add",
     .file = "f",
     .count = 4},
    {.name = "other command", .args = {"list"}, .command = "list"},
    {.name = "a command's name as an argument",
     .args = {"list", "add"},
     .command = "list",
     .dir = "add"},
    {.name = "help", .args = {"--help"}, .status = 0, .out = kTopHelp},
    {.name = "help of a command", .args = {"add", "--help"}, .status = 0, .out = kAddHelp},
    {.name = "short help of a command", .args = {"add", "-h", "f"}, .status = 0, .out = kAddHelp},
    {.name = "help after an unknown option of a command",
     .args = {"add", "f", "--colour", "--help"},
     .status = 0,
     .out = kAddHelp},
    {.name = "help after an unknown command",
     .args = {"frob", "--help"},
     .status = 0,
     .out = kTopHelp},
    {.name = "help after the end of options is an argument",
     .args = {"add", "--", "--help"},
     .command = "add",
     .file = "--help"},
    {.name = "program's option with a value before the command",
     .args = {"--in", "x", "list"},
     .command = "list",
     .in = "x"},
    {.name = "program's option with equals before the command",
     .args = {"--in=x", "add", "f"},
     .command = "add",
     .file = "f",
     .in = "x"},
    {.name = "program's option after the command",
     .args = {"list", "d", "--in", "x"},
     .command = "list",
     .dir = "d",
     .in = "x"},
    {.name = "version",
     .args = {"--version"},
     .status = 0,
     .out = std::string("tool ") + OVI27_VERSION + "\n"},
    {.name = "version before a command",
     .args = {"--version", "list"},
     .status = 0,
     .out = "tool "},
    // Bad forms: status 2 and one line, ending with where to read on.
    {.name = "no command",
     .args = {},
     .status = 2,
     .err = "tool: A subcommand is required" + kCommands},
    {.name = "unknown command",
     .args = {"frob"},
     .status = 2,
     .err = "tool: unknown command 'frob'" + kCommands},
    {.name = "unknown command before an option",
     .args = {"frob", "--force"},
     .status = 2,
     .err = "tool: unknown command 'frob'" + kCommands},
    {.name = "unknown option of a command",
     .args = {"add", "f", "--colour"},
     .status = 2,
     .err = "tool: unknown option '--colour' of add (tool add --help lists its options)\n"},
    {.name = "unknown option of a command before a word",
     .args = {"add", "--colour", "f"},
     .status = 2,
     .err = "tool: unknown option '--colour' of add (tool add --help lists its options)\n"},
    {.name = "unknown option with a value",
     .args = {"add", "f", "--colour=red"},
     .status = 2,
     .err = "tool: unknown option '--colour' of add (tool add --help lists its options)\n"},
    {.name = "unknown short option of a command",
     .args = {"add", "f", "-x5"},
     .status = 2,
     .err = "tool: unknown option '-x' of add (tool add --help lists its options)\n"},
    {.name = "option of the other command",
     .args = {"list", "--force"},
     .status = 2,
     .err = "tool: unknown option '--force' of list (tool list --help lists its options)\n"},
    {.name = "unknown option before the command",
     .args = {"--colour", "add", "f"},
     .status = 2,
     .err = "tool: unknown option '--colour'" + kCommands},
    {.name = "missing argument",
     .args = {"add"},
     .status = 2,
     .err = "tool: FILE is required" + kCommands},
    {.name = "option without its value",
     .args = {"add", "f", "--count"},
     .status = 2,
     .err = "tool: --count: 1 required INT missing" + kCommands},
    {.name = "stray argument",
     .args = {"add", "f", "g"},
     .status = 2,
     .err = "tool: The following argument was not expected: g" + kCommands},
};

// The program of two commands, its options kept in its members; its own --in DIR is taken
// before the command and after it.
struct TwoCommands {
    // The name "tool" begins every message and usage line. The description is the first line of
    // the top-level help.
    cli::Program cl{"tool", "tool: adds and lists things"};
    // These are bound by reference to the options, so parse writes into them. Each row therefore
    // builds a fresh TwoCommands to start from defaults.
    std::string file, dir, in;
    bool force = false;
    std::optional<int> count;
    TwoCommands()
    {
        // --in belongs to the top-level app, not to either command.
        cl.app.add_option("--in", in, "work in DIR");
        CLI::App* add = cl.command("add", "adds FILE");
        // required() is what turns a bare "add" into "FILE is required".
        add->add_option("FILE", file, "the thing")->required();
        add->add_flag("--force", force, "even when it is there");
        // An optional stays nullopt when --count is absent, so a row can tell "not given" from a
        // given 0.
        add->add_option("--count", count, "how many");
        CLI::App* list = cl.command("list", "lists the things in DIR");
        list->add_option("DIR", dir, "the folder");
        // Fallthrough lets an option the command does not know be tried on the parent app. That is
        // how "list d --in x" reaches the program's own --in.
        add->fallthrough();
        list->fallthrough();
    }
};

class CommandParse : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandParse, GoesOnWithTheCommandOrSaysWhatIsWrong)
{
    const CommandCase& c = GetParam();
    // A new program per row, since parse leaves its results in the members and in chosen.
    TwoCommands t;
    Capture out, err;
    // The argument list excludes the program name; the name comes from cli::Program.
    const int status = t.cl.parse(c.args, out.file, err.file);
    const std::string said = out.text(), wrong = err.text();
    EXPECT_EQ(status, c.status) << wrong;
    if (c.status == -1) {
        // ASSERT stops the test here, so chosen is never dereferenced when no command was chosen.
        ASSERT_NE(t.cl.chosen, nullptr);
        EXPECT_EQ(t.cl.chosen->get_name(), c.command);
        EXPECT_EQ(t.file, c.file);
        EXPECT_EQ(t.force, c.force);
        // nullopt equals nullopt, and a value must match exactly. So "--count 3" versus no --count
        // is caught.
        EXPECT_EQ(t.count, c.count);
        EXPECT_EQ(t.dir, c.dir);
        EXPECT_EQ(t.in, c.in);
        EXPECT_EQ(said, "");
        EXPECT_EQ(wrong, "");
    } else if (c.status == 0) {
        EXPECT_EQ(said.rfind(c.out, 0), 0u) << said;
        EXPECT_EQ(wrong, "");
    } else {
        EXPECT_EQ(said, "");
        // Compared whole, so the wording, the quoting and the trailing pointer to the help are all
        // pinned.
        EXPECT_EQ(wrong, c.err);
    }
}

INSTANTIATE_TEST_SUITE_P(Commands, CommandParse, ::testing::ValuesIn(kCommandCases),
                         [](const auto& info) { return CaseName(info.param.name); });

// A program whose option works alone (as --list-ports) needs no command: it goes on without one,
// and still takes one.
TEST(CommandOptional, GoesOnWithoutACommand)
{
    cli::Program cl{"tool", "tool: lists ports or adds things"};
    bool ports = false;
    // Set before parse. Without it the program refuses a line with no command, as the "no command"
    // row shows.
    cl.command_needed = false;
    cl.app.add_flag("--ports", ports, "the ports");
    cl.command("add", "adds things");
    Capture out, err;
    // --ports alone is enough to go on. The error text is printed only if the status is wrong.
    ASSERT_EQ(cl.parse({"--ports"}, out.file, err.file), cli::kGoOn) << err.text();
    EXPECT_TRUE(ports);
    // With no command on the line, chosen stays null. Code after parse must test it before use.
    EXPECT_EQ(cl.chosen, nullptr);
    // The same Program is parsed a second time, and a command is still taken when one is given.
    ASSERT_EQ(cl.parse({"add"}, out.file, err.file), cli::kGoOn) << err.text();
    ASSERT_NE(cl.chosen, nullptr);
    EXPECT_EQ(cl.chosen->get_name(), "add");
}

// The program's help lists its commands and not their options; a command's help lists its
// options and not the other commands.
TEST(CommandHelp, ListsTheCommandsAndEachCommandsOptions)
{
    // Two separate programs, because each parse with --help ends there. Nothing from the first can
    // show in the second.
    TwoCommands top, one;
    Capture top_out, top_err, one_out, one_err;
    ASSERT_EQ(top.cl.parse({"--help"}, top_out.file, top_err.file), 0);
    ASSERT_EQ(one.cl.parse({"add", "--help"}, one_out.file, one_err.file), 0);
    const std::string help = top_out.text(), add_help = one_out.text();
    // The top-level help names the commands and their descriptions.
    for (const char* word : {"--help", "--version", "add", "adds FILE", "list", "lists the things"})
        EXPECT_NE(help.find(word), std::string::npos) << word << " in\n" << help;
    // It does not list an option that belongs to a command.
    EXPECT_EQ(help.find("--force"), std::string::npos) << help;
    // The add help shows its argument, its options with their descriptions, and the built-in help
    // in the form "-h,--help".
    for (const char* word : {"FILE", "--force", "even when it is there", "--count", "-h,--help"})
        EXPECT_NE(add_help.find(word), std::string::npos) << word << " in\n" << add_help;
    // A command's help does not describe the other commands.
    EXPECT_EQ(add_help.find("lists the things"), std::string::npos) << add_help;
}

}  // namespace
