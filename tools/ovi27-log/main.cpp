// ovi27-log: reads the command line and hands each subcommand to its own function.
#include <CLI/CLI.hpp>

#include "comandi.h"

int main(int argc, char** argv)
{
    CLI::App app{
        "The workshop's records of the OVI 27 tool: the job log of every change made to a "
        "unit.",
        "ovi27-log"};
    app.set_version_flag("--version", std::string("ovi27-log ") + OVI27_VERSION);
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

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help and --version end here with status 0; a bad command line with 2.
        return app.exit(e) == 0 ? 0 : 2;
    }
    if (*c_jobs) return ComandoJobs(jobs);
    return 2;
}
