// The shared command-line front of the project's programs (cli.h).
#include "cli/cli.h"

#include <algorithm>

#ifndef OVI27_VERSION
#error "OVI27_VERSION is set by cli/CMakeLists.txt from the project's version"
#endif

namespace cli {

const char* version() { return OVI27_VERSION; }

Program::Program(std::string name_, std::string help_text_)
    : app(name_), name(std::move(name_)), help_text(std::move(help_text_))
{
    // Our own --help text and --version line; CLI11's would print several lines on an error.
    app.set_help_flag();
    app.add_flag("-h,--help", help);
    app.add_flag("--version", show_version);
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
