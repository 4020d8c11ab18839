// Key translation of the windowed backend: SDL key presses, text input and terminal bytes to the
// bytes a PC keyboard gave a DOS program (0 + BIOS scan code for the extended keys).
#include "platform/sdl/keymap.h"

#include <array>

namespace sdlkeys {
namespace {

// Unicode code points of code page 437's upper half, 0x80 to 0xFF.
constexpr std::array<uint16_t, 128> kUpperHalf = {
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

// BIOS scan codes of the letter keys a to z.
constexpr std::array<uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                                 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

// Scan codes of the editing keys: plain, with Ctrl, with Alt (0: nothing).
struct EditKey {
    uint8_t plain, ctrl, alt;
};
constexpr EditKey kHome{71, 119, 151}, kUp{72, 141, 152}, kPgUp{73, 132, 153}, kLeft{75, 115, 155},
    kRight{77, 116, 157}, kEnd{79, 117, 159}, kDown{80, 145, 160}, kPgDn{81, 118, 161},
    kIns{82, 146, 162}, kDel{83, 147, 163};

int extended(uint8_t out[2], uint8_t scan) {
    if (scan == 0) return 0;
    out[0] = 0;
    out[1] = scan;
    return 2;
}

int one(uint8_t out[2], uint8_t byte) {
    out[0] = byte;
    return 1;
}

enum class Utf8 { Ok, Incomplete, Invalid };

// Decodes the sequence at in[i]; len is how many bytes it takes (or to skip when invalid).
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
        len = 1;
        return Utf8::Invalid;
    }
    for (size_t k = 1; k < len; ++k) {
        if (i + k >= in.size()) return Utf8::Incomplete;
        const uint8_t c = static_cast<uint8_t>(in[i + k]);
        if ((c & 0xC0) != 0x80) {
            len = k;
            return Utf8::Invalid;
        }
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return Utf8::Invalid;
    return Utf8::Ok;
}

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

void push_extended(std::string& keys, uint8_t scan) {
    keys += '\0';
    keys += static_cast<char>(scan);
}

// Final byte (and first number) of an ANSI key sequence to a scan code; 0 when unknown.
uint8_t ansi_scan(char final, int number, bool ss3) {
    switch (final) {
        case 'A': return kUp.plain;
        case 'B': return kDown.plain;
        case 'C': return kRight.plain;
        case 'D': return kLeft.plain;
        case 'H': return kHome.plain;
        case 'F': return kEnd.plain;
        case 'P': return ss3 || number == 1 ? 59 : 0;  // F1 .. F4 (xterm, with or without CSI 1;m)
        case 'Q': return ss3 || number == 1 ? 60 : 0;
        case 'R': return ss3 || number == 1 ? 61 : 0;
        case 'S': return ss3 || number == 1 ? 62 : 0;
        case '~':
            switch (number) {
                case 1: case 7: return kHome.plain;
                case 2: return kIns.plain;
                case 3: return kDel.plain;
                case 4: case 8: return kEnd.plain;
                case 5: return kPgUp.plain;
                case 6: return kPgDn.plain;
                case 11: case 12: case 13: case 14: case 15: return static_cast<uint8_t>(59 + number - 11);
                case 17: case 18: case 19: case 20: case 21: return static_cast<uint8_t>(64 + number - 17);
                case 23: return 133;
                case 24: return 134;
                default: return 0;
            }
        default: return 0;
    }
}

}  // namespace

int translate_key(SDL_Keycode sym, uint16_t mod, uint8_t out[2]) {
    const bool ctrl = (mod & KMOD_CTRL) != 0;
    const bool alt = (mod & KMOD_LALT) != 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool numlock = (mod & KMOD_NUM) != 0;

    auto edit = [&](const EditKey& k) { return extended(out, alt ? k.alt : ctrl ? k.ctrl : k.plain); };

    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        const int n = sym - SDLK_F1;  // F1-F10: 59-68, Shift 84-93, Ctrl 94-103, Alt 104-113
        return extended(out, static_cast<uint8_t>((alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + n));
    }
    if (sym == SDLK_F11 || sym == SDLK_F12) {
        const int n = sym == SDLK_F12;  // F11/F12: 133/134, Shift 135/136, Ctrl 137/138, Alt 139/140
        return extended(out, static_cast<uint8_t>((alt ? 139 : ctrl ? 137 : shift ? 135 : 133) + n));
    }
    switch (sym) {
        case SDLK_UP: return edit(kUp);
        case SDLK_DOWN: return edit(kDown);
        case SDLK_LEFT: return edit(kLeft);
        case SDLK_RIGHT: return edit(kRight);
        case SDLK_HOME: return edit(kHome);
        case SDLK_END: return edit(kEnd);
        case SDLK_PAGEUP: return edit(kPgUp);
        case SDLK_PAGEDOWN: return edit(kPgDn);
        case SDLK_INSERT: return edit(kIns);
        case SDLK_DELETE: return edit(kDel);
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return alt ? 0 : one(out, ctrl ? 10 : 13);
        case SDLK_ESCAPE: return alt ? 0 : one(out, 27);
        case SDLK_BACKSPACE: return alt ? extended(out, 14) : one(out, ctrl ? 127 : 8);
        case SDLK_TAB: return alt || ctrl ? 0 : shift ? extended(out, 15) : one(out, 9);
        default: break;
    }
    // The keypad without Num Lock is a second set of editing keys; with it, it types digits
    // through text input.
    if (!numlock) {
        switch (sym) {
            case SDLK_KP_7: return edit(kHome);
            case SDLK_KP_8: return edit(kUp);
            case SDLK_KP_9: return edit(kPgUp);
            case SDLK_KP_4: return edit(kLeft);
            case SDLK_KP_6: return edit(kRight);
            case SDLK_KP_1: return edit(kEnd);
            case SDLK_KP_2: return edit(kDown);
            case SDLK_KP_3: return edit(kPgDn);
            case SDLK_KP_0: return edit(kIns);
            case SDLK_KP_PERIOD: return edit(kDel);
            default: break;
        }
    }
    if (sym >= SDLK_a && sym <= SDLK_z) {
        const int n = sym - SDLK_a;
        if (alt) return extended(out, kLetterScan[n]);
        if (ctrl) return one(out, static_cast<uint8_t>(n + 1));
        return 0;
    }
    if (alt) {
        // Alt+1 .. Alt+9, Alt+0, Alt+-, Alt+=: 120 .. 131.
        if (sym >= SDLK_1 && sym <= SDLK_9) return extended(out, static_cast<uint8_t>(120 + sym - SDLK_1));
        if (sym == SDLK_0) return extended(out, 129);
        if (sym == SDLK_MINUS) return extended(out, 130);
        if (sym == SDLK_EQUALS) return extended(out, 131);
        return 0;
    }
    if (ctrl) {
        if (sym == SDLK_LEFTBRACKET) return one(out, 27);
        if (sym == SDLK_BACKSLASH) return one(out, 28);
        if (sym == SDLK_RIGHTBRACKET) return one(out, 29);
    }
    return 0;
}

bool is_fullscreen_toggle(SDL_Keycode sym, uint16_t mod) {
    return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

uint8_t unicode_to_cp437(uint32_t cp) {
    if (cp >= 0x20 && cp < 0x7F) return static_cast<uint8_t>(cp);
    if (cp < 0xA0) return 0;
    for (size_t i = 0; i < kUpperHalf.size(); ++i) {
        if (kUpperHalf[i] == cp) return static_cast<uint8_t>(0x80 + i);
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

std::string utf8_to_cp437(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size();) {
        uint32_t cp = 0;
        size_t len = 1;
        const Utf8 r = decode_utf8(utf8, i, cp, len);
        if (r == Utf8::Incomplete) break;
        if (r == Utf8::Ok) {
            if (const uint8_t c = unicode_to_cp437(cp)) out += static_cast<char>(c);
        }
        i += len;
    }
    return out;
}

std::string cp437_to_utf8(std::string_view cp437) {
    std::string out;
    for (char ch : cp437) {
        const uint8_t b = static_cast<uint8_t>(ch);
        if (b >= 0x80) {
            append_utf8(out, kUpperHalf[b - 0x80]);
        } else if (b >= 0x18 && b <= 0x1B) {
            static constexpr uint16_t arrows[] = {0x2191, 0x2193, 0x2192, 0x2190};
            append_utf8(out, arrows[b - 0x18]);
        } else {
            out += ch;
        }
    }
    return out;
}

size_t terminal_to_keys(std::string_view in, bool at_end, std::string& keys) {
    size_t i = 0;
    while (i < in.size()) {
        const uint8_t b = static_cast<uint8_t>(in[i]);
        if (b == 0x1B) {
            if (i + 1 >= in.size()) {
                if (!at_end) break;
                keys += '\x1b';
                ++i;
                continue;
            }
            const char c = in[i + 1];
            if (c == '[' || c == 'O') {
                // CSI or SS3: parameters then a final byte in 0x40-0x7E. The Linux console's
                // F1-F5 are CSI [ A..E.
                size_t j = i + 2;
                bool linux_f = false;
                if (c == '[' && j < in.size() && in[j] == '[') {
                    linux_f = true;
                    ++j;
                }
                int number = 0;
                bool first = true;
                while (j < in.size() && ((in[j] >= '0' && in[j] <= '9') || in[j] == ';')) {
                    if (in[j] == ';') first = false;
                    else if (first && number < 1000) number = number * 10 + (in[j] - '0');
                    ++j;
                }
                if (j >= in.size()) {
                    if (!at_end) break;
                    keys += '\x1b';  // Esc typed alone before a bracket: keep both as typed
                    ++i;
                    continue;
                }
                const char final = in[j];
                uint8_t scan = 0;
                if (linux_f) {
                    if (final >= 'A' && final <= 'E') scan = static_cast<uint8_t>(59 + final - 'A');
                } else if (c == 'O' && final == 'M') {
                    keys += '\r';  // keypad Enter in application mode
                } else {
                    scan = ansi_scan(final, number, c == 'O');
                }
                if (scan) push_extended(keys, scan);
                i = j + 1;
                continue;
            }
            if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
                // Meta sends Esc before the letter: Alt+letter.
                push_extended(keys, kLetterScan[(c | 0x20) - 'a']);
                i += 2;
                continue;
            }
            keys += '\x1b';
            ++i;
            continue;
        }
        if (b == 0x7F) {
            keys += '\b';
            ++i;
        } else if (b == '\n' || b == '\r') {
            keys += '\r';
            ++i;
        } else if (b < 0x80) {
            keys += static_cast<char>(b);
            ++i;
        } else {
            uint32_t cp = 0;
            size_t len = 1;
            const Utf8 r = decode_utf8(in, i, cp, len);
            if (r == Utf8::Incomplete) {
                if (!at_end) break;
                i = in.size();
                break;
            }
            if (r == Utf8::Ok) {
                if (const uint8_t k = unicode_to_cp437(cp)) keys += static_cast<char>(k);
            }
            i += len;
        }
    }
    return i;
}

}  // namespace sdlkeys
