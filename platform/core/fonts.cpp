// Fonts: the stroked faces parsed from Hershey .jhf files, code page 437 letters composed from
// them, and the 8 x 8 / 8 x 16 bitmap console fonts read from gzipped PSF files.
#include <zlib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "platform/core/cp437.h"
#include "platform/core/internal.h"
#include "platform/graphics.h"

#ifndef OVI27_STROKE_FONT_DIR
#define OVI27_STROKE_FONT_DIR "/usr/share/hershey-fonts"
#endif
#ifndef OVI27_CONSOLE_FONT_DIR
#define OVI27_CONSOLE_FONT_DIR "/usr/share/consolefonts"
#endif

#ifdef _WIN32
#include <windows.h>
#endif

namespace core {

namespace {

// Where a font directory is looked for by default. On Windows the fonts are installed beside the
// program, in fonts\ (the build's own directories stand in where there is none: the tests).
std::string default_dir(const char* built_in) {
#ifdef _WIN32
    // The buffer holds the executable's full path; a result of zero, or one filling the whole
    // buffer (a truncated path), skips the lookup beside the program.
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
    if (n > 0 && n < sizeof path) {
        std::string dir(path, n);
        // Keeps the text up to and including the last slash or backslash and appends "fonts". With
        // no separator, npos + 1 wraps to 0 and the result is just "fonts".
        dir = dir.substr(0, dir.find_last_of("\\/") + 1) + "fonts";
        // rowmant.jhf is the first face fonts_load reads, so its presence alone decides whether
        // this directory is used.
        if (GetFileAttributesA((dir + "\\rowmant.jhf").c_str()) != INVALID_FILE_ATTRIBUTES)
            return dir;
    }
#endif
    // Reached off Windows, and on Windows when no fonts directory with rowmant.jhf sits beside the
    // program.
    return built_in;
}

// Set once at static initialisation; set_font_directories replaces them later.
std::string stroke_dir = default_dir(OVI27_STROKE_FONT_DIR);
std::string console_dir = default_dir(OVI27_CONSOLE_FONT_DIR);
// set_font_directories clears this when a directory changes, so the next font request reloads from
// the new place.
bool loaded = false;  // the fonts below match the directories above
// The cached outcome of fonts_load (0 on success); later calls return it without touching the
// files again.
int load_result = 1;

// Filled by parse_jhf and then compose; only triplex is marked bold.
StrokeFont triplex, complex_font, script;
// Each glyph takes 8 consecutive bytes, one per row, and the most significant bit is the leftmost
// pixel, as draw_bitmap_text reads them.
std::array<uint8_t, 256 * 8> bitmap8{};
std::array<uint8_t, 256 * 16> bitmap16{};
// Set only after both bitmap fonts have loaded; glyph8x16 checks it.
bool have16 = false;

// ---- Hershey .jhf ------------------------------------------------------------------------

// Parse one .jhf file into glyphs for ASCII 32 upwards; 0 on success.
int parse_jhf(const std::string& path, StrokeFont& font) {
    std::ifstream in(path);
    if (!in) return 1;
    // The reset comes only after the file has opened, so a missing file leaves the previous glyphs
    // in place.
    font = StrokeFont{};
    std::string line, record;
    // A zero need with an empty record means the next line starts a new record; otherwise lines
    // are appended until need characters are gathered.
    size_t need = 0;
    // Records are assigned in file order: the first to code 32, each following one to the next
    // code.
    int index = 32;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (record.empty() && need == 0) {
            if (line.size() < 10) continue;  // blank or broken line between records
            // Columns 5 to 7 hold the vertex count, and that count includes the left and right
            // margin pair. Each vertex is two characters, so a count of 4 gives need 8: two margin
            // characters and three coordinate pairs. The record text starts at column 8.
            int count = std::atoi(line.substr(5, 3).c_str());
            if (count < 1) continue;
            need = 2 * static_cast<size_t>(count);
            record = line.substr(8);
        } else {
            record += line;  // a long record wraps onto the next lines
        }
        if (record.size() < need) continue;
        // Records past code 255 are still counted but not stored.
        if (index < 256) {
            StrokeGlyph& g = font.glyphs[index];
            // Every coordinate is a letter offset from 'R', so 'R' is 0, 'M' is -5 and 'W' is 5.
            g.left = record[0] - 'R';
            g.right = record[1] - 'R';
            std::vector<int8_t> path;
            // The i + 1 < need bound reads whole pairs only, and any characters past need are
            // ignored.
            for (size_t i = 2; i + 1 < need; i += 2) {
                // A " R" pair lifts the pen and ends the current stroke; a stroke with no points
                // is dropped.
                if (record[i] == ' ' && record[i + 1] == 'R') {  // pen up
                    if (!path.empty()) g.paths.push_back(path);
                    path.clear();
                    continue;
                }
                // Points are stored flat as x, y, x, y, with y growing downward.
                path.push_back(static_cast<int8_t>(record[i] - 'R'));
                path.push_back(static_cast<int8_t>(record[i + 1] - 'R'));
            }
            if (!path.empty()) g.paths.push_back(path);
        }
        index++;
        record.clear();
        need = 0;
    }
    // A file with fewer than the 95 records for codes 32 through 126 fails, although the glyphs it
    // did parse stay in font.
    if (index < 127) return 1;  // not a full ASCII face
    // The capitals' height from 'H'.
    const StrokeGlyph& h = font.glyphs['H'];
    // Both start at 0, so the range always includes the origin row. Odd indexes hold the y values.
    int top = 0, bottom = 0;
    for (const auto& p : h.paths)
        for (size_t i = 1; i < p.size(); i += 2) {
            top = std::min<int>(top, p[i]);
            bottom = std::max<int>(bottom, p[i]);
        }
    // If 'H' has no vertical extent, cap_top and baseline keep the values StrokeFont{} gave them.
    if (bottom > top) {
        font.cap_top = top;
        font.baseline = bottom;
    }
    return 0;
}

// Code page 437 letters made of an ASCII letter and an accent drawn above (or below) it.
enum Accent { ACUTE, GRAVE, CIRCUMFLEX, DIAERESIS, RING, TILDE, CEDILLA };
struct Composed {
    uint8_t code;
    char base;
    Accent accent;
};
// Codes missing from this table, such as 0x91 and 0x92, are not composed.
const Composed kComposed[] = {
    {0x80, 'C', CEDILLA},    {0x81, 'u', DIAERESIS}, {0x82, 'e', ACUTE},
    {0x83, 'a', CIRCUMFLEX}, {0x84, 'a', DIAERESIS}, {0x85, 'a', GRAVE},
    {0x86, 'a', RING},       {0x87, 'c', CEDILLA},   {0x88, 'e', CIRCUMFLEX},
    {0x89, 'e', DIAERESIS},  {0x8A, 'e', GRAVE},     {0x8B, 'i', DIAERESIS},
    {0x8C, 'i', CIRCUMFLEX}, {0x8D, 'i', GRAVE},     {0x8E, 'A', DIAERESIS},
    {0x8F, 'A', RING},       {0x90, 'E', ACUTE},     {0x93, 'o', CIRCUMFLEX},
    {0x94, 'o', DIAERESIS},  {0x95, 'o', GRAVE},     {0x96, 'u', CIRCUMFLEX},
    {0x97, 'u', GRAVE},      {0x98, 'y', DIAERESIS}, {0x99, 'O', DIAERESIS},
    {0x9A, 'U', DIAERESIS},  {0xA0, 'a', ACUTE},     {0xA1, 'i', ACUTE},
    {0xA2, 'o', ACUTE},      {0xA3, 'u', ACUTE},     {0xA4, 'n', TILDE},
    {0xA5, 'N', TILDE},
};

// Accent strokes for a lower-case letter (x-height at -5); capitals get them 5 units higher.
std::vector<std::vector<int8_t>> accent_paths(Accent a) {
    // The cedilla's strokes lie below the baseline (positive y), which is why compose does not
    // raise it for capitals.
    switch (a) {
    case ACUTE: return {{-1, -7, 3, -11}};
    case GRAVE: return {{-3, -11, 1, -7}};
    case CIRCUMFLEX: return {{-4, -8, 0, -11, 4, -8}};
    case DIAERESIS:
        return {{-4, -10, -3, -10, -3, -9, -4, -9, -4, -10},
                {3, -10, 4, -10, 4, -9, 3, -9, 3, -10}};
    case RING: return {{-2, -9, -1, -11, 1, -11, 2, -9, 1, -7, -1, -7, -2, -9}};
    case TILDE: return {{-5, -8, -3, -10, 3, -8, 5, -10}};
    case CEDILLA: return {{0, 9, 0, 11, 2, 12, 1, 14, -2, 14}};
    }
    // Reached only for a value outside the enum.
    return {};
}

void compose(StrokeFont& font) {
    for (const Composed& c : kComposed) {
        // The glyph is a copy, so the base letter stays unchanged and the composed letter keeps
        // its left and right margins.
        StrokeGlyph g = font.glyphs[static_cast<uint8_t>(c.base)];
        const bool capital = c.base >= 'A' && c.base <= 'Z';
        // A stroke whose every y lies above -5, such as the dot of i, is dropped. Any stroke that
        // reaches the x-height or goes below it is kept, and the accent is then drawn in place of
        // the dropped dot.
        if (c.base == 'i') {  // dotless i: drop the paths lying wholly above the x-height
            std::vector<std::vector<int8_t>> kept;
            for (const auto& p : g.paths) {
                bool above = true;
                for (size_t i = 1; i < p.size(); i += 2) above = above && p[i] < -5;
                if (!above) kept.push_back(p);
            }
            g.paths = kept;
        }
        for (auto p : accent_paths(c.accent)) {
            // For capitals, 5 is taken from each y. For example, an acute from (-1,-7) to (3,-11)
            // becomes (-1,-12) to (3,-16).
            if (capital && c.accent != CEDILLA)
                for (size_t i = 1; i < p.size(); i += 2) p[i] = static_cast<int8_t>(p[i] - 5);
            g.paths.push_back(p);
            // The copy is shifted one unit right and then appended as well.
            if (font.bold) {  // a heavier accent to match the triplex strokes
                for (size_t i = 0; i < p.size(); i += 2) p[i] = static_cast<int8_t>(p[i] + 1);
                g.paths.push_back(p);
            }
        }
        font.glyphs[c.code] = g;
    }
    // Arrows 0x18 - 0x1B and the degree sign, drawn in the capitals' box.
    const int8_t t = static_cast<int8_t>(font.cap_top), b = static_cast<int8_t>(font.baseline);
    const int8_t mid = static_cast<int8_t>((t + b) / 2);
    StrokeGlyph up;
    up.left = -8;
    up.right = 8;
    // The shaft runs from the baseline up to the cap top; the head's two wings end 6 units below
    // the tip.
    up.paths = {{0, b, 0, t},
                {-5, static_cast<int8_t>(t + 6), 0, t, 5, static_cast<int8_t>(t + 6)}};
    StrokeGlyph down = up;
    down.paths = {{0, t, 0, b},
                  {-5, static_cast<int8_t>(b - 6), 0, b, 5, static_cast<int8_t>(b - 6)}};
    StrokeGlyph right;
    right.left = -11;
    right.right = 11;
    // The shaft lies across x = -8 to 8 on the middle row, and the head's wings open 5 units above
    // and below it.
    right.paths = {{-8, mid, 8, mid},
                   {3, static_cast<int8_t>(mid - 5), 8, mid, 3, static_cast<int8_t>(mid + 5)}};
    StrokeGlyph left = right;
    left.paths = {{8, mid, -8, mid},
                  {-3, static_cast<int8_t>(mid - 5), -8, mid, -3, static_cast<int8_t>(mid + 5)}};
    font.glyphs[0x18] = up;
    font.glyphs[0x19] = down;
    font.glyphs[0x1A] = right;
    font.glyphs[0x1B] = left;
    StrokeGlyph degree;
    degree.left = -6;
    degree.right = 6;
    // The ring sits at fixed y values from -12 to -6 and is not fitted to the face's cap height.
    degree.paths = {{-1, -12, 1, -12, 3, -10, 3, -8, 1, -6, -1, -6, -3, -8, -3, -10, -1, -12}};
    font.glyphs[0xF8] = degree;
    // Only the four arrows are doubled here: the accents were doubled in the loop above, and the
    // degree sign gets no second copy.
    if (font.bold) {
        for (int ch : {0x18, 0x19, 0x1A, 0x1B}) {
            // The paths are copied first, so the loop never walks over the paths it appends.
            auto paths = font.glyphs[ch].paths;
            for (auto p : paths) {
                for (size_t i = 0; i < p.size(); i += 2) p[i] = static_cast<int8_t>(p[i] + 1);
                font.glyphs[ch].paths.push_back(p);
            }
        }
    }
}

// ---- PSF console fonts -----------------------------------------------------------------------

bool read_gzip(const std::string& path, std::vector<uint8_t>& out) {
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t buf[16384];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
    bool ok = n == 0;
    gzclose(f);
    // An empty file counts as a failure.
    return ok && !out.empty();
}

// Read a PSF1 or PSF2 font of `height` rows, 8 pixels wide, into out[256 * height], indexed by
// code page 437 through the font's Unicode table. 0 on success.
int load_psf(const std::string& path, int height, uint8_t* out) {
    std::vector<uint8_t> d;
    if (!read_gzip(path, d)) return 1;
    size_t glyphs = 0, charsize = 0, data = 0, table = 0;
    bool has_table = false, psf2 = false;
    // PSF1 header: bit 0 of byte 2 selects 512 glyphs, and bits 1 and 2 mark a Unicode table. Byte
    // 3 is the bytes per glyph, which equals the row count for an 8-pixel-wide font.
    if (d.size() >= 4 && d[0] == 0x36 && d[1] == 0x04) {
        glyphs = (d[2] & 0x01) ? 512 : 256;
        has_table = (d[2] & 0x06) != 0;
        charsize = d[3];
        data = 4;
    } else if (d.size() >= 32 && d[0] == 0x72 && d[1] == 0xB5 && d[2] == 0x4A && d[3] == 0x86) {
        auto u32 = [&](size_t o) {
            // The top byte is widened to uint32_t before shifting, so a shift by 24 cannot
            // overflow a signed int.
            return static_cast<size_t>(d[o] | d[o + 1] << 8 | d[o + 2] << 16 |
                                       uint32_t(d[o + 3]) << 24);
        };
        data = u32(8);
        has_table = (u32(12) & 1) != 0;
        glyphs = u32(16);
        charsize = u32(20);
        // The font must match the requested height exactly and be 8 pixels wide.
        if (u32(24) != static_cast<size_t>(height) || u32(28) != 8) return 1;
        psf2 = true;
    } else {
        return 1;
    }
    // Requiring bytes per glyph to equal the height means one byte per row; the glyph data must
    // also lie wholly inside the file.
    if (charsize != static_cast<size_t>(height) || data + glyphs * charsize > d.size()) return 1;
    table = data + glyphs * charsize;

    // emplace never overwrites an entry, so when several glyphs claim a code point the earliest
    // one wins.
    std::map<uint32_t, size_t> by_unicode;  // first glyph for each code point
    if (has_table) {
        size_t i = table, g = 0;
        // g counts the glyph entries read so far, and each mapping it records is below glyphs.
        while (i < d.size() && g < glyphs) {
            if (psf2) {
                if (d[i] == 0xFF) {
                    g++;
                    i++;
                    continue;
                }
                // The loop stops on the 0xFF, which the next pass consumes to advance g.
                if (d[i] == 0xFE) {  // sequences: skip to the glyph's end
                    while (i < d.size() && d[i] != 0xFF) i++;
                    continue;
                }
                // The view spans the whole buffer and i is the offset into it. An Incomplete
                // result ends table reading; any other result that is not Ok skips len bytes
                // without adding a mapping.
                const std::string_view rest(reinterpret_cast<const char*>(d.data()), d.size());
                uint32_t c = 0;
                size_t len = 1;
                const cp437::Utf8 r = cp437::decode_utf8(rest, i, c, len);
                if (r == cp437::Utf8::Incomplete) break;
                if (r == cp437::Utf8::Ok) by_unicode.emplace(c, g);
                i += len;
            } else {
                // PSF1 table entries are 16-bit little-endian values; a lone trailing byte ends
                // the reading.
                if (i + 1 >= d.size()) break;
                uint16_t c = static_cast<uint16_t>(d[i] | d[i + 1] << 8);
                i += 2;
                if (c == 0xFFFF) {
                    g++;
                    continue;
                }
                // A sequence is skipped up to the next 0xFFFF, which the following pass reads as
                // the end of the glyph.
                if (c == 0xFFFE) {
                    while (i + 1 < d.size() && !(d[i] == 0xFF && d[i + 1] == 0xFF)) i += 2;
                    continue;
                }
                by_unicode.emplace(c, g);
            }
        }
    }
    // With a table, each code page 437 code takes the first glyph for its Unicode value, and a
    // code with no such glyph becomes blank rows. Without a table, code n uses glyph n.
    for (int ch = 0; ch < 256; ch++) {
        size_t g = static_cast<size_t>(ch);
        if (has_table) {
            auto it = by_unicode.find(cp437::to_unicode(static_cast<uint8_t>(ch)));
            if (it == by_unicode.end()) {
                std::memset(out + ch * height, 0, static_cast<size_t>(height));
                continue;
            }
            g = it->second;
        }
        std::memcpy(out + ch * height, &d[data + g * charsize], static_cast<size_t>(height));
    }
    // Runs after the loop, so it overrides whatever glyph was mapped to code 0.
    std::memset(out, 0, static_cast<size_t>(height));  // code 0 is blank
    return 0;
}

}  // namespace

int fonts_load() {
    if (loaded) return load_result;
    // loaded is set before any file is read, so a failure is cached as well: later calls return 1
    // until set_font_directories changes a directory.
    loaded = true;
    load_result = 1;
    have16 = false;
    if (parse_jhf(stroke_dir + "/rowmant.jhf", triplex) != 0) return 1;
    if (parse_jhf(stroke_dir + "/rowmand.jhf", complex_font) != 0) return 1;
    if (parse_jhf(stroke_dir + "/scriptc.jhf", script) != 0) return 1;
    // bold must be set before compose so that compose doubles the accents and arrows for triplex
    // alone.
    triplex.bold = true;
    compose(triplex);
    compose(complex_font);
    compose(script);
    // Any failure from here on leaves load_result at 1, so stroke_font and glyph8x8 return null
    // even though the stroked faces parsed.
    if (load_psf(console_dir + "/Uni2-VGA8.psf.gz", 8, bitmap8.data()) != 0) return 1;
    if (load_psf(console_dir + "/Uni2-VGA16.psf.gz", 16, bitmap16.data()) != 0) return 1;
    have16 = true;
    load_result = 0;
    return 0;
}

// Returns null when loading failed, and for any font number other than the three stroked ones,
// DEFAULT_FONT included.
const StrokeFont* stroke_font(int font) {
    fonts_load();
    if (load_result != 0) return nullptr;
    switch (font) {
    case TRIPLEX_FONT: return &triplex;
    case COMPLEX_FONT: return &complex_font;
    case TRIPLEX_SCR_FONT: return &script;
    default: return nullptr;
    }
}

const uint8_t* glyph8x8(uint8_t ch) {
    fonts_load();
    return load_result == 0 ? &bitmap8[ch * 8u] : nullptr;
}

const uint8_t* glyph8x16(uint8_t ch) {
    fonts_load();
    return have16 ? &bitmap16[ch * 16u] : nullptr;
}

// A null or empty argument selects the default directory. A change only clears loaded; the old
// fonts stay in memory until the next request reloads them.
void set_font_directories(const char* stroked, const char* console) {
    std::string s = stroked && *stroked ? stroked : default_dir(OVI27_STROKE_FONT_DIR);
    std::string c = console && *console ? console : default_dir(OVI27_CONSOLE_FONT_DIR);
    if (s != stroke_dir || c != console_dir) loaded = false;
    stroke_dir = s;
    console_dir = c;
}

// Restores both default directories; core::reset calls it.
void fonts_reset_directories() { set_font_directories(nullptr, nullptr); }

}  // namespace core
