// The command line of the editions (ovi27-en, ovi27-it, ovi27-fr): the serial devices searched,
// the list of the machine's serial devices, the folder the edition works in, --help and
// --version. It runs before the program starts and needs no display.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct EditionOptions {
    std::vector<std::string> ports;  // --port, once or twice (or OVI27_PORT): replaces the pair
    bool ports_from_environment = false;
    bool list_ports = false;
    std::string dir;        // --dir
    bool workshop = false;  // --workshop: the workshop folder in the home folder
    // --no-restore-points: a load, a reset or an erase starts at once, without keeping the unit's
    // parameters in restore/ first (the frames on the line as they always were)
    bool no_restore_points = false;
};

// The folder --workshop works in, below the home folder.
constexpr const char* kWorkshopFolder = "OVI27";

// Parses the arguments (the program's name left out); `env_port` is OVI27_PORT or null. Prints
// the help, the version or a usage error on out/err. Returns the status to end with, or -1 when
// the edition goes on with `o`.
int ParseEditionOptions(const std::string& program, const std::vector<std::string>& args,
                        const char* env_port, EditionOptions& o, std::FILE* out, std::FILE* err);

// The checks of the options once parsed (`dir_given`: --dir was on the line), OVI27_PORT taken in
// when no --port was given: "" when they hold, else the usage error's text. For a program that
// reads these options among its own (ovi27-unit).
std::string CheckEditionOptions(EditionOptions& o, bool dir_given, const char* env_port);

// Carries the options out: lists the ports, checks and chooses the devices searched, makes and
// enters the working folder (`home` is the home folder, for --workshop). Every refusal is one line
// on err. Returns the status to end with, or -1 when the edition goes on.
int ApplyEditionOptions(const std::string& program, const EditionOptions& o, const char* home,
                        std::FILE* out, std::FILE* err);

// Both, for main: the status to end with, or -1 to start the program with the options in
// *options (when not null).
int EditionCommandLine(int argc, char** argv, EditionOptions* options = nullptr);
