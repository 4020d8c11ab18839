// Text console and keyboard: the 80 x 25 text screen, standard output shown on it, and the
// one-byte-at-a-time key reads (an extended key is 0 followed by its scan code).
#pragma once

enum { _NOCURSOR = 0, _SOLIDCURSOR = 1, _NORMALCURSOR = 2 };

void clrscr(void);
void gotoxy(int column, int row);  // 1-based, 80 x 25
int cprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void _setcursortype(int type);

// What a DOS program printed with printf: written on the text screen at the cursor (with new-line
// handling) and to the process's standard output as well.
int dos_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Blocking key read: one byte, 0 then the scan code for an extended key. Waits without spinning.
// When the user has closed the window (or the program was asked to stop), the quit hook runs
// here; see lifecycle.h.
int getch(void);
// Non-zero while a key byte is waiting, or while a quit is pending (the window closed) and the
// quit hook is not running yet, so that a loop waiting for a key goes back to getch, which runs
// it; never blocks.
int kbhit(void);

// Scan codes of the extended keys the screens use.
enum {
    KEY_HOME = 71,
    KEY_UP = 72,
    KEY_PGUP = 73,
    KEY_LEFT = 75,
    KEY_RIGHT = 77,
    KEY_END = 79,
    KEY_DOWN = 80,
    KEY_PGDN = 81,
    KEY_INS = 82,
    KEY_DEL = 83,
    KEY_F1 = 59,
    KEY_F10 = 68
};

// Text of the program (code page 437) as UTF-8, for files read by other programs: at most size - 1
// bytes into out, always ended with a zero.
void text_to_utf8(const char* cp437_text, char* out, int size);
