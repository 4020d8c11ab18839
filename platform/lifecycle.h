// How the program ends when the user does not leave from the menu: closing the window, Ctrl+C,
// SIGTERM. Closing the window runs the program's quit hook at its next key read (never in the
// middle of an exchange or a file write), and so does a signal that arrives while the program
// waits for a key; a signal anywhere else ends the program at once through exit(), so that every
// exit handler (port release, terminal restore) runs.
#pragma once

// Install the signal handlers and register the quit hook. The hook performs the program's normal
// shutdown and does not return.
void platform_init(void (*quit_hook)(void));

// Non-zero once the user has asked to close the window. Loops that can wait forever without
// reading a key (an exchange with a unit that answers busy forever) test it.
int quit_requested(void);

// Run the quit hook now if a quit was requested (used by getch and by loops that test
// quit_requested); returns when none was.
void quit_if_requested(void);

// The status the quit hook ends the program with: 0 after the window was closed, 128 + n when
// signal n (Ctrl+C, SIGTERM, SIGHUP) arrived while the program was waiting for a key, which ends
// the program through the quit hook as closing the window does.
int quit_exit_status(void);
