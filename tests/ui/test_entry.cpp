// The numeric entry field: which characters it takes, the refusal tone, Backspace, Enter and Esc,
// and where it draws.
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"
#include "ui_fixture.h"

namespace {

// Where the field's first character goes; cells are 16 pixels wide from kX, inside the cyan bar
// SetUp paints from kX - 1 to kX + 120 and kY - 10 to kY + 14.
constexpr uint16_t kX = 280, kY = 230;

class ChiediValoreTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // What a setup screen does before asking: the cyan entry bar and the fill set to it.
        setfillstyle(SOLID_FILL, CYAN);
        bar(kX - 1, kY - 10, kX + 120, kY + 14);
    }
    // Empty title and hint, and 0 in the argument WholeScreenForm sets to 1, so the only texts
    // written are the typed characters.
    uint8_t Ask(int8_t virgola, int8_t negativo)
    {
        return ChiediValore("", "", virgola, negativo, 0, kX, kY);
    }
    // Colours present in character cell n of the field.
    static std::vector<unsigned> CellColours(int n)
    {
        std::vector<unsigned> seen;
        for (int y = kY - 8; y <= kY + 12; y++)
            for (int x = kX + 16 * n; x <= kX + 16 * (n + 1); x++) {
                unsigned c = headless::pixel(x, y);
                bool known = false;
                for (unsigned s : seen) known = known || s == c;
                if (!known) seen.push_back(c);
            }
        return seen;
    }
};

struct EntryCase {
    const char* name;
    std::string keys;
    int8_t virgola, negativo;
    uint8_t result;
    const char* dato;
    std::vector<unsigned> beeps;  // frequencies, in order
};

class ChiediValoreKeys : public ChiediValoreTest,
                         public ::testing::WithParamInterface<EntryCase> {};

TEST_P(ChiediValoreKeys, ResultTextAndTones)
{
    const EntryCase& c = GetParam();
    // The whole key script is queued before ChiediValore runs; keys_left() at 0 afterwards shows
    // every scripted key was read.
    headless::keys(c.keys);
    EXPECT_EQ(Ask(c.virgola, c.negativo), c.result);
    // dato is the global the field types into; it keeps the typed text even when Esc makes the
    // call return 0.
    EXPECT_STREQ(dato, c.dato);
    std::vector<unsigned> heard;
    for (const auto& t : headless::tones()) heard.push_back(t.frequency);
    EXPECT_EQ(heard, c.beeps);
    EXPECT_EQ(headless::keys_left(), 0u);
}

// Refusal tone: 4 x code + 10 Hz, the code taken as a signed byte.
constexpr unsigned Tone(char c) { return 4u * static_cast<unsigned char>(c) + 10u; }

// The cases pin down at most six characters, a seventh refused with a tone; a minus only as the
// first character and only with negativo; a point only after some character and only with virgola,
// any number of times; Enter returns 1 with text (a lone minus counts) and 0 on an empty field,
// and Esc returns 0 with or without text. \x01 and \x7f are refused at 4 + 10 = 14 and 508 + 10 =
// 518 Hz.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChiediValoreKeys,
    ::testing::Values(
        EntryCase{"Digits", "0123\r", 0, 0, 1, "0123", {}},
        EntryCase{"MinusFirstWithNegativo", "-50\r", 0, 1, 1, "-50", {}},
        EntryCase{"MinusAfterDigitBeeps", "5-\r", 0, 1, 1, "5", {Tone('-')}},
        EntryCase{"MinusWithoutNegativoBeeps", "-5\r", 1, 0, 1, "5", {Tone('-')}},
        EntryCase{"SecondMinusBeeps", "--1\r", 0, 1, 1, "-1", {Tone('-')}},
        EntryCase{"EnterAfterMinusOnly", "-\r", 0, 1, 1, "-", {}},
        EntryCase{"PointFirstBeepsEvenWithVirgola", ".5\r", 1, 0, 1, "5", {Tone('.')}},
        EntryCase{"PointAfterMinusIsAfterACharacter", "-.5\r", 1, 1, 1, "-.5", {}},
        EntryCase{"SeveralPoints", "1.2.3\r", 1, 0, 1, "1.2.3", {}},
        EntryCase{"PointWithoutVirgolaBeeps", "1.2\r", 0, 0, 1, "12", {Tone('.')}},
        EntryCase{"LettersBeep", "a1Z\r", 1, 1, 1, "1", {Tone('a'), Tone('Z')}},
        EntryCase{"SpaceBeeps", " 7\r", 0, 0, 1, "7", {Tone(' ')}},
        EntryCase{"EnterOnEmptyField", "\r", 1, 1, 0, "", {}},
        EntryCase{"EscOnEmptyField", "\x1b", 1, 1, 0, "", {}},
        EntryCase{"EscKeepsWhatWasTyped", "12\x1b", 0, 0, 0, "12", {}},
        EntryCase{"EmptiedByBackspaceThenEnter", "4\b\r", 0, 0, 0, "", {}},
        EntryCase{"BackspaceOnEmptyIsSilent", "\b\b9\r", 0, 0, 1, "9", {}},
        EntryCase{"MinusAgainAfterBackspace", "-\b-3\r", 0, 1, 1, "-3", {}},
        EntryCase{"SeventhCharacterBeeps", "1234567\r", 0, 0, 1, "123456", {Tone('7')}},
        EntryCase{"SeventhPointBeeps", "123456.\r", 1, 0, 1, "123456", {Tone('.')}},
        EntryCase{"BackspaceAfterTheSeventh", "1234567\b\r", 0, 0, 1, "12345", {Tone('7')}},
        EntryCase{"ControlCodes",
                  std::string("\x01\x7f"
                              "2\r"),
                  0,
                  0,
                  1,
                  "2",
                  {14u, 518u}},
        // Above 127 the code counts as negative and the 16-bit frequency wraps, as it did on
        // the speaker: 0x82 (é) is -126, 4 x -126 + 10 = -494.
        EntryCase{"HighCodeWraps",
                  "\x82"
                  "1\r",
                  0,
                  0,
                  1,
                  "1",
                  {65536u - 494u}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ChiediValoreTest, BeepLastsFiftyMillisecondsOnTheClock)
{
    headless::keys("1234567\r");
    ASSERT_EQ(Ask(0, 0), 1);
    ASSERT_EQ(headless::tones().size(), 1u);
    const auto& t = headless::tones()[0];
    // A stop time of UINT64_MAX marks a tone never stopped; the 50000 µs gap is read from the
    // headless clock.
    EXPECT_EQ(t.frequency, 4u * '7' + 10u);
    ASSERT_NE(t.stop_us, UINT64_MAX) << "tone left sounding";
    EXPECT_EQ(t.stop_us - t.start_us, 50000u);
}

TEST_F(ChiediValoreTest, ArrowAndFunctionKeysAreIgnoredSilently)
{
    // Scan codes 48-57 are digit bytes: an extended key is thrown away, never compared.
    const int scans[] = {KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_HOME, KEY_END, KEY_DEL,
                         KEY_F1, KEY_F10,  48,       52,        28,       1,       14};
    // Each scan code is queued behind a 0 byte; with now_us() still 0 afterwards, no 50 ms refusal
    // tone was played for any of them.
    for (int scan : scans) headless::extended(static_cast<uint8_t>(scan));
    headless::keys("8\r");
    EXPECT_EQ(Ask(1, 1), 1);
    EXPECT_STREQ(dato, "8");
    EXPECT_TRUE(headless::tones().empty());
    EXPECT_EQ(headless::now_us(), 0u);
}

TEST_F(ChiediValoreTest, SixCharactersThenFiveLeavesExactlyFive)
{
    headless::keys("123456\r");
    ASSERT_EQ(Ask(0, 0), 1);
    ASSERT_STREQ(dato, "123456");
    headless::keys("98765\r");
    ASSERT_EQ(Ask(0, 0), 1);
    EXPECT_STREQ(dato, "98765");
    // Every byte after the fifth is 0, so the second entry left nothing of the first's '6' behind
    // its terminator.
    for (size_t i = 5; i < sizeof dato; i++) EXPECT_EQ(dato[i], 0) << i;
}

TEST_F(ChiediValoreTest, EachCharacterDrawnAloneInItsCell)
{
    headless::keys("-1.5\r");
    ASSERT_EQ(Ask(1, 1), 1);
    const auto& log = headless::texts();
    ASSERT_EQ(log.size(), 4u);
    const char* typed = "-1.5";
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log[i].text, std::string(1, typed[i]));
        // Cells 16 pixels apart, each character drawn 2 pixels above kY.
        EXPECT_EQ(log[i].x, kX + 16 * i);
        EXPECT_EQ(log[i].y, kY - 2);
        EXPECT_EQ(log[i].color, WHITE);
        EXPECT_EQ(log[i].font, COMPLEX_FONT);
        EXPECT_EQ(log[i].size, 2);
        EXPECT_EQ(log[i].hjust, LEFT_TEXT);
        EXPECT_EQ(log[i].vjust, 1);
    }
}

TEST_F(ChiediValoreTest, BackspaceFillsTheSixthCell)
{
    std::vector<unsigned> drawn, cleared, fifth;
    // The seventh key is refused, so the Backspace removes the sixth character, in cell 5; the
    // checkpoints sit in the key script so each scan sees the screen at that point of the input.
    headless::keys("1234567");
    headless::checkpoint([&] { drawn = CellColours(5); });
    headless::key(8);
    headless::checkpoint([&] {
        cleared = CellColours(5);
        fifth = CellColours(4);
    });
    headless::key(13);
    ASSERT_EQ(Ask(0, 0), 1);
    EXPECT_STREQ(dato, "12345");
    EXPECT_GT(drawn.size(), 1u) << "the sixth character was not drawn";
    // Cell 5 holds only the fixture's cyan fill again.
    EXPECT_EQ(cleared, std::vector<unsigned>{CYAN});
    EXPECT_GT(fifth.size(), 1u) << "the fifth character was wiped too";
}

TEST_F(ChiediValoreTest, BackspaceUsesTheCallersFill)
{
    // A fill set after SetUp: the wiped cell turning LIGHTRED shows Backspace paints with whatever
    // fill is current.
    setfillstyle(SOLID_FILL, LIGHTRED);
    headless::keys("12\b\r");
    ASSERT_EQ(Ask(0, 0), 1);
    // The second character, index 1, occupies kX + 16 to kX + 32 and kY - 8 to kY + 12; these two
    // pixels are opposite corners of that cell.
    EXPECT_EQ(headless::pixel(kX + 16, kY - 8), LIGHTRED);
    EXPECT_EQ(headless::pixel(kX + 32, kY + 12), LIGHTRED);
    // Exactly the cell (x + 16, y - 8) to (x + 32, y + 12): nothing around it.
    for (auto [x, y] : {std::pair{kX + 16, kY - 9}, std::pair{kX + 16, kY + 13},
                        std::pair{kX + 15, kY + 2}, std::pair{kX + 33, kY + 2}})
        EXPECT_NE(headless::pixel(x, y), LIGHTRED) << x << "," << y;
}

TEST_F(ChiediValoreTest, WholeScreenForm)
{
    headless::keys("42\b7\r");
    // Mode 1 clears and frames the screen in yellow, centres title and hint at x 319 and draws the
    // field at (280, 239) in the default font, 8 pixels a character, whatever the 10, 10 passed.
    ASSERT_EQ(ChiediValore("TITLE", "[0 - 99]", 0, 0, 1, 10, 10), 1);
    EXPECT_STREQ(dato, "47");
    EXPECT_EQ(headless::pixel(0, 0), YELLOW);
    EXPECT_EQ(headless::pixel(639, 300), YELLOW);
    // The cyan bar reaches (279, 231) and (359, 247); (278, 231) just left of it is 0.
    EXPECT_EQ(headless::pixel(279, 231), CYAN);
    EXPECT_EQ(headless::pixel(359, 247), CYAN);
    EXPECT_EQ(headless::pixel(278, 231), 0u);
    EXPECT_EQ(headless::pixel(kX - 1, kY - 10), 0u) << "screen not cleared";

    const auto& log = headless::texts();
    // Title, hint and three characters: 4, 2, and the 7 typed after the Backspace, which itself
    // writes no text.
    ASSERT_EQ(log.size(), 5u);
    EXPECT_EQ(log[0].text, "TITLE");
    EXPECT_EQ(log[0].x, 319);
    EXPECT_EQ(log[0].y, 30);
    EXPECT_EQ(log[0].color, LIGHTGREEN);
    EXPECT_EQ(log[0].font, DEFAULT_FONT);
    EXPECT_EQ(log[0].hjust, CENTER_TEXT);
    EXPECT_EQ(log[1].text, "[0 - 99]");
    EXPECT_EQ(log[1].x, 319);
    EXPECT_EQ(log[1].y, 219);
    EXPECT_EQ(log[1].color, YELLOW);
    // Characters 8 pixels apart on line 239; the 7 goes where the 2 was.
    EXPECT_EQ(log[2].x, 280);
    EXPECT_EQ(log[3].x, 288);
    EXPECT_EQ(log[4].text, "7");
    EXPECT_EQ(log[4].x, 288);
    for (int i = 2; i < 5; i++) {
        EXPECT_EQ(log[i].y, 239);
        EXPECT_EQ(log[i].font, DEFAULT_FONT);
        EXPECT_EQ(log[i].hjust, LEFT_TEXT);
    }
}

}  // namespace
