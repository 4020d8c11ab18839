// The subcommands of ovi27-log, one function each; main.cpp reads the command line and calls them.
// Each returns the exit status: 0 done, 1 the file is not found, 2 bad input.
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
