// The machine's serial devices: the pair the port search uses, what a path is, what opening a
// device finds (the diagnostics' words), and the list of serial devices. A device is only ever
// opened, looked at and closed here: no byte is written, no setting changed.
#include "platform/tty/ports.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/vfs.h>
#include <termios.h>
#include <unistd.h>

#ifndef OVI27_TTY_PORT1
#error "OVI27_TTY_PORT1 and OVI27_TTY_PORT2 are set by platform/tty/CMakeLists.txt"
#endif

namespace tty {

namespace {

constexpr long kDevptsMagic = 0x1cd1;  // the pseudo-terminals' file system

// The build's two default paths; searched_device() returns these until choose_devices() has been
// called.
const char* const kBuiltIn[2] = {OVI27_TTY_PORT1, OVI27_TTY_PORT2};
std::string chosen[2];
// Once set, searched_device() returns chosen[] even when a chosen path is empty, and searched()
// then skips that port.
bool devices_chosen = false;

std::string text_of(int error) { return std::strerror(error); }

// The link /sys/dev/char/MAJOR:MINOR resolved, "" when the kernel does not list the device.
std::string sysfs_device(dev_t rdev) {
    // realpath() resolves the link to the device's directory under /sys/devices; any failure (no
    // such link, sysfs not mounted) gives "".
    const std::string link =
        "/sys/dev/char/" + std::to_string(major(rdev)) + ":" + std::to_string(minor(rdev));
    char buf[PATH_MAX];
    if (realpath(link.c_str(), buf) == nullptr) return "";
    return buf;
}

std::string last_part(const std::string& path) {
    // Everything after the last slash: "/sys/class/tty" gives "tty", a path with no slash is
    // returned whole, and one ending in a slash gives "".
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// ttyUSB0 < ttyUSB1 < ttyUSB10: by prefix, then by number.
bool tty_name_before(const std::string& a, const std::string& b) {
    // Trace: "ttyUSB2" and "ttyUSB10" share the prefix "ttyUSB", and 2 < 10 puts ttyUSB2 first. A
    // name without digits counts as -1, so "ttyS" sorts before "ttyS0". Equal numbers fall back to
    // plain comparison, so "ttyS01" comes before "ttyS1".
    const size_t da = a.find_first_of("0123456789"), db = b.find_first_of("0123456789");
    const std::string pa = a.substr(0, da), pb = b.substr(0, db);
    if (pa != pb) return pa < pb;
    const long na = da == std::string::npos ? -1 : std::atol(a.c_str() + da);
    const long nb = db == std::string::npos ? -1 : std::atol(b.c_str() + db);
    return na != nb ? na < nb : a < b;
}

// ttyUSB<n>, ttyACM<n>, ttyS<n>: the serial devices a workshop adapter or a PC port shows as.
bool serial_name(const std::string& name) {
    // At least one character must follow the prefix, and all of them must be digits: "ttyS0"
    // passes, while "ttyUSB" and "ttyS0a" do not.
    for (const char* prefix : {"ttyUSB", "ttyACM", "ttyS"}) {
        const size_t n = std::strlen(prefix);
        if (name.size() > n && name.compare(0, n, prefix) == 0 &&
            name.find_first_not_of("0123456789", n) == std::string::npos)
            return true;
    }
    return false;
}

// A directory that cannot be opened gives an empty list. Names come in readdir order, so callers
// sort them.
std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    if (d == nullptr) return names;
    while (const dirent* e = readdir(d)) {
        const std::string name = e->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
    return names;
}

// serial_devices() compares against this exact text to hide spare ttyS devices, so open_check()
// must return it unchanged.
constexpr const char* kNoHardware = "no serial hardware behind it";

// The same device (same device number) as one of the ports searched.
bool searched(const std::string& path) {
    // Devices are matched by device number, so a by-id link and the /dev node it points to count
    // as the same device. A path that cannot be stat'ed counts as not searched.
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    for (int i = 0; i < 2; ++i) {
        struct stat other;
        const char* p = searched_device(i);
        if (*p && stat(p, &other) == 0 && other.st_rdev == st.st_rdev && S_ISCHR(st.st_mode) &&
            S_ISCHR(other.st_mode))
            return true;
    }
    return false;
}

}  // namespace

void choose_devices(const std::string& first, const std::string& second) {
    // searched_device() hands out c_str() of these strings, so those pointers stay valid only
    // until the next call.
    chosen[0] = first;
    chosen[1] = second;
    devices_chosen = true;
}

const char* searched_device(int port) {
    // An index other than 0 or 1 gives "", which callers treat as no device.
    if (port < 0 || port > 1) return "";
    return devices_chosen ? chosen[port].c_str() : kBuiltIn[port];
}

const char* built_in_device(int port) { return port >= 0 && port < 2 ? kBuiltIn[port] : ""; }

std::string kind_of(unsigned mode) {
    if (S_ISREG(mode)) return "a regular file";
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISCHR(mode)) return "a character device";
    return "not a device";
}

PathCheck check_path(const std::string& path) {
    struct stat st;
    // The order of the checks sets the answer: no name, then an unreachable path, then a wrong
    // file type, then sysfs's view of the device.
    if (path.empty()) return {PathKind::missing, "no device named"};
    if (stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {PathKind::missing, "no such device"};
        return {PathKind::missing, "cannot be reached: " + text_of(errno)};
    }
    // stat() follows links, so a /dev/serial/by-id link is judged by the device it points to.
    if (!S_ISCHR(st.st_mode))
        return {PathKind::not_serial, kind_of(st.st_mode) + ", not a serial device"};
    const std::string sys = sysfs_device(st.st_rdev);
    if (sys.empty()) {
        // Pseudo-terminals are not in sysfs; neither is anything where sysfs is not mounted, and
        // there opening the device tells.
        struct statfs fs;
        if (statfs(path.c_str(), &fs) == 0 && fs.f_type == kDevptsMagic)
            return {PathKind::serial, ""};
        struct stat sys_dir;
        // Without /sys/dev/char nothing can be learned here, so the device passes and opening it
        // decides. With sysfs present, a character device it does not list is refused.
        if (stat("/sys/dev/char", &sys_dir) != 0) return {PathKind::serial, ""};
        return {PathKind::not_serial, "a character device that is not a serial line"};
    }
    char subsystem[PATH_MAX];
    // Only a device whose sysfs subsystem link ends in "tty" is a terminal line.
    if (realpath((sys + "/subsystem").c_str(), subsystem) == nullptr ||
        last_part(subsystem) != "tty")
        return {PathKind::not_serial, "a character device that is not a serial line"};
    // Consoles and virtual terminals are terminals, but no line to a unit (Bluetooth serial
    // links are virtual too, and are lines).
    if (sys.find("/devices/virtual/") != std::string::npos &&
        last_part(sys).rfind("rfcomm", 0) != 0)
        return {PathKind::not_serial, "a console or virtual terminal, not a serial line"};
    return {PathKind::serial, ""};
}

std::string open_check(const std::string& path) {
    const PathCheck c = check_path(path);
    if (c.kind != PathKind::serial) return c.reason;
    // O_NONBLOCK keeps open() from waiting for a carrier, and O_NOCTTY keeps the device from
    // becoming the process's controlling terminal.
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        switch (errno) {
        case ENOENT:
        case ENODEV:
        case ENXIO: return "no such device";
        case EIO: return kNoHardware;
        case EACCES:
        case EPERM:
        case EROFS: return permission_denied(path);
        case EBUSY: return "in use by another program";
        default: return "cannot be opened: " + text_of(errno);
        }
    }
    std::string found = "free";
    int exclusive = 0;
    termios t;
    serial_struct s;
    // The first check that fires decides the answer: exclusive mode, then another process's flock,
    // then whether it is a terminal at all. If TIOCGSERIAL itself fails, as it can for devices
    // that do not support it, the device stays "free".
    if (ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive) {
        found = "in use by another program";
    } else if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        found = "in use by another program";
    } else if (tcgetattr(fd, &t) != 0) {
        found = "not a serial device";
    } else if (ioctl(fd, TIOCGSERIAL, &s) == 0 && s.type == PORT_UNKNOWN) {
        found = kNoHardware;  // a PC's spare ttyS devices
    }
    close(fd);  // drops the lock taken above with it
    return found;
}

std::vector<SerialDevice> serial_devices(const std::string& dev, int* hidden) {
    std::vector<SerialDevice> list;
    // hidden counts the ttyS devices left out of the list.
    if (hidden) *hidden = 0;
    // The by-id links are listed first in plain name order, each with the path it resolves to. The
    // /dev entries that follow have an empty target, which is what the printers test for.
    const std::string by_id = dev + "/serial/by-id";
    std::vector<std::string> names = entries(by_id);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        SerialDevice d{by_id + "/" + name, "", ""};
        char target[PATH_MAX];
        d.target = realpath(d.path.c_str(), target) ? target : "(nothing: a broken link)";
        d.found = open_check(d.path);
        list.push_back(d);
    }
    names = entries(dev);
    std::sort(names.begin(), names.end(), tty_name_before);
    for (const std::string& name : names) {
        if (!serial_name(name)) continue;
        SerialDevice d{dev + "/" + name, "", ""};
        d.found = open_check(d.path);
        // Only ttyS devices are hidden for having no hardware; a ttyUSB or ttyACM device giving
        // the same answer is still listed.
        if (name.rfind("ttyS", 0) == 0 && d.found == kNoHardware) {
            if (hidden) ++*hidden;
            continue;
        }
        list.push_back(d);
    }
    return list;
}

// Entries with a target are printed as "link -> target: found", the others as "path: found".
void print_serial_devices(std::FILE* out, const std::vector<SerialDevice>& devices, int hidden) {
    if (devices.empty()) std::fprintf(out, "no serial device found\n");
    for (const SerialDevice& d : devices) {
        if (d.target.empty())
            std::fprintf(out, "%s: %s\n", d.path.c_str(), d.found.c_str());
        else
            std::fprintf(out, "%s -> %s: %s\n", d.path.c_str(), d.target.c_str(), d.found.c_str());
    }
    // With hidden == 1 this prints "(1 ttyS device with no serial hardware behind it not shown)".
    if (hidden > 0)
        std::fprintf(out, "(%d ttyS device%s with no serial hardware behind %s not shown)\n",
                     hidden, hidden == 1 ? "" : "s", hidden == 1 ? "it" : "them");
}

void print_other_devices(std::FILE* out, const char* prefix, const char* program,
                         const std::string& dev) {
    std::vector<SerialDevice> others;
    // Devices that are the same device as a searched port are dropped, even when they are reached
    // through a different path.
    for (const SerialDevice& d : serial_devices(dev)) {
        if (!searched(d.path)) others.push_back(d);
    }
    if (others.empty()) {
        std::fprintf(out,
                     "%s: no other serial device on this machine (a USB adapter shows as "
                     "/dev/ttyUSB0 or /dev/ttyACM0 once plugged in)\n",
                     prefix);
        return;
    }
    std::fprintf(out, "%s: other serial devices on this machine:\n", prefix);
    // The suggested --port is the first free device, or the first device when none is free. Trace:
    // others [A in use, B free, C free] gives B, because once a free device is chosen the test
    // never replaces it.
    const SerialDevice* example = &others.front();
    for (const SerialDevice& d : others) {
        if (d.target.empty())
            std::fprintf(out, "%s:   %s: %s\n", prefix, d.path.c_str(), d.found.c_str());
        else
            std::fprintf(out, "%s:   %s -> %s: %s\n", prefix, d.path.c_str(), d.target.c_str(),
                         d.found.c_str());
        if (example->found != "free" && d.found == "free") example = &d;
    }
    std::fprintf(out, "%s: to search one of them: %s --port %s (--port twice for two)\n", prefix,
                 program, example->path.c_str());
}

// Builds advice from the device's owner, group and mode. If stat() fails, only the generic group
// hint is given.
std::string permission_denied(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0)
        return "permission denied: the user must be in the group that owns the device "
               "(dialout on Debian)";
    const group* gr = getgrgid(st.st_gid);
    // The group must have both read and write permission, and root's group (gid 0) is never
    // suggested for joining.
    const bool group_may = (st.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    if (gr != nullptr && st.st_gid != 0 && group_may) {
        // Serial devices belong to a group whose members may use them: dialout on Debian.
        const std::string name = gr->gr_name;
        return "permission denied: the user must be in the group that owns the device, '" + name +
               "' (sudo adduser $USER " + name + ", then log in again)";
    }
    // No group whose members may use it: joining one would not help.
    const passwd* pw = getpwuid(st.st_uid);
    const std::string owner = pw != nullptr ? pw->pw_name : std::to_string(st.st_uid);
    const std::string group_name = gr != nullptr ? gr->gr_name : std::to_string(st.st_gid);
    char real[PATH_MAX];
    // Resolving a by-id link gives the kernel name, such as ttyUSB0, for the udev rule; if
    // resolution fails, the last part of the given path is used.
    const std::string kernel = last_part(realpath(path.c_str(), real) ? real : path);
    char mode[8];
    // This keeps the permission and special bits as four octal digits; a device with mode 0600
    // prints "0600".
    std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
    return "permission denied: the device allows only " + owner + " (owner " + owner + ", group " +
           group_name + ", mode " + mode +
           "): a udev rule that gives the adapter to the group dialout, such as "
           "SUBSYSTEM==\"tty\", KERNEL==\"" +
           kernel +
           "\", GROUP=\"dialout\", MODE=\"0660\" in a file of /etc/udev/rules.d/ (or the "
           "adapter's own group, where its rule gives it one), with the user in that group "
           "(sudo adduser $USER dialout, then log in again), lets it be used";
}

}  // namespace tty
