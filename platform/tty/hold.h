// Inside the tty backend: opening a port's device for this process alone, letting it go, and
// what each attempt found, for the report at exit (hold.cpp).
#pragma once

#include <termios.h>

namespace tty {

// Opens the port's device path (device_path(port)) non-blocking, holds it alone (terminal
// exclusive mode and flock) and reads its settings into *saved. The file descriptor, or -1 when
// there is no terminal there or another program holds it; either way what was found is kept for
// port_report().
int open_held(int port, termios* saved);
// Lets a held device go before it is closed (closing drops the lock anyway).
void let_go(int fd);
// A byte has come from the port's device since it was last opened.
void heard(int port);

}  // namespace tty
