// State shared by the drawing code and the screen backends: the framebuffer, the text screen,
// the log of drawn text that tests read, and the hooks each screen backend provides.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace core {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
constexpr int kColumns = 80;
constexpr int kRows = 25;

// 0xRRGGBB of the 16 standard colours.
extern const uint32_t kPalette[16];

// kWidth * kHeight colour indexes, row after row.
const uint8_t* framebuffer();
int background_color();  // what colour 0 shows as (setbkcolor)
bool graphics_mode();    // between a successful initgraph and closegraph
// Bumped on every change of the framebuffer, the background colour, the text screen or the mode,
// so that a backend presents only when something changed.
uint64_t generation();

struct Cell {
    uint8_t ch;    // code page 437
    uint8_t attr;  // low nibble foreground, high nibble background
};
const Cell* text_cells();  // kColumns * kRows, row after row
int cursor_column();       // 0-based
int cursor_row();          // 0-based
bool cursor_visible();

// The terminal (standard output, and the console echo of a windowless run) as a running copy of
// the text screen's messages: a text that does not begin where the terminal's last one ended, on
// the text screen, goes on a line of its own, and the last line gets its line feed at exit.
// terminal_separator() is what to write before the console text being written now;
// terminal_wrote() notes that it went to the terminal.
const char* terminal_separator();
void terminal_wrote(const std::string& text);

// The 8 x 16 console glyph of a code page 437 character (16 bytes, one per row, bit 7 leftmost),
// for drawing the text screen; nullptr when the console font could not be loaded.
const uint8_t* glyph8x16(uint8_t ch);

// Every outtextxy and console write, for tests.
struct TextDraw {
    bool console;      // cprintf / dos_printf rather than outtextxy
    bool from_stdout;  // dos_printf
    int x, y;          // outtextxy point
    int column, row;   // console cursor (1-based) where the write began
    int font, size, color, hjust, vjust;
    std::string text;
};
void set_text_log(bool on);
const std::vector<TextDraw>& text_log();
void clear_text_log();

// Put every piece of graphics and text-screen state back to its start (tests).
void reset();

// Tests: read the stroked fonts and the console fonts from other directories (nullptr or ""
// keeps the build-time default); takes effect at the next initgraph. reset() restores both.
void set_font_directories(const char* stroked_dir, const char* console_dir);

}  // namespace core

// Implemented by each screen backend (sdl, headless).
int backend_graphics_open(void);  // 0 when a display is there; non-zero makes initgraph fail
void backend_graphics_close(void);
// Console text after it has been put on the text screen model; from_stdout for dos_printf. The
// windowed backend echoes console text to the terminal when it has no window.
void backend_console_write(const char* text, int from_stdout);
