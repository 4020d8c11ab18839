// Key translation of the windowed backend, checked by table without opening a window: SDL key
// presses, text input (UTF-8 to code page 437) and terminal escape sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/sdl/keymap.h"
#include "tests/support/names.h"

namespace {

struct KeyCase {
    const char* name;
    SDL_Keycode sym;
    uint16_t mod;
    std::vector<uint8_t> bytes;  // empty: left to text input / nothing
};

// Only the first n bytes that translate_key reports are kept, so a count of 0 gives the empty
// vector the text-input rows expect. The two-byte buffer is enough for the longest row, a 0
// followed by a scan code.
std::vector<uint8_t> translate(SDL_Keycode sym, uint16_t mod)
{
    // The buffer is prefilled so that a count covering a byte translate_key never wrote shows up
    // as 0xEE in the comparison, not as leftover stack contents.
    uint8_t out[2] = {0xEE, 0xEE};
    const int n = sdlkeys::translate_key(sym, mod, out);
    return std::vector<uint8_t>(out, out + n);
}

class KeyTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyTable, GivesThePcKeyboardBytes)
{
    const KeyCase& c = GetParam();
    EXPECT_EQ(translate(c.sym, c.mod), c.bytes) << c.name;
}

constexpr uint16_t kNone = KMOD_NONE;
// Rows with kNum check that Num Lock leaves keys outside the keypad alone: Down with kNum still
// gives 0, 80.
constexpr uint16_t kNum = KMOD_NUM;  // Num Lock on, as most desktops start

// Extended keys give 0 then a scan code (Up is 0, 72); Enter, Esc, Backspace, Tab and Ctrl+letter
// give one byte. Plain letters, digits, space and AltGr combinations give nothing, since text
// input delivers them. The keypad follows Num Lock: keypad 8 without it is Up's 0, 72. Alt+Enter
// gives nothing because the window keeps it.
const KeyCase kKeys[] = {
    {"Up", SDLK_UP, kNone, {0, 72}},
    {"Down", SDLK_DOWN, kNum, {0, 80}},
    {"Left", SDLK_LEFT, kNone, {0, 75}},
    {"Right", SDLK_RIGHT, KMOD_LSHIFT, {0, 77}},
    {"Home", SDLK_HOME, kNone, {0, 71}},
    {"End", SDLK_END, kNone, {0, 79}},
    {"PgUp", SDLK_PAGEUP, kNone, {0, 73}},
    {"PgDn", SDLK_PAGEDOWN, kNone, {0, 81}},
    {"Ins", SDLK_INSERT, kNone, {0, 82}},
    {"Del", SDLK_DELETE, kNone, {0, 83}},
    {"F1", SDLK_F1, kNone, {0, 59}},
    {"F5", SDLK_F5, kNone, {0, 63}},
    {"F10", SDLK_F10, kNone, {0, 68}},
    {"F11", SDLK_F11, kNone, {0, 133}},
    {"F12", SDLK_F12, kNone, {0, 134}},
    {"Shift+F1", SDLK_F1, KMOD_RSHIFT, {0, 84}},
    {"Ctrl+F10", SDLK_F10, KMOD_LCTRL, {0, 103}},
    {"Alt+F4", SDLK_F4, KMOD_LALT, {0, 107}},
    {"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, {0, 115}},
    {"Ctrl+PgUp", SDLK_PAGEUP, KMOD_RCTRL, {0, 132}},
    {"Enter", SDLK_RETURN, kNone, {13}},
    {"keypad Enter", SDLK_KP_ENTER, kNum, {13}},
    {"Esc", SDLK_ESCAPE, kNone, {27}},
    {"Backspace", SDLK_BACKSPACE, kNone, {8}},
    {"Tab", SDLK_TAB, kNone, {9}},
    {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, {0, 15}},
    {"Alt+N", SDLK_n, KMOD_LALT, {0, 49}},
    {"Alt+Q", SDLK_q, KMOD_LALT, {0, 16}},
    {"Alt+A", SDLK_a, KMOD_LALT | kNum, {0, 30}},
    {"Alt+M", SDLK_m, KMOD_LALT, {0, 50}},
    {"Alt+Z", SDLK_z, KMOD_LALT, {0, 44}},
    {"Alt+1", SDLK_1, KMOD_LALT, {0, 120}},
    {"Alt+0", SDLK_0, KMOD_LALT, {0, 129}},
    {"Ctrl+A", SDLK_a, KMOD_LCTRL, {1}},
    {"Ctrl+C", SDLK_c, KMOD_RCTRL, {3}},
    {"Ctrl+Shift+Z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, {26}},
    {"letter: text input", SDLK_a, kNone, {}},
    {"shifted letter: text input", SDLK_a, KMOD_LSHIFT, {}},
    {"digit: text input", SDLK_5, kNone, {}},
    {"space: text input", SDLK_SPACE, kNone, {}},
    {"AltGr+e: text input", SDLK_e, KMOD_RALT, {}},
    {"keypad 8 with Num Lock: text input", SDLK_KP_8, kNum, {}},
    {"keypad 8 without Num Lock: Up", SDLK_KP_8, kNone, {0, 72}},
    {"keypad 3 without Num Lock: PgDn", SDLK_KP_3, kNone, {0, 81}},
    {"keypad . without Num Lock: Del", SDLK_KP_PERIOD, kNone, {0, 83}},
    {"bare Shift", SDLK_LSHIFT, KMOD_LSHIFT, {}},
    {"Alt+Enter (window's)", SDLK_RETURN, KMOD_LALT, {}},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyTable, ::testing::ValuesIn(kKeys),
                         [](const auto& info) { return CaseName(info.param.name); });

// Alt on either side with either Enter key toggles fullscreen. Enter alone, Ctrl+Enter and Alt
// with another key do not.
TEST(Fullscreen, OnlyAltEnterTogglesIt)
{
    EXPECT_TRUE(sdlkeys::is_fullscreen_toggle(SDLK_RETURN, KMOD_LALT));
    EXPECT_TRUE(sdlkeys::is_fullscreen_toggle(SDLK_KP_ENTER, KMOD_RALT));
    EXPECT_FALSE(sdlkeys::is_fullscreen_toggle(SDLK_RETURN, KMOD_NONE));
    EXPECT_FALSE(sdlkeys::is_fullscreen_toggle(SDLK_RETURN, KMOD_LCTRL));
    EXPECT_FALSE(sdlkeys::is_fullscreen_toggle(SDLK_n, KMOD_LALT));
}

// One row: the bytes the terminal sent, whether more input can still follow (at_end false), the
// key bytes expected and how many input bytes terminal_to_keys should consume.
struct TermCase {
    const char* name;
    std::string in;
    bool at_end;
    std::string keys;
    size_t used;
};

class Terminal : public ::testing::TestWithParam<TermCase> {};

TEST_P(Terminal, SequencesBecomeKeys)
{
    const TermCase& c = GetParam();
    std::string keys;
    // Bytes left unconsumed, such as half an escape sequence, are left in place to be passed again
    // once more input arrives.
    EXPECT_EQ(sdlkeys::terminal_to_keys(c.in, c.at_end, keys), c.used) << c.name;
    EXPECT_EQ(keys, c.keys) << c.name;
}

using namespace std::string_literals;
// The s suffix keeps the NUL bytes in the expected keys, which a plain literal would cut short.
// Worked case: "x\x1b[1" gives "x" and uses 1, leaving the 3-byte half sequence for later. At the
// end of input, a lone Esc becomes Esc (uses 1), and half a UTF-8 character is consumed (uses 2)
// but gives no key.
const TermCase kTerms[] = {
    {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", false, "\0\x48\0\x50\0\x4d\0\x4b"s, 12},
    {"application-mode arrows", "\x1bOA", false, "\0\x48"s, 3},
    {"Home End (xterm)", "\x1b[H\x1b[F", false, "\0\x47\0\x4f"s, 6},
    {"Home End PgUp PgDn Ins Del", "\x1b[1~\x1b[4~\x1b[5~\x1b[6~\x1b[2~\x1b[3~", false,
     "\0\x47\0\x4f\0\x49\0\x51\0\x52\0\x53"s, 24},
    {"F1 (SS3) F5 F10 F12", "\x1bOP\x1b[15~\x1b[21~\x1b[24~", false, "\0\x3b\0\x3f\0\x44\0\x86"s,
     18},
    {"Linux console F1", "\x1b[[A", false, "\0\x3b"s, 4},
    {"Ctrl+Up ignores the modifier", "\x1b[1;5A", false, "\0\x48"s, 6},
    {"Alt+n", "\x1bn", false, "\0\x31"s, 2},
    {"Enter as LF or CR, Backspace as DEL", "1\n2\r\x7f", false, "1\r2\r\b", 5},
    {"Ctrl+A passes", "\x01", false, "\x01", 1},
    {"e acute", "\xC3\xA9", false, "\x82", 2},
    {"lone Esc waits for more", "\x1b", false, "", 0},
    {"lone Esc at the end is Esc", "\x1b", true, "\x1b", 1},
    {"double Esc", "\x1b\x1b", true, "\x1b\x1b", 2},
    {"half a sequence waits", "x\x1b[1", false, "x", 1},
    {"half a UTF-8 character waits", "x\xC3", false, "x", 1},
    {"half a UTF-8 character at the end is dropped", "x\xC3", true, "x", 2},
    {"unknown sequence dropped", "\x1b[99~q", false, "q", 6},
};

INSTANTIATE_TEST_SUITE_P(Ansi, Terminal, ::testing::ValuesIn(kTerms),
                         [](const auto& info) { return CaseName(info.param.name); });

}  // namespace
