// The subcommands of ovi27-log, one function each; main.cpp only reads the command line. Each
// returns the program's status: 0 done, 1 the job log not found or an output that could not be
// written, 2 bad input.
#pragma once

#include <optional>
#include <string>

struct OpzioniJobs {
    std::string file = "ovi27-jobs.csv";  // the job log, in the current folder unless named
    std::optional<std::string> since;     // only lines at or after this date or time
    std::optional<std::string> until;     // only lines at or before it (a date: its whole day)
    bool csv = false;                     // the selected lines as they are, after the header
};

int ComandoJobs(const OpzioniJobs& opzioni);

// "YYYY-MM-DDTHH:MM[:SS]" with its offset from UTC ("+01:00", "Z") or none (local time), or a date
// alone (its midnight, local time; *solo_data says which form it was), to seconds since the
// epoch. False for anything else, and for a day or an offset the calendar does not have.
bool LeggiData(const std::string& t, long long& secondi, bool* solo_data);
int ComandoList(const std::string& folder);
int ComandoSummary(const std::string& file);
int ComandoPlot(const std::string& file, const std::string& out, std::optional<double> from_s,
                std::optional<double> to_s);

// The recordings' folder of the working folder, where `last` is looked for.
inline const char* const kRecordingsFolder = "recordings";
// `last` stands for the newest recording of the recordings' folder: the path of the file, or ""
// with the reason in why.
std::string RisolviUltima(const std::string& name, std::string& why);

namespace sim {
struct Recording;
}
// Reads a recording named on the command line (`last` allowed) for summary and plot: the path
// read into path, 0 when it holds at least one row; else one clear line on standard error and 2.
// A last line cut short is left out and said.
int CaricaRegistrazione(const std::string& name, sim::Recording& recording, std::string& path);
