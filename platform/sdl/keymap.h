// Key translation of the windowed backend, kept free of any window so that it can be tested by
// table: SDL key presses and text input to the PC keyboard's bytes, and terminal input likewise.
#pragma once

#include <SDL_keycode.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace sdlkeys {

// The bytes a key press gives the program, written to out: one byte (Enter 13, Esc 27, Ctrl+A 1
// ...) or two for an extended key (0 then the BIOS scan code: Up 0 72, Alt+N 0 49 ...). Returns
// how many; 0 when the key is left to text input (printable characters) or means nothing.
// Only the left Alt counts as Alt: the right one is AltGr on most layouts and types characters.
int translate_key(SDL_Keycode sym, uint16_t mod, uint8_t out[2]);

// Alt+Enter: kept by the window (fullscreen), never passed to the program.
bool is_fullscreen_toggle(SDL_Keycode sym, uint16_t mod);

// Print Screen (SysRq with Alt): kept by the window, which saves the picture; as on the PC, the
// program never sees it.
bool is_print_screen(SDL_Keycode sym);

// Bytes read from a terminal to key bytes: ANSI escape sequences of the cursor, editing and
// function keys to 0 + scan code, Esc + letter to Alt+letter, DEL to Backspace, LF to Enter,
// UTF-8 to code page 437. Appends to keys and returns how many input bytes were used: an
// incomplete sequence at the end is left for the next read unless at_end (nothing more is coming
// now), when a lone Esc is the Esc key and an incomplete UTF-8 sequence is dropped.
size_t terminal_to_keys(std::string_view in, bool at_end, std::string& keys);

}  // namespace sdlkeys
