// Code page 437, the character set of the program's texts, against Unicode and UTF-8: one table
// for the keyboard (text typed), the text screen's terminal echo and standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace cp437 {

// The Unicode code point a code page 437 byte shows as: its glyph for the control range too
// (0x01 is the smiling face), 0 for 0x00.
uint16_t to_unicode(uint8_t ch);

// One Unicode code point as a code page 437 byte that can be typed: printable ASCII and the upper
// half (and a few look-alikes keyboards give for them); 0 when there is none.
uint8_t from_unicode(uint32_t code_point);

// Code page 437 text to UTF-8 for a terminal: bell, backspace, tab, line feed and carriage return
// stay controls, as the DOS console treated them; every other byte is its character.
std::string to_utf8(std::string_view text);

// UTF-8 text to code page 437, dropping what cannot be typed and malformed sequences.
std::string from_utf8(std::string_view utf8);

// UTF-8 text from outside the program (a file name) as code page 437 bytes to draw: each
// character as its glyph, the pictures of the control range included (U+263A, the smiling face,
// is 0x01), '?' for a character the code page lacks, a control character or a malformed byte.
std::string glyphs_from_utf8(std::string_view utf8);

// Decoding one UTF-8 sequence at in[i]: the code point and how many bytes it takes (or how many to
// skip when it is invalid). Incomplete when the text ends inside it.
enum class Utf8 { Ok, Incomplete, Invalid };
Utf8 decode_utf8(std::string_view in, size_t i, uint32_t& code_point, size_t& length);

// One code point (up to U+FFFF) appended as UTF-8.
void append_utf8(std::string& out, uint32_t code_point);

}  // namespace cp437
