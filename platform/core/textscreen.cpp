// The 80 x 25 text screen: cells, cursor, console writes (cprintf) and what the program printed
// to standard output (dos_printf), and the log of drawn text that tests read.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/console.h"
#include "platform/core/cp437.h"
#include "platform/core/internal.h"

namespace core {

namespace {

constexpr uint8_t kAttr = 0x07;  // light grey on black
Cell cells[kColumns * kRows];
int col = 0, row = 0;  // 0-based cursor
bool cursor_on = true;
bool log_on = false;
int write_col = 0, write_row = 0;  // where the console text being written began
int term_col = -1, term_row = -1;  // text-screen cursor where the terminal's last text ended
bool term_open = false;            // the terminal's last line has no line feed yet

void end_terminal_line() {
    if (term_open) {
        std::fputc('\n', stdout);
        std::fflush(stdout);
        term_open = false;
    }
}

std::vector<TextDraw>& log_entries() {
    static std::vector<TextDraw> entries;
    return entries;
}

void blank_row(int r) {
    for (int c = 0; c < kColumns; c++) cells[r * kColumns + c] = Cell{' ', kAttr};
}

void scroll_if_needed() {
    if (row < kRows) return;
    std::memmove(cells, cells + kColumns, sizeof(Cell) * kColumns * (kRows - 1));
    blank_row(kRows - 1);
    row = kRows - 1;
}

// Put text at the cursor. dos_newline: '\n' also returns to column 1, as DOS's standard output
// did; on the console (cprintf) '\n' only moves down.
void put_text(const char* s, bool dos_newline) {
    for (; *s; s++) {
        const uint8_t ch = static_cast<uint8_t>(*s);
        switch (ch) {
        case '\n':
            if (dos_newline) col = 0;
            row++;
            scroll_if_needed();
            continue;
        case '\r': col = 0; continue;
        case '\b':
            if (col > 0) col--;
            continue;
        case '\a': continue;
        case '\t': {
            int next = (col / 8 + 1) * 8;
            while (col < next && col < kColumns) cells[row * kColumns + col++] = Cell{' ', kAttr};
            break;
        }
        default: cells[row * kColumns + col++] = Cell{ch, kAttr}; break;
        }
        if (col >= kColumns) {  // wrap
            col = 0;
            row++;
            scroll_if_needed();
        }
    }
}

void console_write(const std::string& text, bool from_stdout) {
    write_col = col;
    write_row = row;
    if (log_on) {
        TextDraw e{};
        e.console = true;
        e.from_stdout = from_stdout;
        e.column = col + 1;
        e.row = row + 1;
        e.text = text;
        log_entries().push_back(e);
    }
    put_text(text.c_str(), from_stdout);
    touch();
    backend_console_write(text.c_str(), from_stdout ? 1 : 0);
}

std::string format(const char* fmt, va_list ap) {
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, fmt, copy);
    va_end(copy);
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, ap);
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

const Cell* text_cells() { return cells; }
int cursor_column() { return col; }
int cursor_row() { return row; }
bool cursor_visible() { return cursor_on; }

const char* terminal_separator() {
    return term_open && (write_col != term_col || write_row != term_row) ? "\n" : "";
}

void terminal_wrote(const std::string& text) {
    static const bool at_exit = (std::atexit(end_terminal_line), true);
    (void)at_exit;
    term_col = col;
    term_row = row;
    if (!text.empty()) term_open = text.back() != '\n';
}

void set_text_log(bool on) { log_on = on; }
const std::vector<TextDraw>& text_log() { return log_entries(); }
void clear_text_log() { log_entries().clear(); }
void log_text(const TextDraw& entry) {
    if (log_on) log_entries().push_back(entry);
}

void clear_cells() {
    for (int r = 0; r < kRows; r++) blank_row(r);
    col = row = 0;
    touch();
}

void text_screen_reset() {
    clear_cells();
    cursor_on = true;
}

}  // namespace core

// Start blank: static cells are zero bytes until the first reset or clrscr.
[[maybe_unused]] static const bool text_screen_ready = (core::text_screen_reset(), true);

void clrscr(void) { core::clear_cells(); }

void gotoxy(int column, int row) {
    if (column < 1 || column > core::kColumns || row < 1 || row > core::kRows) return;
    core::col = column - 1;
    core::row = row - 1;
    core::touch();
}

int cprintf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = core::format(format, ap);
    va_end(ap);
    core::console_write(text, false);
    return static_cast<int>(text.size());
}

int dos_printf(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::string text = core::format(format, ap);
    va_end(ap);
    // The process's standard output is read as UTF-8 today; the text screen keeps code page 437.
    const std::string utf8 = cp437::to_utf8(text);
    core::write_col = core::col;
    core::write_row = core::row;
    std::fputs(core::terminal_separator(), stdout);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fflush(stdout);
    core::console_write(text, true);
    core::terminal_wrote(text);
    return static_cast<int>(text.size());
}

void _setcursortype(int type) {
    core::cursor_on = type != _NOCURSOR;
    core::touch();
}
