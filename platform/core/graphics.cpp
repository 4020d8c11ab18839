// The graphics screen: a 640 x 480 framebuffer of colour indexes, the drawing state, lines,
// bars, flood fill, images, and text in the bitmap and stroked fonts.
#include "platform/graphics.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/core/internal.h"

namespace core {

// Colour values for the 16 indexes a pixel can hold; plot and fill_rect mask every colour to 0
// through 15 before storing it.
const uint32_t kPalette[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

namespace {

// One byte per pixel, row after row, with pixel (x, y) at y * kWidth + x.
uint8_t fb[kWidth * kHeight];
// touch bumps this counter after each visible change, so comparing generation() values reveals a
// change. Being atomic, it can be read concurrently without a data race, but relaxed order says
// nothing about when the fb writes become visible.
std::atomic<uint64_t> gen{1};
bool in_graphics = false;
// The last error, which graphresult returns and clears.
int result = grOk;

// graphics_reset and initgraph both restore these defaults.
struct State {
    int color = WHITE;
    int bkcolor = BLACK;
    int fill_pattern = SOLID_FILL;
    int fill_color = WHITE;
    int line_style = SOLID_LINE;
    int thickness = NORM_WIDTH;
    int font = DEFAULT_FONT;
    // 0 through 10, clamped by settextstyle. Stroked text looks it up in kStrokeScale, and bitmap
    // text treats 0 as 1.
    int size = 1;
    int hjust = LEFT_TEXT;
    int vjust = TOP_TEXT;
};
State st;

// Stroked magnification of each size 1 - 10, in pixels per font unit; size 0 is the default
// magnification (that of size 4). Calibrated so that the widest captions of the screens fit:
// size 2 keeps the longest complex caption on the screen and a setup line in its 22-pixel bar,
// size 0 keeps a triplex quadrant label inside its quarter of the screen.
const double kStrokeScale[11] = {0.95, 0.46, 0.6, 0.75, 0.95, 1.15, 1.38, 1.6, 1.84, 2.3, 2.76};

inline bool on_screen(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }

// Points off the screen are dropped; the colour keeps its low 4 bits only, so 17 draws as 1.
inline void plot(int x, int y, int c) {
    if (on_screen(x, y)) fb[y * kWidth + x] = static_cast<uint8_t>(c & 15);
}

void draw_line(int x1, int y1, int x2, int y2, int c) {
    // Skip what cannot touch the screen at all.
    if ((x1 < 0 && x2 < 0) || (y1 < 0 && y2 < 0) || (x1 >= kWidth && x2 >= kWidth) ||
        (y1 >= kHeight && y2 >= kHeight))
        return;
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    // Integer line stepping: dy is kept negative, a step in x is taken when e2 >= dy and in y when
    // e2 <= dx, and both for a diagonal step. Example (0,0) to (3,1): dx 3, dy -1, err 2, plotting
    // (0,0), (1,0), (2,1), (3,1).
    int err = dx + dy;
    for (;;) {
        plot(x1, y1, c);
        if (x1 == x2 && y1 == y2) break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

// Corners are inclusive and may come in any order; the rectangle is clipped to the screen, so one
// wholly off the screen draws nothing.
void fill_rect(int l, int t, int r, int b, int c) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, kWidth - 1);
    b = std::min(b, kHeight - 1);
    if (l > r || t > b) return;
    for (int y = t; y <= b; y++)
        std::memset(&fb[y * kWidth + l], c & 15, static_cast<size_t>(r - l + 1));
}

// EMPTY_FILL fills with index 0; any other pattern fills solidly with fill_color.
int fill_colour() { return st.fill_pattern == EMPTY_FILL ? 0 : st.fill_color; }

double stroke_scale() { return kStrokeScale[std::clamp(st.size, 0, 10)]; }

// Width of a text in font units (stroked) or pixels (bitmap).
double stroke_units(const StrokeFont& f, const char* s) {
    double w = 0;
    for (; *s; s++) {
        const StrokeGlyph& g = f.glyphs[static_cast<uint8_t>(*s)];
        w += g.right - g.left;
    }
    return w;
}

int bitmap_scale() { return st.size < 1 ? 1 : st.size; }

// Top-left corner of a text box of w x h under the current justification.
void justify(int x, int y, int w, int h, int& left, int& top) {
    // Example: with CENTER_TEXT, a box 40 wide anchored at x = 100 starts at 80. A vjust of 1
    // centres the box vertically, and BOTTOM_TEXT makes y its bottom edge.
    left = st.hjust == CENTER_TEXT ? x - w / 2 : st.hjust == RIGHT_TEXT ? x - w : x;
    top = st.vjust == 1 ? y - h / 2 : st.vjust == BOTTOM_TEXT ? y - h : y;
}

void draw_bitmap_text(int x, int y, const char* s) {
    const int n = bitmap_scale();
    // Each character takes 8n by 8n pixels; at size 2, "AB" makes a box of 32 by 16.
    const int w = static_cast<int>(std::strlen(s)) * 8 * n, h = 8 * n;
    int left, top;
    justify(x, y, w, h, left, top);
    for (; *s; s++, left += 8 * n) {
        const uint8_t* g = glyph8x8(static_cast<uint8_t>(*s));
        // A null glyph means the fonts failed to load, and drawing stops there.
        if (!g) return;
        // Each set bit is filled as an n by n block in the current colour. Clear bits are left
        // untouched, so the text has no background.
        for (int row = 0; row < 8; row++)
            for (int col = 0; col < 8; col++)
                if (g[row] & (0x80 >> col))
                    fill_rect(left + col * n, top + row * n, left + col * n + n - 1,
                              top + row * n + n - 1, st.color);
    }
}

void draw_stroked_text(const StrokeFont& f, int x, int y, const char* s) {
    const double k = stroke_scale();
    const int w = static_cast<int>(std::lround(stroke_units(f, s) * k));
    // The box is the cap height only, so descenders fall below it.
    const int h = static_cast<int>(std::lround((f.baseline - f.cap_top) * k));
    int left, top;
    justify(x, y, w, h, left, top);
    // Font y equal to f.baseline lands on this row, and cap_top lands on the box's top row.
    const double base = top + h;  // the baseline's row
    double pen = 0;               // font units from the left edge
    for (; *s; s++) {
        const StrokeGlyph& g = f.glyphs[static_cast<uint8_t>(*s)];
        for (const auto& p : g.paths) {
            int px = 0, py = 0;
            for (size_t i = 0; i + 1 < p.size(); i += 2) {
                // Subtracting g.left puts the glyph's left margin at the pen. Example: k 0.95, pen
                // 0, left -8, x 0 gives 7.6, which rounds to 8.
                int nx = left + static_cast<int>(std::lround((pen + p[i] - g.left) * k));
                int ny = static_cast<int>(std::lround(base + (p[i + 1] - f.baseline) * k));
                // A stroke of a single point is drawn as a dot.
                if (i == 0 && p.size() == 2) plot(nx, ny, st.color);
                if (i > 0) {
                    draw_line(px, py, nx, ny, st.color);
                    // A bold face gets a second line one pixel to the right.
                    if (f.bold) draw_line(px + 1, py, nx + 1, ny, st.color);
                }
                px = nx;
                py = ny;
            }
        }
        pen += g.right - g.left;
    }
}

}  // namespace

const uint8_t* framebuffer() { return fb; }
int background_color() { return st.bkcolor; }
bool graphics_mode() { return in_graphics; }
uint64_t generation() { return gen.load(std::memory_order_relaxed); }
void touch() { gen.fetch_add(1, std::memory_order_relaxed); }

// Clears the screen to index 0, restores the default state and leaves graphics mode.
void graphics_reset() {
    std::memset(fb, 0, sizeof fb);
    st = State{};
    in_graphics = false;
    result = grOk;
    touch();
}

// Also resets the text screen and the text log, and restores the font directories, which forces a
// reload if they had changed.
void reset() {
    graphics_reset();
    text_screen_reset();
    fonts_reset_directories();
    clear_text_log();
}

}  // namespace core

using core::kHeight;
using core::kWidth;
using core::st;

void initgraph(int* graphdriver, int* graphmode, const char* path) {
    // With null pointers, DETECT and VGAHI are assumed.
    int driver = graphdriver ? *graphdriver : DETECT;
    int mode = graphmode ? *graphmode : VGAHI;
    int r = grOk;
    // Only the first failing check is recorded. Its code is written back through graphdriver, and
    // the screen and state stay as they were.
    if (driver != DETECT && driver != VGA) {
        r = grInvalidDriver;
    } else if (driver == VGA && mode != VGAHI) {
        r = grInvalidMode;
    } else if (core::fonts_load() != 0) {
        r = grFontNotFound;
    } else if (backend_graphics_open() != 0) {
        r = grNotDetected;
    }
    core::result = r;
    if (r != grOk) {
        if (graphdriver) *graphdriver = r;
        return;
    }
    if (graphdriver) *graphdriver = VGA;
    if (graphmode) *graphmode = VGAHI;
    std::memset(core::fb, 0, sizeof core::fb);
    st = core::State{};
    core::in_graphics = true;
    core::touch();
}

// Reading clears the error, so an immediate second call returns grOk.
int graphresult(void) {
    int r = core::result;
    core::result = grOk;
    return r;
}

// Does nothing when graphics mode is not on.
void closegraph(void) {
    if (!core::in_graphics) return;
    backend_graphics_close();
    core::in_graphics = false;
    core::touch();
}

int getmaxx(void) { return kWidth - 1; }
int getmaxy(void) { return kHeight - 1; }

// Fills with index 0 whatever the background colour is.
void cleardevice(void) {
    std::memset(core::fb, 0, sizeof core::fb);
    core::touch();
}

void setbkcolor(int color) {
    st.bkcolor = color & 15;
    // fb is unchanged, but touch still signals the new background colour.
    core::touch();
}
int getbkcolor(void) { return st.bkcolor; }
void setcolor(int color) { st.color = color & 15; }
int getcolor(void) { return st.color; }

void setlinestyle(int linestyle, unsigned upattern, int thickness) {
    st.line_style = linestyle;
    st.thickness = thickness;
}

void setfillstyle(int pattern, int color) {
    st.fill_pattern = pattern;
    st.fill_color = color & 15;
}

// plot clips the point and masks the colour to 4 bits.
void putpixel(int x, int y, int color) {
    core::plot(x, y, color);
    core::touch();
}

// Reads outside the screen return 0.
unsigned getpixel(int x, int y) { return core::on_screen(x, y) ? core::fb[y * kWidth + x] : 0u; }

void line(int x1, int y1, int x2, int y2) {
    core::draw_line(x1, y1, x2, y2, st.color);
    core::touch();
}

// The four edges are drawn in the current colour, corners inclusive.
void rectangle(int left, int top, int right, int bottom) {
    core::draw_line(left, top, right, top, st.color);
    core::draw_line(right, top, right, bottom, st.color);
    core::draw_line(right, bottom, left, bottom, st.color);
    core::draw_line(left, bottom, left, top, st.color);
    core::touch();
}

// Only the interior is filled, in fill_colour(), with no outline.
void bar(int left, int top, int right, int bottom) {
    core::fill_rect(left, top, right, bottom, core::fill_colour());
    core::touch();
}

void floodfill(int x, int y, int border) {
    border &= 15;
    // Nothing is filled when the start is off the screen or already on the border colour.
    if (!core::on_screen(x, y) || core::fb[y * kWidth + x] == border) return;
    const uint8_t fill = static_cast<uint8_t>(core::fill_colour());
    // Scanline fill over a visited map, so that a region already holding the fill colour is
    // still filled through and the fill never loops.
    std::vector<uint8_t> seen(kWidth * kHeight, 0);
    std::vector<std::pair<int, int>> stack{{x, y}};
    auto open = [&](int px, int py) {
        int i = py * kWidth + px;
        return !seen[i] && core::fb[i] != border;
    };
    while (!stack.empty()) {
        auto [sx, sy] = stack.back();
        stack.pop_back();
        // A seed may have been filled by an earlier span after it was pushed, so it is checked
        // again here.
        if (!open(sx, sy)) continue;
        // The span extends left and right over open pixels, is filled, and then one seed is pushed
        // for each run of open pixels in the rows above and below.
        int l = sx, r = sx;
        while (l > 0 && open(l - 1, sy)) l--;
        while (r < kWidth - 1 && open(r + 1, sy)) r++;
        for (int i = l; i <= r; i++) {
            seen[sy * kWidth + i] = 1;
            core::fb[sy * kWidth + i] = fill;
        }
        for (int ny : {sy - 1, sy + 1}) {
            if (ny < 0 || ny >= kHeight) continue;
            bool run = false;
            for (int i = l; i <= r; i++) {
                bool o = open(i, ny);
                // Only the first pixel of each run is pushed; extending from that seed covers the
                // rest of the run, even beyond l to r.
                if (o && !run) stack.push_back({i, ny});
                run = o;
            }
        }
    }
    core::touch();
}

void settextstyle(int font, int direction, int charsize) {
    if (font != DEFAULT_FONT && font != TRIPLEX_FONT && font != COMPLEX_FONT &&
        font != TRIPLEX_SCR_FONT) {
        // An unknown font records grFontNotFound and falls back to the bitmap font.
        core::result = grFontNotFound;
        font = DEFAULT_FONT;
    }
    st.font = font;
    st.size = std::clamp(charsize, 0, 10);
}

void settextjustify(int horiz, int vert) {
    // An out-of-range pair is ignored entirely: both old values stay, and no error is recorded.
    if (horiz < LEFT_TEXT || horiz > RIGHT_TEXT || vert < BOTTOM_TEXT || vert > TOP_TEXT) return;
    st.hjust = horiz;
    st.vjust = vert;
}

void text_settings_get(struct text_settings* t) {
    if (!t) return;
    t->font = st.font;
    // Always reported as horizontal.
    t->direction = HORIZ_DIR;
    t->charsize = st.size;
    t->horiz = st.hjust;
    t->vert = st.vjust;
}

void outtextxy(int x, int y, const char* textstring) {
    if (!textstring) return;
    core::TextDraw entry{};
    entry.x = x;
    entry.y = y;
    entry.font = st.font;
    entry.size = st.size;
    entry.color = st.color;
    entry.hjust = st.hjust;
    entry.vjust = st.vjust;
    entry.text = textstring;
    // The entry records the state at the time of the call and is logged even when the stroked font
    // is unavailable and nothing is drawn.
    core::log_text(entry);
    if (st.font == DEFAULT_FONT) {
        core::draw_bitmap_text(x, y, textstring);
    } else if (const core::StrokeFont* f = core::stroke_font(st.font)) {
        core::draw_stroked_text(*f, x, y, textstring);
    }
    core::touch();
}

// These sums are the widths justify uses, so measuring and drawing agree. The result is 0 when the
// stroked font cannot load.
int textwidth(const char* textstring) {
    if (!textstring) return 0;
    if (st.font == DEFAULT_FONT)
        return static_cast<int>(std::strlen(textstring)) * 8 * core::bitmap_scale();
    const core::StrokeFont* f = core::stroke_font(st.font);
    return f ? static_cast<int>(
                   std::lround(core::stroke_units(*f, textstring) * core::stroke_scale()))
             : 0;
}

int textheight(const char* textstring) {
    // The height does not depend on the text: 8 times the bitmap scale, or the stroked cap height
    // scaled.
    if (st.font == DEFAULT_FONT) return 8 * core::bitmap_scale();
    const core::StrokeFont* f = core::stroke_font(st.font);
    return f ? static_cast<int>(std::lround((f->baseline - f->cap_top) * core::stroke_scale())) : 0;
}

// Image layout: width and height (uint16, native order), then one byte per pixel, row after row.
unsigned imagesize(int left, int top, int right, int bottom) {
    // Corners may come in any order. Example: a 10 by 20 region needs 4 + 200 = 204 bytes.
    unsigned w = static_cast<unsigned>(std::abs(right - left) + 1);
    unsigned h = static_cast<unsigned>(std::abs(bottom - top) + 1);
    return 4 + w * h;
}

void getimage(int left, int top, int right, int bottom, void* bitmap) {
    if (!bitmap) return;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    const uint16_t w = static_cast<uint16_t>(right - left + 1),
                   h = static_cast<uint16_t>(bottom - top + 1);
    auto* out = static_cast<uint8_t*>(bitmap);
    std::memcpy(out, &w, 2);
    std::memcpy(out + 2, &h, 2);
    uint8_t* px = out + 4;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            *px++ = static_cast<uint8_t>(getpixel(left + x, top + y));  // 0 outside the screen
}

void putimage(int left, int top, const void* bitmap, int op) {
    if (!bitmap) return;
    const auto* in = static_cast<const uint8_t*>(bitmap);
    uint16_t w, h;
    std::memcpy(&w, in, 2);
    std::memcpy(&h, in + 2, 2);
    const uint8_t* px = in + 4;
    // Each byte is consumed even when its pixel lies off the screen, so the following rows stay
    // aligned.
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            const uint8_t v = *px++;
            const int sx = left + x, sy = top + y;
            if (!core::on_screen(sx, sy)) continue;
            uint8_t& d = core::fb[sy * kWidth + sx];
            switch (op) {
            case 1: d ^= v; break;                             // XOR_PUT
            case 2: d |= v; break;                             // OR_PUT
            case 3: d &= v; break;                             // AND_PUT
            // NOT_PUT stores the 4-bit complement of the image pixel and ignores what was there;
            // XOR, OR and AND combine with the existing index.
            case 4: d = static_cast<uint8_t>(~v & 15); break;  // NOT_PUT
            default: d = v; break;                             // COPY_PUT
            }
        }
    }
    core::touch();
}
