// ovi27-sim run as a child process for the serial tests and benchmark: started with its options,
// its device path read from its first output line, stopped with SIGTERM (or killed outright).
#pragma once

#include <string>
#include <vector>

#include <sys/types.h>

class SimProcess {
public:
    // Starts the tool with these options; device() is empty when it did not come up.
    explicit SimProcess(const std::vector<std::string>& options);
    ~SimProcess();  // SIGTERM and wait, if still running
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    const std::string& device() const { return device_; }
    pid_t pid() const { return pid_; }
    // SIGTERM (or another signal) and wait; the raw wait status, -1 when not running.
    int stop(int signal_number);
    // The tool's standard output after the first line, read until it ended (after stop()).
    std::string rest_of_output();

private:
    pid_t pid_ = -1;
    int out_fd_ = -1;
    std::string device_;
};

// Path of the ovi27-sim executable of this build.
const char* sim_tool_path();

// Runs the tool to its end (for --help and bad options): exit status and standard output.
int run_sim_tool(const std::vector<std::string>& options, std::string* output);

// Make `link` a symlink to `target` (replacing whatever link is there) and its folder exist.
void point_link(const std::string& link, const std::string& target);
void remove_link(const std::string& link);
