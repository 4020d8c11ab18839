// The shared command-line front of the project's programs (cli.h).
#include "cli/cli.h"

#include <algorithm>
#include <cctype>

#ifndef OVI27_VERSION
#error "OVI27_VERSION is set by cli/CMakeLists.txt from the project's version"
#endif

namespace cli {

const char* version() { return OVI27_VERSION; }

Program::Program(std::string name_, std::string help_text_)
    : app(help_text_, name_), name(std::move(name_)), help_text(std::move(help_text_))
{
    // Our own --help text and --version line; CLI11's would print several lines on an error.
    // The descriptions are what the help of a program with commands shows.
    app.set_help_flag();
    app.add_flag("-h,--help", help, "Print this help message and exit");
    app.add_flag("--version", show_version, "Display program version information and exit");
}

int Program::usage_error(const std::string& what, std::FILE* err) const
{
    std::fprintf(err, "%s: %s\n", name.c_str(), what.c_str());
    std::fputs(hint.c_str(), err);
    std::fflush(err);
    return 2;
}

int Program::parse(std::vector<std::string> args, std::FILE* out, std::FILE* err)
{
    if (!commands.empty()) return parse_commands(std::move(args), out, err);
    // A help or version request wins over everything else on the line, as in most programs.
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            std::fputs(help_text.c_str(), out);
            return 0;
        }
    }
    std::reverse(args.begin(), args.end());  // CLI11 takes them last first
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        // "The following arguments were not expected: x" says it well; keep it on one line.
        std::replace(what.begin(), what.end(), '\n', ' ');
        return usage_error(what, err);
    }
    if (help) {
        std::fputs(help_text.c_str(), out);
        return 0;
    }
    if (show_version) {
        std::fprintf(out, "%s %s\n", name.c_str(), version());
        return 0;
    }
    return kGoOn;
}

CLI::App* Program::command(const std::string& command_name, const std::string& description)
{
    app.require_subcommand(command_needed ? 1 : 0, 1);
    CLI::App* c = app.add_subcommand(command_name, description);
    // CLI11's own help flag, for the help it writes; parse answers --help before CLI11 sees it.
    c->set_help_flag("-h,--help", "Print this help message and exit");
    commands.push_back(c);
    return c;
}

CLI::App* Program::command_named(const std::string& word) const
{
    for (CLI::App* c : commands)
        if (c->get_name() == word) return c;
    return nullptr;
}

namespace {

// An argument that is an option's name, not a word or a negative number ("-5", "-.5").
bool is_option(const std::string& a)
{
    if (a.size() < 2 || a[0] != '-') return false;
    return a[1] == '-' || !(std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.');
}

// The option an argument names: "--from=5" names --from, "-o5" -o.
std::string option_name(const std::string& a)
{
    return a[1] == '-' ? a.substr(0, a.find('=')) : a.substr(0, 2);
}

}  // namespace

int Program::parse_commands(std::vector<std::string> args, std::FILE* out, std::FILE* err)
{
    const std::string commands_hint = " (" + name + " --help lists the commands)";
    // --help wins over everything else on the line: the help of the command named before it, or
    // the program's. The program takes no word before its command, so the first word is it.
    CLI::App* named = nullptr;
    bool word_seen = false;
    for (const std::string& a : args) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            std::fputs((named ? named->help(name) : app.help()).c_str(), out);
            return 0;
        }
        if (!is_option(a) && !word_seen) {
            word_seen = true;
            named = command_named(a);
        }
    }
    // Then, left to right, the first argument CLI11 would not name well: a first word that is no
    // command (CLI11 would say that a command is required), or an option that neither the program
    // nor the command before it knows (CLI11 could take a word after it for the option's value).
    CLI::App* c = nullptr;
    bool value_next = false;  // the word that follows is the value of a program's option
    for (const std::string& a : args) {
        if (a == "--") break;
        if (value_next) {
            value_next = false;
            continue;
        }
        if (!is_option(a)) {
            if (c) continue;
            c = command_named(a);
            if (!c) return usage_error("unknown command '" + a + "'" + commands_hint, err);
            continue;
        }
        const std::string o = option_name(a);
        if (c && c->get_option_no_throw(o)) continue;
        const CLI::Option* own = app.get_option_no_throw(o);
        if (!own) {
            if (!c) return usage_error("unknown option '" + o + "'" + commands_hint, err);
            const std::string& n = c->get_name();
            return usage_error("unknown option '" + o + "' of " + n + " (" + name + " " + n +
                                   " --help lists its options)",
                               err);
        }
        // The program's --version before its command is answered at once, as its --help is.
        if (!c && o == "--version") {
            std::fprintf(out, "%s %s\n", name.c_str(), version());
            return 0;
        }
        // A program's option with a value before the command ("--port DEVICE info"): the value
        // is no command.
        if (!c && own->get_expected_min() > 0 && a.find('=') == std::string::npos && a.size() > 2 &&
            a[1] == '-')
            value_next = true;
    }
    std::reverse(args.begin(), args.end());  // CLI11 takes them last first
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        std::string what = e.what();
        std::replace(what.begin(), what.end(), '\n', ' ');
        return usage_error(what + commands_hint, err);
    }
    const std::vector<CLI::App*> given = app.get_subcommands();
    chosen = given.empty() ? nullptr : given.front();
    return kGoOn;
}

std::vector<std::string> arguments(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return args;
}

std::string program_name(const char* argv0, const char* fallback)
{
    if (argv0 == nullptr || *argv0 == '\0') return fallback;
    const std::string a = argv0;
    const size_t slash = a.rfind('/');
    return slash == std::string::npos ? a : a.substr(slash + 1);
}

}  // namespace cli
