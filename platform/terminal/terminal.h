// Keys and the way out of a program without a window (ovi27-unit), linked beside the real-time
// backend: console.h's key reads from the terminal on standard input, lifecycle.h's signals as a
// stop, sound.h silent. Nothing is ever run behind the program's back: a signal (Ctrl+C, SIGTERM,
// SIGHUP) is a key that the link's waits see (kbhit), so that an exchange under way ends as a key
// ends it and the program goes on to its own clean-up; a second signal ends the program at once.
#pragma once

namespace terminal {

// While on, and standard input is a terminal, kbhit sees the keys typed there (the terminal
// without its line editing and echo meanwhile; Ctrl+C stays a signal). Off, only a signal is a key.
// The terminal is put back as it was when turned off and when the program ends.
void watch_keys(bool on);

// The signal that stopped the program (its number), 0 when none came.
int signal_received();

// Run at every kbhit, that is at every turn of the link's waits: a program shows the progress of
// work it has handed to the system there (null: nothing).
void while_waiting(void (*fn)(void));

// The key that kbhit saw and getch took was a signal: getch hands it over as this byte.
constexpr int kSignalKey = 3;

}  // namespace terminal
