// What every program of the project does with its command line: CLI11 parses it; --help and
// --version print on standard output and end with status 0; a usage error is one line on
// standard error, "<program>: <what is wrong>", naming the bad argument, and status 2.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

namespace cli {

// The project's version: the one the editions' main menu shows and the package carries.
const char* version();

// The parse goes on to the program's work.
constexpr int kGoOn = -1;

// A program's command line. Construct it with the program's name and its --help text, add the
// program's own options to `app`, then call parse.
//
// A program with commands (`ovi27-log summary FILE`) adds each with `command` and the command's
// options to the CLI::App it returns; help_text is then the line that heads the help CLI11 writes
// from the descriptions, the program's (its commands) or a command's (its options). The program's
// own options are given before the command (--help, --version, and any the program adds to `app`,
// "--port DEVICE"). Exactly one command is needed, unless the program sets command_needed to false
// before it adds its commands (an option that works alone, as --list-ports: `chosen` is then null
// without a command); --help after a command gives that command's help, and a usage error ends
// with where to
// read on: "ovi27-log: unknown command 'x' (ovi27-log --help lists the commands)",
// "ovi27-log: unknown option '--y' of summary (ovi27-log summary --help lists its options)".
struct Program {
    Program(std::string name, std::string help_text);
    CLI::App app;
    std::string name;
    std::string help_text;
    std::string hint;  // printed after a usage error's line, as it stands (its own new-lines)
    bool help = false;
    bool show_version = false;
    bool command_needed = true;  // set before the first `command`

    // Parses the arguments (the program's name left out). Prints the help or the version on
    // `out`, or the usage error on `err`; returns the status to end with, or kGoOn.
    int parse(std::vector<std::string> args, std::FILE* out = stdout, std::FILE* err = stderr);

    // A program with commands: adds one, whose options the program adds to the CLI::App returned.
    CLI::App* command(const std::string& command_name, const std::string& description);
    // After a parse that goes on, the command given (null for a program without commands).
    CLI::App* chosen = nullptr;

    // The one-line usage error on `err`; returns 2.
    int usage_error(const std::string& what, std::FILE* err = stderr) const;

private:
    std::vector<CLI::App*> commands;
    int parse_commands(std::vector<std::string> args, std::FILE* out, std::FILE* err);
    CLI::App* command_named(const std::string& word) const;
};

// argv[1..] as strings.
std::vector<std::string> arguments(int argc, char** argv);

// The last part of argv[0], or `fallback` when there is none.
std::string program_name(const char* argv0, const char* fallback);

}  // namespace cli
