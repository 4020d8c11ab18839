// The vertical menu list: cursor movement with wrap-around, the keys that leave it, silence on
// other keys, and the bars that mark the current line.
#include <string>
#include <vector>

#include "platform/console.h"
#include "texts/texts.h"
#include "ui_fixture.h"

namespace {

// Five rows of 51 bytes, the shape GestioneItem is given; each row's text is distinct, so the draw
// log can be searched by it.
char items[5][51] = {"IDLE SETUP", "CRUISING SETUP", "W.O.T. SETUP", "OTHER CONFIGURATION",
                     "PASSWORD MODIFY"};
// Line i's text is drawn at y 130 + 55i and its bar spans y 120 + 55i to 146 + 55i.
constexpr uint16_t kPitch = 55;

class GestioneItemTest : public UiTest {
protected:
    uint8_t Run(uint8_t start)
    {
        return GestioneItem(5, start, items, "SOFTWARE SETUP MENU", kPitch);
    }

    // Colour index on line i, in the bar but right of any item text.
    static unsigned Bar(int i) { return headless::pixel(470, 121 + kPitch * i); }
};

// A key as the keyboard gives it: a plain byte, or 0 and a scan code.
struct Key {
    // True for a key the keyboard sends as a 0 byte followed by code as the scan code.
    bool extended;
    uint8_t code;
};
// Queues the keys in order; nothing reads them until Run calls GestioneItem.
void Type(const std::vector<Key>& ks)
{
    for (const Key& k : ks) {
        if (k.extended)
            headless::extended(k.code);
        else
            headless::key(k.code);
    }
}
constexpr Key kUp{true, KEY_UP}, kDown{true, KEY_DOWN}, kEnter{false, 13};

struct MoveCase {
    const char* name;
    uint8_t start;
    std::vector<Key> keys;
    uint8_t chosen;
};

class GestioneItemMoves : public GestioneItemTest,
                          public ::testing::WithParamInterface<MoveCase> {};

TEST_P(GestioneItemMoves, EnterReturnsTheCursor)
{
    Type(GetParam().keys);
    // Enter appended after the moves, so every case ends by choosing the line under the cursor.
    headless::key(13);
    EXPECT_EQ(Run(GetParam().start), GetParam().chosen);
    // The global cont holds the same cursor index that is returned.
    EXPECT_EQ(cont, GetParam().chosen);
    EXPECT_TRUE(headless::tones().empty());
}

// Up and Down wrap between the first and last of the five lines, five Ups from 2 come back to 2,
// and the plain bytes H and P move like Up and Down while h and p do nothing.
INSTANTIATE_TEST_SUITE_P(
    Keys, GestioneItemMoves,
    ::testing::Values(MoveCase{"EnterAtStart", 3, {}, 3},
                      MoveCase{"UpFromFirstWrapsToLast", 0, {kUp}, 4},
                      MoveCase{"DownFromLastWrapsToFirst", 4, {kDown}, 0},
                      MoveCase{"DownDown", 1, {kDown, kDown}, 3},
                      MoveCase{"AllTheWayRound", 2, {kUp, kUp, kUp, kUp, kUp}, 2},
                      MoveCase{"LetterHMovesUp", 2, {{false, 'H'}}, 1},
                      MoveCase{"LetterPMovesDown", 2, {{false, 'P'}}, 3},
                      MoveCase{"LetterPWrapsToo", 4, {{false, 'P'}}, 0},
                      MoveCase{"LowercaseDoesNothing", 2, {{false, 'h'}, {false, 'p'}}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

struct LeaveCase {
    const char* name;
    uint8_t start;
    std::vector<Key> keys;
    uint8_t result;
    uint8_t position;
};

class GestioneItemLeaves : public GestioneItemTest,
                           public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(GestioneItemLeaves, ReturnsTheKeyAndKeepsThePosition)
{
    Type(GetParam().keys);
    EXPECT_EQ(Run(GetParam().start), GetParam().result);
    // Leaving with Esc or Space returns the key, yet cont keeps the cursor: Down from 3 wraps to
    // 4, then Esc leaves 4.
    EXPECT_EQ(cont, GetParam().position);
    EXPECT_EQ(headless::keys_left(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, GestioneItemLeaves,
    ::testing::Values(LeaveCase{"EscAtStart", 0, {{false, 27}}, 27, 0},
                      LeaveCase{"EscAfterMoving", 3, {kDown, {false, 27}}, 27, 4},
                      LeaveCase{"SpaceAtStart", 4, {{false, 32}}, 32, 4},
                      LeaveCase{"SpaceAfterWrapping", 0, {kUp, kUp, {false, 32}}, 32, 3},
                      // The item index 2 and Enter: an index is never taken for a key.
                      LeaveCase{"EnterOnItemTwo", 1, {kDown, kEnter}, 2, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GestioneItemTest, OtherKeysAreSilentAndMoveNothing)
{
    Type({{false, 'x'},
          {false, '5'},
          {false, 8},
          {false, 9},
          {true, KEY_LEFT},
          {true, KEY_RIGHT},
          {true, KEY_F1},
          {true, KEY_F10},
          {true, KEY_PGDN},
          {false, 0x82},
          kEnter});
    // None of these keys moves the cursor off 1, beeps or advances the clock; 0x82 is a plain byte
    // above 127.
    EXPECT_EQ(Run(1), 1);
    EXPECT_TRUE(headless::tones().empty());
    EXPECT_EQ(headless::now_us(), 0u) << "nothing paused";
}

TEST_F(GestioneItemTest, CyanOnTheCurrentLineBlueBehindThePrevious)
{
    // The screen starts as colour 0, so a blue bar is told apart from an untouched line.
    std::vector<unsigned> start, moved;
    // Read before any key, then after one Down from 1: the line left behind turns blue, the new
    // line cyan, the rest stay 0.
    headless::checkpoint([&] {
        for (int i = 0; i < 5; i++) start.push_back(Bar(i));
    });
    headless::extended(KEY_DOWN);
    headless::checkpoint([&] {
        for (int i = 0; i < 5; i++) moved.push_back(Bar(i));
    });
    headless::key(27);
    EXPECT_EQ(Run(1), 27);
    EXPECT_EQ(start, (std::vector<unsigned>{0, CYAN, 0, 0, 0})) << "drawn at start";
    EXPECT_EQ(moved, (std::vector<unsigned>{0, BLUE, CYAN, 0, 0})) << "after one Down";
}

TEST_F(GestioneItemTest, WrapAroundPutsBlueOnTheFirstLine)
{
    std::vector<unsigned> moved;
    headless::extended(KEY_UP);
    headless::checkpoint([&] {
        for (int i = 0; i < 5; i++) moved.push_back(Bar(i));
    });
    headless::key(32);
    EXPECT_EQ(Run(0), 32);
    EXPECT_EQ(moved, (std::vector<unsigned>{BLUE, 0, 0, 0, CYAN}));
}

TEST_F(GestioneItemTest, BarGeometry)
{
    headless::key(27);
    Run(2);
    const int top = 120 + kPitch * 2, bottom = 146 + kPitch * 2;
    EXPECT_EQ(headless::pixel(32, top), CYAN);
    EXPECT_EQ(headless::pixel(480, bottom), CYAN);
    EXPECT_EQ(headless::pixel(31, top + 5), 0u);
    EXPECT_EQ(headless::pixel(481, top + 5), 0u);
    EXPECT_EQ(headless::pixel(470, top - 1), 0u);
    EXPECT_EQ(headless::pixel(470, bottom + 1), 0u);
}

TEST_F(GestioneItemTest, FrameTitleHintAndItems)
{
    headless::key(27);
    Run(0);
    // Outer frame yellow, title box white.
    EXPECT_EQ(headless::pixel(0, 0), YELLOW);
    EXPECT_EQ(headless::pixel(639, 479), YELLOW);
    EXPECT_EQ(headless::pixel(20, 70), WHITE);
    EXPECT_EQ(headless::pixel(619, 40), WHITE);

    const auto& log = headless::texts();
    // First logged draw with exactly this text, or nullptr when none.
    auto find = [&](const std::string& s) -> const core::TextDraw* {
        for (const auto& t : log)
            if (t.text == s) return &t;
        return nullptr;
    };
    const core::TextDraw* title = find("SOFTWARE SETUP MENU");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, 319);
    EXPECT_EQ(title->y, 50);
    EXPECT_EQ(title->color, WHITE);
    EXPECT_EQ(title->font, COMPLEX_FONT);
    EXPECT_EQ(title->size, 2);
    EXPECT_EQ(title->hjust, CENTER_TEXT);
    EXPECT_EQ(title->vjust, TOP_TEXT);

    // The hint comes from the shared texts and is drawn left-justified at (40, 420).
    const core::TextDraw* hint = find(txt_esc_uscita);
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->x, 40);
    EXPECT_EQ(hint->y, 420);
    EXPECT_EQ(hint->color, WHITE);
    EXPECT_EQ(hint->hjust, LEFT_TEXT);
    EXPECT_EQ(hint->vjust, 1);

    for (int i = 0; i < 5; i++) {
        const core::TextDraw* item = find(items[i]);
        ASSERT_NE(item, nullptr) << i;
        EXPECT_EQ(item->x, 40);
        EXPECT_EQ(item->y, 130 + kPitch * i);
        EXPECT_EQ(item->color, YELLOW);
        EXPECT_EQ(item->font, COMPLEX_FONT);
    }
}

}  // namespace
