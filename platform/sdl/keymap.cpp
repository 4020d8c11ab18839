// Key translation of the windowed backend: SDL key presses, text input and terminal bytes to the
// bytes a PC keyboard gave a DOS program (0 + BIOS scan code for the extended keys).
#include "platform/sdl/keymap.h"

#include <array>

#include "platform/core/cp437.h"

namespace sdlkeys {
namespace {

// BIOS scan codes of the letter keys a to z.
constexpr std::array<uint8_t, 26> kLetterScan = {30, 48, 46, 32, 18, 33, 34, 35, 23,
                                                 36, 37, 38, 50, 49, 24, 25, 16, 19,
                                                 31, 20, 22, 47, 17, 45, 21, 44};

// Scan codes of the editing keys: plain, with Ctrl, with Alt (0: nothing).
struct EditKey {
    // edit() in translate_key picks alt over ctrl over plain, so Ctrl+Alt+Up gives the alt code (0
    // 152) and Shift never changes an editing key.
    uint8_t plain, ctrl, alt;
};
// Terminal input through ansi_scan only ever yields the plain code of these keys; the ctrl and alt
// codes come from SDL key presses alone.
constexpr EditKey kHome{71, 119, 151}, kUp{72, 141, 152}, kPgUp{73, 132, 153}, kLeft{75, 115, 155},
    kRight{77, 116, 157}, kEnd{79, 117, 159}, kDown{80, 145, 160}, kPgDn{81, 118, 161},
    kIns{82, 146, 162}, kDel{83, 147, 163};

// A scan of 0 writes nothing and returns 0, which translate_key passes on as "nothing for the
// program".
int extended(uint8_t out[2], uint8_t scan) {
    if (scan == 0) return 0;
    out[0] = 0;
    out[1] = scan;
    return 2;
}

// out[1] is left as it was, so callers may read only as many bytes as the returned count.
int one(uint8_t out[2], uint8_t byte) {
    out[0] = byte;
    return 1;
}

// Does not test for 0: terminal_to_keys calls it only with a non-zero scan or a kLetterScan entry.
void push_extended(std::string& keys, uint8_t scan) {
    keys += '\0';
    keys += static_cast<char>(scan);
}

// Final byte (and first number) of an ANSI key sequence to a scan code; 0 when unknown.
uint8_t ansi_scan(char final, int number, bool ss3) {
    // Only the first parameter reaches here, so xterm's Ctrl+Up "ESC [ 1 ; 5 A" arrives as number
    // 1, final 'A' and gives the plain Up, 72: modifiers in a sequence are dropped.
    switch (final) {
    case 'A': return kUp.plain;
    case 'B': return kDown.plain;
    case 'C': return kRight.plain;
    case 'D': return kLeft.plain;
    case 'H': return kHome.plain;
    case 'F': return kEnd.plain;
    // With CSI and a first number other than 1, P to S give 0 and the sequence is consumed with no
    // key.
    case 'P': return ss3 || number == 1 ? 59 : 0;  // F1 .. F4 (xterm, with or without CSI 1;m)
    case 'Q': return ss3 || number == 1 ? 60 : 0;
    case 'R': return ss3 || number == 1 ? 61 : 0;
    case 'S': return ss3 || number == 1 ? 62 : 0;
    // Numbers 11 to 15 give 59 + number - 11 (13 gives 61) and 17 to 21 give 64 + number - 17 (19
    // gives 66); 16 and 22 fall to 0.
    case '~':
        switch (number) {
        case 1:
        case 7: return kHome.plain;
        case 2: return kIns.plain;
        case 3: return kDel.plain;
        case 4:
        case 8: return kEnd.plain;
        case 5: return kPgUp.plain;
        case 6: return kPgDn.plain;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return static_cast<uint8_t>(59 + number - 11);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return static_cast<uint8_t>(64 + number - 17);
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
    // Only the left Alt is tested here, while is_fullscreen_toggle accepts either Alt.
    const bool alt = (mod & KMOD_LALT) != 0;
    const bool shift = (mod & KMOD_SHIFT) != 0;
    const bool numlock = (mod & KMOD_NUM) != 0;

    auto edit = [&](const EditKey& k) {
        return extended(out, alt ? k.alt : ctrl ? k.ctrl : k.plain);
    };

    // Relies on SDLK_F1 .. SDLK_F10 being consecutive; Shift+F3 gives n = 2 and 84 + 2 = 86, and
    // Alt wins over Ctrl over Shift.
    if (sym >= SDLK_F1 && sym <= SDLK_F10) {
        const int n = sym - SDLK_F1;  // F1-F10: 59-68, Shift 84-93, Ctrl 94-103, Alt 104-113
        return extended(out, static_cast<uint8_t>((alt ? 104 : ctrl ? 94 : shift ? 84 : 59) + n));
    }
    if (sym == SDLK_F11 || sym == SDLK_F12) {
        // n is 0 for F11 and 1 for F12, so Ctrl+F12 gives 137 + 1 = 138.
        const int n =
            sym == SDLK_F12;  // F11/F12: 133/134, Shift 135/136, Ctrl 137/138, Alt 139/140
        return extended(out, static_cast<uint8_t>((alt     ? 139
                                                   : ctrl  ? 137
                                                   : shift ? 135
                                                           : 133) +
                                                  n));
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
    // Alt with Enter or Esc gives nothing; Ctrl+Enter gives 10 instead of 13.
    case SDLK_KP_ENTER: return alt ? 0 : one(out, ctrl ? 10 : 13);
    case SDLK_ESCAPE: return alt ? 0 : one(out, 27);
    case SDLK_BACKSPACE: return alt ? extended(out, 14) : one(out, ctrl ? 127 : 8);
    // Shift+Tab is the extended code 15; Ctrl+Tab and Alt+Tab give nothing.
    case SDLK_TAB: return alt || ctrl ? 0 : shift ? extended(out, 15) : one(out, 9);
    default: break;
    }
    // The keypad without Num Lock is a second set of editing keys; with it, it types digits
    // through text input.
    if (!numlock) {
        // With Num Lock on these keypad keys reach the final return 0 and their digits come
        // through text input.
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
    // Plain and shifted letters return 0 for text input; Ctrl+C gives n + 1 = 3; Alt+N looks up
    // kLetterScan[13] = 49, and Alt is tested first, so Ctrl+Alt+letter counts as Alt.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        const int n = sym - SDLK_a;
        if (alt) return extended(out, kLetterScan[n]);
        if (ctrl) return one(out, static_cast<uint8_t>(n + 1));
        return 0;
    }
    // Relies on SDLK_1 .. SDLK_9 being consecutive: Alt+5 gives 120 + 4 = 124; any other key with
    // Alt gives nothing.
    if (alt) {
        // Alt+1 .. Alt+9, Alt+0, Alt+-, Alt+=: 120 .. 131.
        if (sym >= SDLK_1 && sym <= SDLK_9)
            return extended(out, static_cast<uint8_t>(120 + sym - SDLK_1));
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
    // KMOD_ALT takes either Alt key, unlike translate_key's left-only test.
    return (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (mod & KMOD_ALT) != 0;
}

bool is_print_screen(SDL_Keycode sym) { return sym == SDLK_PRINTSCREEN || sym == SDLK_SYSREQ; }

// i moves past input only once it is turned into keys or dropped; each break leaves i at the start
// of an unfinished piece, which the caller keeps for the next call.
size_t terminal_to_keys(std::string_view in, bool at_end, std::string& keys) {
    size_t i = 0;
    while (i < in.size()) {
        const uint8_t b = static_cast<uint8_t>(in[i]);
        if (b == 0x1B) {
            // An Esc as the last byte may begin a sequence, so it is held back unless at_end makes
            // it the Esc key.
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
                // The Linux console's ESC [ [ A .. E give 59 .. 63.
                if (c == '[' && j < in.size() && in[j] == '[') {
                    linux_f = true;
                    ++j;
                }
                int number = 0;
                bool first = true;
                // Digits count only before the first ';', and once number reaches 1000 further
                // digits are ignored; "1;5" gives number 1.
                while (j < in.size() && ((in[j] >= '0' && in[j] <= '9') || in[j] == ';')) {
                    if (in[j] == ';')
                        first = false;
                    else if (first && number < 1000)
                        number = number * 10 + (in[j] - '0');
                    ++j;
                }
                // At at_end only the Esc goes out; the '[' or 'O' and the parameters are then read
                // as ordinary characters on the next passes.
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
                // An unknown final byte gives scan 0: the whole sequence up to and including it is
                // dropped.
                if (scan) push_extended(keys, scan);
                i = j + 1;
                continue;
            }
            // c | 0x20 lowercases, so ESC n and ESC N both give Alt+N (0 49); after any other byte
            // the Esc goes out alone and that byte is read on its own.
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
        // Both LF and CR become 13, so a CR LF pair from a pipe gives two Enters.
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
            // Incomplete UTF-8 waits for more bytes, or at at_end drops the rest of the input; any
            // other result skips the len bytes decode_utf8 reports, and a character without a code
            // page 437 byte (from_unicode 0) gives no key.
            uint32_t cp = 0;
            size_t len = 1;
            const cp437::Utf8 r = cp437::decode_utf8(in, i, cp, len);
            if (r == cp437::Utf8::Incomplete) {
                if (!at_end) break;
                i = in.size();
                break;
            }
            if (r == cp437::Utf8::Ok) {
                if (const uint8_t k = cp437::from_unicode(cp)) keys += static_cast<char>(k);
            }
            i += len;
        }
    }
    // Equals in.size() when everything was used.
    return i;
}

}  // namespace sdlkeys
