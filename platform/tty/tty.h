// What the tty UART backend exposes beyond platform/uart.h: a few counters for its tests and
// benchmarks (is the I/O thread idle, is a device open or hung up), and what was found at each
// device. The program never uses them.
#pragma once

#include <cstdint>
#include <string>

namespace tty {

// How often the path of a device that has gone away is tried again.
constexpr int kReopenIntervalMs = 250;

// Times the I/O thread's wait has returned since the process started: it stays still while
// nothing happens on the devices (but for the attempts to open a lost device again), so a
// rising count with no traffic means a spinning thread.
uint64_t poll_wakeups();

// Kernel thread id of the running I/O thread, 0 when none runs.
int io_thread_id();

// For tests: the I/O thread waits as it does where the kernel has no epoll_pwait2 (false), or
// with it again where it has (true).
void use_epoll_pwait2(bool use);

// State of a port's device (0 first port, 1 second port).
bool device_open(int port);     // opened and programmed
bool device_hung_up(int port);  // gone away (hang-up, I/O error) and not yet opened again

// Bytes that have come from the port's device into its receive FIFO (or overrun it) since the
// port was last released.
uint64_t bytes_received(int port);

// The device path behind a port: the built-in one, or the program's choice (ports.h).
const char* device_path(int port);

// What the last attempt to open the port's device found, as one line for the user: the path,
// then "no such device", "permission denied: ..." (naming the group that owns the device),
// "in use by another program", "not a serial device", "opened, but no answer to the probe" ...
// The report uart_explain_at_exit prints is these lines.
std::string port_report(int port);

}  // namespace tty
