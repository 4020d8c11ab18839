// The editions' command line (edition.h): parsed with CLI11 through the shared front, carried
// out with the tty backend's knowledge of the machine's serial devices.
#include "cli/edition.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cli/cli.h"
#include "platform/tty/ports.h"

namespace {

// Builds the --help text for program name p. The second usage line is indented by p.size() spaces
// so that "[--no-restore-points]" lines up under the options after the name. The two devices named
// are whatever tty::built_in_device(0) and (1) give.
std::string HelpText(const std::string& p)
{
    const std::string first = tty::built_in_device(0), second = tty::built_in_device(1);
    return "Usage: " + p + " [--port DEVICE [--port DEVICE]] [--dir DIR | --workshop]\n" +
           "       " + std::string(p.size(), ' ') + " [--no-restore-points]\n" + "       " + p +
           " --list-ports | --help | --version\n" +
           "\n"
           "The workshop tool of the OVI 27 gas control unit, on a serial line. It searches\n"
           "for the unit on " +
           first + ", then on " + second +
           ", and works in the current folder\n"
           "(parameter files *.ovi, the password file bm.chr, screenshots, the job log\n"
           "ovi27-jobs.csv, the live-data recordings in recordings/ and, before each load,\n"
           "reset or erase, the unit's parameters as a restore point in restore/).\n"
           "\n"
           "  --port DEVICE   search DEVICE instead (given twice: the first, then the second);\n"
           "                  OVI27_PORT=DEVICE in the environment does the same for one device\n"
           "  --list-ports    list the serial devices of this machine and what opening each\n"
           "                  finds (nothing is sent to them), then end\n"
           "  --dir DIR       work in DIR (made when missing) instead of the current folder\n"
           "  --workshop      work in ~/" +
           kWorkshopFolder +
           " (made on first start); the desktop menu starts\n"
           "                  the editions this way\n"
           "  --no-restore-points\n"
           "                  load a file, reset or erase the unit at once, without keeping\n"
           "                  its parameters in restore/ first\n"
           "  --help          this text\n"
           "  --version       the program's version\n"
           "\n"
           "Exit status: 0 after Q; 1 after a fatal error (no unit found, graphics not\n"
           "available, unit refused or silent) or when no device given exists; 2 for a bad\n"
           "command line, a device that is not a serial device or a folder that cannot be used.\n";
}

// Two paths to the same device (a by-id name and the device itself, say).
bool SameDevice(const std::string& a, const std::string& b)
{
    // When both paths can be stat'ed they are compared by device and inode, so a by-id link and
    // the node it points to count as one. When either stat fails, the strings are compared, so two
    // missing paths match only when spelled the same.
    struct stat sa, sb;
    if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return a == b;
}

// Makes the folder when missing (not its parents) and enters it; the reason on failure.
std::string EnterFolder(const std::string& dir)
{
    struct stat st;
    // Only a path that does not exist (ENOENT, ENOTDIR) leads to mkdir; any other stat error, such
    // as EACCES, is returned as the reason. The parent must already exist.
    if (stat(dir.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return std::strerror(errno);
        if (mkdir(dir.c_str(), 0777) != 0)
            return std::string("cannot be made: ") + std::strerror(errno);
        // Stat'ed again so that st holds the new folder's mode for the checks below.
        if (stat(dir.c_str(), &st) != 0) return std::strerror(errno);
    }
    if (!S_ISDIR(st.st_mode)) return tty::kind_of(st.st_mode) + ", not a folder";
    // The folder must be writable and searchable, and this is checked before chdir, so a refused
    // folder leaves the working folder unchanged.
    if (access(dir.c_str(), W_OK | X_OK) != 0)
        return std::string("cannot be written to: ") + std::strerror(errno);
    if (chdir(dir.c_str()) != 0) return std::string("cannot be entered: ") + std::strerror(errno);
    // An empty string means the folder is entered; callers test why.empty().
    return "";
}

// A path made absolute from the working folder, its links left as they are (a by-id name is
// opened by that name again after a replug).
std::string Absolute(const std::string& path)
{
    if (path[0] == '/') return path;
    char here[PATH_MAX];
    // When getcwd fails (a working folder longer than PATH_MAX, say), the relative path is
    // returned unchanged.
    if (getcwd(here, sizeof here) == nullptr) return path;
    return std::string(here) + "/" + path;
}

// "serial devices here: /dev/ttyS0 free, /dev/ttyACM0 in use by another program; ovi27-en
// --list-ports says more", or that there is none.
std::string Others(const char* program)
{
    // Each device adds "path found", and ", " is put only before the second and later ones.
    std::string list;
    for (const tty::SerialDevice& d : tty::serial_devices())
        list += (list.empty() ? "" : ", ") + d.path + " " + d.found;
    if (list.empty()) return "no serial device on this machine";
    return "serial devices here: " + list + "; " + program + " --list-ports says more";
}

std::string HomeFolder(const char* home)
{
    // HOME is used only when it is absolute. Otherwise the password entry of the real user id is
    // used, and "" when there is neither, which --workshop reports as "no home folder".
    if (home != nullptr && home[0] == '/') return home;
    const passwd* pw = getpwuid(getuid());
    return pw != nullptr && pw->pw_dir != nullptr ? pw->pw_dir : "";
}

}  // namespace

// The options are bound straight to the fields of o, so CLI11 fills o during the parse.
int ParseEditionOptions(const std::string& program, const std::vector<std::string>& args,
                        const char* env_port, EditionOptions& o, std::FILE* out, std::FILE* err)
{
    cli::Program cl(program, HelpText(program));
    // One device per --port: `--port a b` leaves b as a stray argument.
    cl.app.add_option("--port", o.ports)->allow_extra_args(false)->type_name("DEVICE");
    cl.app.add_flag("--list-ports", o.list_ports);
    cl.app.add_flag("--no-restore-points", o.no_restore_points);
    CLI::Option* dir = cl.app.add_option("--dir", o.dir)->type_name("DIR");
    CLI::Option* workshop = cl.app.add_flag("--workshop", o.workshop);
    // Giving both --dir and --workshop is a usage error from the parse, with status 2.
    dir->excludes(workshop);
    const int end = cl.parse(args, out, err);
    if (end != cli::kGoOn) return end;
    // count() tells `--dir ""` from no --dir, since o.dir is empty in both. With --dir "" the
    // count is 1 and the name empty, so the line is "--dir: empty folder name" and the status 2.
    const std::string wrong = CheckEditionOptions(o, dir->count() > 0, env_port);
    return wrong.empty() ? cli::kGoOn : cl.usage_error(wrong, err);
}

std::string CheckEditionOptions(EditionOptions& o, bool dir_given, const char* env_port)
{
    // For example, --port a --port b --port c gives "--port: given 3 times, at most twice".
    if (o.ports.size() > 2)
        return "--port: given " + std::to_string(o.ports.size()) + " times, at most twice";
    for (const std::string& p : o.ports)
        if (p.empty()) return "--port: empty device name";
    if (dir_given && o.dir.empty()) return "--dir: empty folder name";
    // OVI27_PORT is taken only when no --port was given; an empty variable counts as unset. It
    // supplies one device.
    if (o.ports.empty() && env_port != nullptr && env_port[0] != '\0') {
        o.ports.push_back(env_port);
        o.ports_from_environment = true;
    }
    return "";
}

int ApplyEditionOptions(const std::string& program, const EditionOptions& o, const char* home,
                        std::FILE* out, std::FILE* err)
{
    const char* p = program.c_str();
    // --list-ports comes before every other option: the ports are not checked and no folder is
    // entered, and the status is 0.
    if (o.list_ports) {
        int hidden = 0;
        const std::vector<tty::SerialDevice> devices = tty::serial_devices("/dev", &hidden);
        tty::print_serial_devices(out, devices, hidden);
        return 0;
    }

    if (!o.ports.empty()) {
        const char* given = o.ports_from_environment ? "OVI27_PORT" : "--port";
        // Checked before the paths themselves, so `--port x --port x` is refused even when x is
        // missing, through SameDevice's string comparison.
        if (o.ports.size() == 2 && SameDevice(o.ports[0], o.ports[1])) {
            std::fprintf(err, "%s: --port: %s and %s are the same device\n", p, o.ports[0].c_str(),
                         o.ports[1].c_str());
            return 2;
        }
        int missing = 0;
        std::vector<std::string> reasons;
        for (const std::string& port : o.ports) {
            const tty::PathCheck c = tty::check_path(port);
            // One device that exists but is not serial ends the program at once with 2, even when
            // the other one is fine.
            if (c.kind == tty::PathKind::not_serial) {
                std::fprintf(err, "%s: %s %s: %s\n", p, given, port.c_str(), c.reason.c_str());
                return 2;
            }
            // A missing device does not stop the program: one device that exists is enough to go
            // on.
            if (c.kind == tty::PathKind::missing) ++missing;
            reasons.push_back(c.reason);
        }
        // Nothing to search at all: said now, without a window, one line per device given,
        // the last one with the devices there are.
        if (missing == (int)o.ports.size()) {
            for (size_t i = 0; i < o.ports.size(); ++i)
                std::fprintf(err, "%s: %s %s: %s%s\n", p, given, o.ports[i].c_str(),
                             reasons[i].c_str(),
                             i + 1 < o.ports.size() ? "" : (" (" + Others(p) + ")").c_str());
            return 1;
        }
        // Opened again after --dir has changed the working folder (and after a replug): a
        // relative path must still name the same device.
        std::vector<std::string> chosen;
        for (const std::string& port : o.ports) chosen.push_back(Absolute(port));
        // The second device is "" when only one was given.
        tty::choose_devices(chosen[0], chosen.size() > 1 ? chosen[1] : "");
    }

    if (!o.dir.empty() || o.workshop) {
        std::string dir = o.dir;
        // --workshop replaces the folder; the parse has already refused it together with --dir.
        if (o.workshop) {
            const std::string h = HomeFolder(home);
            if (h.empty()) {
                std::fprintf(err, "%s: --workshop: no home folder\n", p);
                return 2;
            }
            // Only the last part is made, so the home folder itself must exist.
            dir = h + "/" + kWorkshopFolder;
        }
        const std::string why = EnterFolder(dir);
        if (!why.empty()) {
            std::fprintf(err, "%s: %s %s: %s\n", p, o.workshop ? "--workshop" : "--dir",
                         dir.c_str(), why.c_str());
            return 2;
        }
    }
    return cli::kGoOn;
}

int EditionCommandLine(int argc, char** argv, EditionOptions* options)
{
    // The name comes from argv[0], or is "ovi27" when argc is 0 or argv[0] has no last part.
    const std::string program = cli::program_name(argc > 0 ? argv[0] : nullptr, "ovi27");
    EditionOptions o;
    const int end = ParseEditionOptions(program, cli::arguments(argc, argv),
                                        std::getenv("OVI27_PORT"), o, stdout, stderr);
    if (end != cli::kGoOn) return end;
    // Filled only when the parse goes on, and before the options are carried out, with any
    // OVI27_PORT device already in ports.
    if (options) *options = o;
    // HOME may be null; HomeFolder then falls back to the password entry.
    return ApplyEditionOptions(program, o, std::getenv("HOME"), stdout, stderr);
}
