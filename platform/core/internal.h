// Pieces shared between the core's own files (fonts, graphics, text screen); not for backends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/core.h"

namespace core {

// A stroked glyph in font units: x around the glyph's centre, y growing downwards with the
// baseline at the font's baseline.
struct StrokeGlyph {
    int left = 0, right = 0;                 // advance is right - left
    std::vector<std::vector<int8_t>> paths;  // each path: x0, y0, x1, y1, ... drawn as lines
};

struct StrokeFont {
    StrokeGlyph glyphs[256];
    int cap_top = -12;  // top of the capitals ('H')
    int baseline = 9;   // bottom of the capitals
    bool bold = false;  // strokes drawn twice, one pixel apart
};

// Load every font (stroked faces and the 8 x 8 / 8 x 16 console fonts) from the font
// directories; 0 when all are there. Cached until the directories change.
int fonts_load();
// Fonts already loaded (nullptr / false otherwise; loads on first use).
const StrokeFont* stroke_font(int font);
const uint8_t* glyph8x8(uint8_t ch);
// Directories back to the build-time defaults.
void fonts_reset_directories();

// Mark something visible as changed.
void touch();
// Append to the text log when it is on.
void log_text(const TextDraw& entry);

void text_screen_reset();
void clear_cells();  // blank text screen, cursor home
void graphics_reset();

}  // namespace core
