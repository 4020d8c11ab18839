// ovi27-log: the workshop's command-line tool over its records, the job log and the live-data
// recordings. This file only declares the commands and their options, and calls the command's
// function; the shared front (cli/cli.h) reads the line, answers --help and --version and says
// each usage error.
#include <CLI/CLI.hpp>

#include <optional>
#include <string>

#include "cli/cli.h"
#include "tools/ovi27-log/ovi27_log.h"

// Each command's options are bound to local variables that the parse fills in; afterwards the
// chosen command's function gets them and its return value becomes the program's status.
int main(int argc, char** argv)
{
    cli::Program cl("ovi27-log",
                    "ovi27-log: the records the OVI 27 editions keep: the job log of every change "
                    "made to a unit (jobs), the live-data recordings (list, summary, plot), and "
                    "the page of one connection for the customer (report)");

    // Its defaults (the log ovi27-jobs.csv in the current folder, no date bounds, no --csv) stand
    // for every option left off the command line.
    OpzioniJobs jobs;
    CLI::App* c_jobs = cl.command(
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

    // Starts as the recordings' folder, so `list` without DIR reads the same folder where `last`
    // is looked for.
    std::string folder = kRecordingsFolder;
    CLI::App* list =
        cl.command("list", "the recordings in DIR (recordings/ by default), newest last");
    list->add_option("DIR", folder, "folder of the recordings");

    std::string summary_file;
    CLI::App* summary =
        cl.command("summary",
                   "duration, frames, each value's minimum, mean and maximum, lambda switching, "
                   "time at each TPS condition, link quality");
    // Marked required, so `summary` without FILE is a usage error that the shared front reports
    // before any command runs.
    summary->add_option("FILE", summary_file, "a recording, or `last` for the newest")->required();

    std::string plot_file, plot_out;
    // Optional, so that an absent bound differs from 0 seconds; ComandoPlot rejects a value that
    // is not finite, and --from not below --to.
    std::optional<double> from_s, to_s;
    CLI::App* plot = cl.command(
        "plot", "one picture of the recording: rpm, lambda (band as background), TPS, actuator");
    plot->add_option("FILE", plot_file, "a recording, or `last` for the newest")->required();
    // Left empty, ComandoPlot names the picture after the recording, with its extension replaced
    // by .png.
    plot->add_option("-o,--output", plot_out,
                     "OUT.png or OUT.svg (default: the recording's name with .png)");
    plot->add_option("--from", from_s, "start of the time shown, in seconds");
    plot->add_option("--to", to_s, "end of the time shown, in seconds");

    // Its connection is `last` unless --connection is given, and an empty output gives a page
    // named after the connection's start.
    OpzioniReport report;
    CLI::App* c_report = cl.command(
        "report",
        "Writes one page (HTML, nothing outside it) of a connection for the customer: the unit, "
        "each change, the files loaded and saved, the restore points, the recordings made.");
    c_report->add_option("FILE", report.file, "the job log (default: ovi27-jobs.csv here)");
    c_report
        ->add_option("--connection", report.connection,
                     "`last` (the default) or N, the connection's number as jobs shows it")
        ->type_name("last|N");
    c_report
        ->add_option("-o,--output", report.output,
                     "the page to write (default: report-YYYYMMDD-HHMMSS.html here, the "
                     "connection's start)")
        ->type_name("OUT.html");

    // Any status other than kGoOn (after --help, --version or a usage error) ends the program
    // here, so no command runs.
    if (const int status = cl.parse(cli::arguments(argc, argv)); status != cli::kGoOn)
        return status;
    if (cl.chosen == c_jobs) return ComandoJobs(jobs);
    if (cl.chosen == list) return ComandoList(folder);
    if (cl.chosen == summary) return ComandoSummary(summary_file);
    if (cl.chosen == c_report) return ComandoReport(report);
    // Reached whenever the chosen command is none of the four above, so a new command added
    // without its own branch would run ComandoPlot.
    return ComandoPlot(plot_file, plot_out, from_s, to_s);
}
