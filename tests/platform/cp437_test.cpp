// Code page 437 against UTF-8: text typed, text shown on a terminal, and names from outside (file
// names) drawn as glyphs.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/cp437.h"

namespace {

struct TextCase {
    const char* name;
    const char* utf8;
    std::string cp437;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.name; }

class TypedText : public ::testing::TestWithParam<TextCase> {};

// Runs the typed-text direction: each case's UTF-8 goes through from_utf8 and must equal its code
// page bytes, and a failure also prints the input.
TEST_P(TypedText, BecomesCodePage437)
{
    EXPECT_EQ(cp437::from_utf8(GetParam().utf8), GetParam().cp437) << GetParam().utf8;
}

// In this direction anything with no code page place is dropped and never replaced: a character
// outside the page, a four-byte character, a truncated or overlong sequence, a stray continuation
// byte and control bytes all leave nothing. A look-alike still maps, and GreekBetaAsSharpS expects
// the same byte as SharpS.
const TextCase kTyped[] = {
    {"AsciiLetter", "a", "a"},
    {"AsciiPrintables", "Z9 ~", "Z9 ~"},
    {"EAcute", "\xC3\xA9", "\x82"},
    {"FrenchAccents", "\xC3\xA8\xC3\xAA\xC3\xA0", "\x8A\x88\x85"},
    {"CedillaAndDiaeresis", "\xC3\xA7\xC3\xB9\xC3\xBC", "\x87\x97\x81"},
    {"DegreePlusMinusHalf", "\xC2\xB0\xC2\xB1\xC2\xBD", "\xF8\xF1\xAB"},
    {"SharpS", "\xC3\x9F", "\xE1"},
    {"BoxDrawing", "\xE2\x96\x91\xE2\x95\x90", "\xB0\xCD"},
    {"GreekBetaAsSharpS", "\xCE\xB2", "\xE1"},
    {"EuroHasNoPlace", "\xE2\x82\xAC", ""},
    {"EmojiDropped", "x\xF0\x9F\x98\x80y", "xy"},
    {"TruncatedSequence", "\xC3", ""},
    {"StrayContinuationByte", "\xA9z", "z"},
    {"OverlongSlash", "\xC0\xAF", ""},
    {"ControlsAreNoText", "\x7F\x01", ""},
};

// The lambda names each generated test after its case, so EAcute can repeat across the three
// tables because each suite adds its own prefix.
INSTANTIATE_TEST_SUITE_P(Utf8, TypedText, ::testing::ValuesIn(kTyped),
                         [](const auto& info) { return std::string(info.param.name); });

class ShownText : public ::testing::TestWithParam<TextCase> {};

// Runs the shown-text direction through to_utf8. The line controls in the first case pass through
// unchanged, while the other low bytes here, such as code one and the arrow bytes, come out as
// pictures.
TEST_P(ShownText, BecomesUtf8) { EXPECT_EQ(cp437::to_utf8(GetParam().cp437), GetParam().utf8); }

const TextCase kShown[] = {
    {"LineControlsStay", "A\r\n\t\a\b", std::string("A\r\n\t\a\b")},
    {"EAcute", "\xC3\xA9", "\x82"},
    {"ArrowsAsGlyphs", "\xE2\x86\x91\xE2\x86\x93", "\x18\x19"},
    {"SmileyForCodeOne", "\xE2\x98\xBA", "\x01"},
    {"HouseForDel", "\xE2\x8C\x82", "\x7F"},
    {"NonBreakingSpace", "\xC2\xA0", "\xFF"},
};

INSTANTIATE_TEST_SUITE_P(Cp437, ShownText, ::testing::ValuesIn(kShown),
                         [](const auto& info) { return std::string(info.param.name); });

class NameGlyphs : public ::testing::TestWithParam<TextCase> {};

// glyphs_from_utf8 differs from from_utf8 by putting one '?' for each character or broken sequence
// it cannot draw, raw controls included. So "x", a four-byte character, then "y" gives "x?y" here,
// where from_utf8 gives "xy".
TEST_P(NameGlyphs, OneGlyphOrQuestionMarkPerCharacter)
{
    EXPECT_EQ(cp437::glyphs_from_utf8(GetParam().utf8), GetParam().cp437);
}

const TextCase kNames[] = {
    {"Ascii", "car_1.ovi", "car_1.ovi"},
    {"EAcute", "\xC3\xA9.ovi", "\x82.ovi"},
    {"ControlRangePictures", "\xE2\x98\xBA\xE2\x99\xAB\xC2\xB6", "\x01\x0E\x14"},
    {"HouseForDel", "\xE2\x8C\x82", "\x7F"},
    {"LookAlike", "\xCE\xB2", "\xE1"},
    {"NotInThePage", "\xC5\x91\xE2\x82\xAC", "??"},
    {"FourByteCharacter", "x\xF0\x9F\x98\x80y", "x?y"},
    {"RawControlCharacters", "a\nb\x7F", "a?b?"},
    {"StrayByte", "\xFFz", "?z"},
    {"BrokenSequence", "\xC3z", "?z"},
    {"TruncatedAtTheEnd", "z\xE2\x98", "z?"},
    {"Overlong", "\xC0\xAF", "?"},
};

INSTANTIATE_TEST_SUITE_P(Names, NameGlyphs, ::testing::ValuesIn(kNames),
                         [](const auto& info) { return std::string(info.param.name); });

// For each of the 128 upper-half bytes, converting to UTF-8 and back must return that same byte,
// so the two directions agree. On failure the byte value is streamed.
TEST(Cp437, EveryUpperHalfCharacterComesBackFromItsUtf8)
{
    for (int b = 0x80; b <= 0xFF; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(cp437::from_utf8(cp437::to_utf8(one)), one) << b;
    }
}

}  // namespace
