// Key input when no window could be opened, on Windows: the editions there are window programs
// with no terminal to read, so input has ended at once and the program ends at its first key read
// (after saying why it could not open its window).
#include <windows.h>

#include "platform/sdl/backend.h"

namespace sdlwin {

void terminal_read(std::string&) {}

bool terminal_eof() { return true; }

void terminal_wait(int ms) { Sleep(ms < 0 ? INFINITE : static_cast<DWORD>(ms)); }

bool terminal_pending() { return false; }

void terminal_restore_now() {}

}  // namespace sdlwin
