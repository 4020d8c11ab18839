// The subcommands of ovi27-log, one function each; main.cpp only reads the command line. Each
// returns the program's status: 0 done, 1 the job log not found or an output that could not be
// written, 2 bad input. Below them, what one command reads through another's code: the
// recordings of a folder, a recording's summary and its plot.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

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

struct OpzioniReport {
    std::string file = "ovi27-jobs.csv";  // the job log, in the current folder unless named
    std::string connection = "last";      // `last` or the connection's number, as jobs numbers it
    std::string output;                   // the page; "" for report-YYYYMMDD-HHMMSS.html here
};
int ComandoReport(const OpzioniReport& opzioni);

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

// A file of a recordings' folder and what its start says of it.
struct Voce {
    std::filesystem::path path;
    bool recording = false;      // its first line is the header and a row follows it
    bool recorder_name = false;  // named as the recorder names its files
    bool start_known = false;
    long long start = 0;  // seconds since the epoch: the constants' start, else the name's
    long copia = 1;
};
// The CSV files of a folder, oldest first by their start (those whose start is not known first).
std::vector<Voce> Registrazioni(const std::filesystem::path& folder, std::error_code& ec);

// What `summary` prints of a recording that holds at least one row, read from `path`.
std::string TestoRiassunto(const sim::Recording& r, const std::string& path);

// Draws the recording read from `path` into the picture `uscita` with PLplot's `driver`
// ("pngcairo", "svgcairo"), between from_s and to_s seconds from its first row when given (both
// already checked to be numbers, the first before the second). 0 drawn, 1 the picture could not
// be written, 2 the time asked for is outside the recording; the reason on standard error.
int Disegna(const sim::Recording& r, const std::string& path, const std::string& uscita,
            const char* driver, std::optional<double> from_s, std::optional<double> to_s);
