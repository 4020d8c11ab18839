// Code page 437 against Unicode and UTF-8.
#include "platform/core/cp437.h"

#include <cstdio>

#include "platform/console.h"

namespace cp437 {
namespace {

// The code point of every byte; 0x20 to 0x7E are ASCII, filled in by to_unicode.
const uint16_t kTable[256] = {
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 00
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 10
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,  // 20
    0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,  // 30
    0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,  // 40
    0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,  // 50
    0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0,  // 60
    0,      0,      0,      0,      0,      0,      0,      0,
    0,      0,      0,      0,      0,      0,      0,      0x2302,  // 70: 0x7F is the house
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The bytes that to_utf8 passes through as terminal controls (bell, backspace, tab, line feed,
// carriage return) instead of turning them into their pictures.
bool is_console_control(uint8_t ch) {
    return ch == 7 || ch == 8 || ch == 9 || ch == 10 || ch == 13;
}

}  // namespace

// Printable ASCII comes back as itself because the table holds zeros there; the control range,
// 0x7F and the upper half come from the table, and 0x00 gives 0.
uint16_t to_unicode(uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return ch;
    return kTable[ch];
}

// Only printable ASCII and the upper half can be typed: any other code point below 0xA0 gives 0,
// and the search covers only bytes 0x80 to 0xFF, so a control-range picture never comes back as a
// byte.
uint8_t from_unicode(uint32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
    if (cp < 0xA0) return 0;
    for (int b = 0x80; b <= 0xFF; ++b) {
        if (kTable[b] == cp) return static_cast<uint8_t>(b);
    }
    // Look-alikes that keyboards type for characters the code page has under another name.
    switch (cp) {
    case 0x03B2: return 0xE1;  // Greek beta: the sharp s glyph
    case 0x03BC: return 0xE6;  // Greek mu: micro sign
    case 0x2126: return 0xEA;  // ohm sign: Omega
    case 0x2208: return 0xEE;  // element of: epsilon
    default: return 0;
    }
}

// Every byte gives exactly one code point; byte 0x00 becomes a zero byte in the result, because
// to_unicode gives 0 and append_utf8 writes it as one byte.
std::string to_utf8(std::string_view text) {
    std::string out;
    for (char c : text) {
        const uint8_t ch = static_cast<uint8_t>(c);
        append_utf8(out, is_console_control(ch) ? ch : to_unicode(ch));
    }
    return out;
}

// A malformed sequence skips only the bytes decode_utf8 reports; a sequence cut off at the end
// stops the loop and drops the tail. Example: "\xC3(" gives len 1 for 0xC3, so "(" is decoded next
// and kept.
std::string from_utf8(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        size_t len = 1;
        const Utf8 r = decode_utf8(utf8, i, cp, len);
        if (r == Utf8::Incomplete) break;
        if (r == Utf8::Ok) {
            // A code point with no typable byte (from_unicode gives 0) is dropped.
            if (const uint8_t c = from_unicode(cp)) out += static_cast<char>(c);
        }
        i += len;
    }
    return out;
}

std::string glyphs_from_utf8(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        size_t len = 1;
        const Utf8 r = decode_utf8(utf8, i, cp, len);
        if (r == Utf8::Incomplete) len = utf8.size() - i;  // one mark for the cut-off sequence
        // Zero here means no upper-half or ASCII byte, or a malformed sequence; the control-range
        // pictures are searched next.
        uint8_t glyph = r == Utf8::Ok ? from_unicode(cp) : 0;
        // The pictures of the control range and 0x7F; a raw control character has none.
        for (int b = 1; glyph == 0 && r == Utf8::Ok && cp >= 0x80 && b < 0x80; ++b)
            if (b < 0x20 || b == 0x7F)
                if (kTable[b] == cp) glyph = static_cast<uint8_t>(b);
        // Each decoded or skipped sequence gives exactly one output byte, so the result has one
        // byte per character shown.
        out += glyph ? static_cast<char>(glyph) : '?';
        i += len;
    }
    return out;
}

// Precondition: i < in.size(), since in[i] is read unchecked. The lead byte sets the length and
// the smallest code point that length may carry. Example: C0 80 decodes to 0, below 0x80, so it is
// Invalid with len 2 and both bytes are skipped.
Utf8 decode_utf8(std::string_view in, size_t i, uint32_t& cp, size_t& len) {
    const uint8_t b = static_cast<uint8_t>(in[i]);
    if (b < 0x80) {
        cp = b;
        len = 1;
        return Utf8::Ok;
    }
    uint32_t min;
    if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        // A stray continuation byte or a lead byte of 0xF8 to 0xFF: skip just that byte.
        len = 1;
        return Utf8::Invalid;
    }
    for (size_t k = 1; k < len; ++k) {
        // Incomplete is reported only when the text ends before any byte that is not a
        // continuation byte.
        if (i + k >= in.size()) return Utf8::Incomplete;
        const uint8_t c = static_cast<uint8_t>(in[i + k]);
        if ((c & 0xC0) != 0x80) {
            // The offending byte is not consumed, so the next decode starts on it.
            len = k;
            return Utf8::Invalid;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    // Overlong forms, values above U+10FFFF and UTF-16 surrogates are refused; len keeps the full
    // sequence length.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Utf8::Invalid;
    return Utf8::Ok;
}

// Every code point from 0x800 takes three bytes, so a value above U+FFFF would be written wrongly.
// Example: 0x263A becomes E2 98 BA.
void append_utf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace cp437

// Nothing is written when out is null or size is not positive; a null text is written as an empty
// string.
void text_to_utf8(const char* cp437_text, char* out, int size) {
    if (!out || size <= 0) return;
    const std::string t = cp437::to_utf8(cp437_text ? cp437_text : "");
    std::snprintf(out, static_cast<size_t>(size), "%s", t.c_str());
}
