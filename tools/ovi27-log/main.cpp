// ovi27-log: the workshop's command-line tool over its records, the job log and the live-data
// recordings. This file only reads the command line and calls the subcommand's function.
#include <CLI/CLI.hpp>

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "cli/cli.h"
#include "tools/ovi27-log/ovi27_log.h"

namespace {

// The first argument that looks like an option (not a negative number) and that neither the tool
// nor the command before it knows; "" when there is none. CLI11 would say "A subcommand is
// required" for `ovi27-log --colour`, or take a stray word for the option's value first.
std::string OpzioneSconosciuta(CLI::App& app, int argc, char** argv, std::string& comando)
{
    CLI::App* c = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--") break;
        if (a.size() < 2 || a[0] != '-') {
            if (!c) {
                try {
                    c = app.get_subcommand(a);
                    comando = a;
                } catch (const CLI::OptionNotFound&) {}
            }
            continue;
        }
        if (a[1] != '-' && (std::isdigit(static_cast<unsigned char>(a[1])) || a[1] == '.'))
            continue;  // a negative number: an option's value
        // "--from=5" and "-o5" name --from and -o.
        const std::string nome = a[1] == '-' ? a.substr(0, a.find('=')) : a.substr(0, 2);
        if (!app.get_option_no_throw(nome) && !(c && c->get_option_no_throw(nome))) return nome;
    }
    return "";
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{
        "ovi27-log: the records the OVI 27 editions keep: the job log of every change made to a "
        "unit (jobs) and the live-data recordings (list, summary, plot)",
        "ovi27-log"};
    app.set_version_flag("--version", std::string("ovi27-log ") + cli::version());
    app.require_subcommand(1, 1);

    OpzioniJobs jobs;
    CLI::App* c_jobs = app.add_subcommand(
        "jobs", "Prints the job log as a table, oldest first, with a summary of each connection.");
    c_jobs->add_option("FILE", jobs.file, "the job log (default: ovi27-jobs.csv here)");
    c_jobs
        ->add_option("--since", jobs.since,
                     "only lines from DATE on (YYYY-MM-DD, or YYYY-MM-DDTHH:MM[:SS] local time)")
        ->type_name("DATE");
    c_jobs
        ->add_option("--until", jobs.until,
                     "only lines up to DATE (a date alone takes in its whole day)")
        ->type_name("DATE");
    c_jobs->add_flag("--csv", jobs.csv, "print the selected lines as CSV, as the log holds them");

    std::string folder = kRecordingsFolder;
    CLI::App* list =
        app.add_subcommand("list", "the recordings in DIR (recordings/ by default), newest last");
    list->add_option("DIR", folder, "folder of the recordings");

    std::string summary_file;
    CLI::App* summary = app.add_subcommand(
        "summary",
        "duration, frames, each value's minimum, mean and maximum, lambda switching, "
        "time at each TPS condition, link quality");
    summary->add_option("FILE", summary_file, "a recording, or `last` for the newest")->required();

    std::string plot_file, plot_out;
    std::optional<double> from_s, to_s;
    CLI::App* plot = app.add_subcommand(
        "plot", "one picture of the recording: rpm, lambda (band as background), TPS, actuator");
    plot->add_option("FILE", plot_file, "a recording, or `last` for the newest")->required();
    plot->add_option("-o,--output", plot_out,
                     "OUT.png or OUT.svg (default: the recording's name with .png)");
    plot->add_option("--from", from_s, "start of the time shown, in seconds");
    plot->add_option("--to", to_s, "end of the time shown, in seconds");

    // Every usage error is one line, naming the tool.
    app.failure_message([](const CLI::App*, const CLI::Error& e) {
        return std::string("ovi27-log: ") + e.what() + " (ovi27-log --help lists the commands)\n";
    });
    if (argc > 1 && argv[1][0] != '-') {
        try {
            app.get_subcommand(argv[1]);
        } catch (const CLI::OptionNotFound&) {
            std::fprintf(stderr,
                         "ovi27-log: unknown command '%s' (ovi27-log --help lists the commands)\n",
                         argv[1]);
            return 2;
        }
    }
    std::string comando;
    if (const std::string o = OpzioneSconosciuta(app, argc, argv, comando); !o.empty()) {
        std::fprintf(stderr, "ovi27-log: unknown option '%s'%s (ovi27-log%s%s --help lists %s)\n",
                     o.c_str(), comando.empty() ? "" : (" of " + comando).c_str(),
                     comando.empty() ? "" : " ", comando.c_str(),
                     comando.empty() ? "the commands" : "its options");
        return 2;
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Usage errors are bad input: CLI11 gives them status 2 as well, --help and --version 0.
        const int status = app.exit(e);
        return status == 0 ? 0 : 2;
    }
    if (*c_jobs) return ComandoJobs(jobs);
    if (*list) return ComandoList(folder);
    if (*summary) return ComandoSummary(summary_file);
    return ComandoPlot(plot_file, plot_out, from_s, to_s);
}
