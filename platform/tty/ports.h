// The serial devices of this machine as the tty backend and the editions' command line see them:
// which two devices the port search uses, what a path is before anything opens it, what opening
// a device finds, and the list of the machine's serial devices. Nothing here writes a byte to a
// device.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace tty {

// The devices searched, first then second: the pair fixed when the program was built, unless the
// program chose others before its port search. An empty second path searches the first alone.
void choose_devices(const std::string& first, const std::string& second);
const char* searched_device(int port);  // "" for a port with no device
const char* built_in_device(int port);

// What a path is, looked at without opening it.
enum class PathKind { serial, missing, not_serial };
struct PathCheck {
    PathKind kind;
    std::string
        reason;  // "no such device", "a regular file, not a serial device" ... ("" for serial)
};
PathCheck check_path(const std::string& path);

// What opening the device finds, said as the diagnostics say it: "free", "no such device",
// "permission denied: ...", "in use by another program", "not a serial device", "no serial
// hardware behind it" ... The device is opened and closed at once, never written to.
std::string open_check(const std::string& path);

struct SerialDevice {
    std::string path;    // /dev/serial/by-id/<name>, or /dev/ttyUSB0 ...
    std::string target;  // the device a by-id name points to; "" for the others
    std::string found;   // open_check
};

// The stable names under <dev>/serial/by-id, then the ttyUSB, ttyACM and ttyS devices of <dev>,
// each once, in name order. A ttyS device the kernel has no UART for is left out (a PC has
// dozens of them); *hidden counts them.
std::vector<SerialDevice> serial_devices(const std::string& dev = "/dev", int* hidden = nullptr);

// The list as --list-ports prints it, one device a line.
void print_serial_devices(std::FILE* out, const std::vector<SerialDevice>& devices, int hidden);

// After the diagnostics of the ports searched: the machine's other serial devices, and how to
// start <program> on one. Every line begins with "<prefix>: ".
void print_other_devices(std::FILE* out, const char* prefix, const char* program,
                         const std::string& dev = "/dev");

// What the user is told when the system refuses the device: "permission denied: " and how to be
// allowed, the group to join where the device's group may use it; for a device only its owner
// (root) may open, the udev rule or the group that would let the user in.
std::string permission_denied(const std::string& path);

// "a regular file", "a directory", "a FIFO" ... for a stat mode.
std::string kind_of(unsigned mode);

}  // namespace tty
