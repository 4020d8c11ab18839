// The outline box around a line of 8 x 8 text, for every justification.
#include <string>

#include "comuni/headers/comuni.h"
#include "ui_fixture.h"

namespace {

// An inclusive pixel rectangle; the defaulted == lets EXPECT_EQ compare whole boxes, and
// operator<< lets a failing comparison print them.
struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b)
{
    return os << "(" << b.left << ", " << b.top << ")-(" << b.right << ", " << b.bottom << ")";
}

// The smallest rectangle around every pixel not of colour 0, and how many there are.
struct Drawn {
    // Starts inverted so the first coloured pixel sets all four sides; with nothing drawn it stays
    // (640, 480)-(-1, -1).
    Box box{640, 480, -1, -1};
    int pixels = 0;
    // Colour of the last coloured pixel met in row order, so it says something only when one
    // colour was drawn.
    unsigned colour = 0;
};
Drawn Scan()
{
    Drawn d;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) {
            unsigned c = headless::pixel(x, y);
            if (c == 0) continue;
            d.pixels++;
            d.colour = c;
            d.box.left = std::min(d.box.left, x);
            d.box.top = std::min(d.box.top, y);
            d.box.right = std::max(d.box.right, x);
            d.box.bottom = std::max(d.box.bottom, y);
        }
    return d;
}

struct BoxCase {
    const char* name;
    std::string text;
    int16_t h, v, x, y;
    Box box;
};

class ContornaTesto_ : public UiTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(ContornaTesto_, OutlineOnly)
{
    const BoxCase& c = GetParam();
    // White first, so the colour checks below show that the outline was drawn in LIGHTRED and that
    // LIGHTRED is left as the current colour.
    setcolor(WHITE);
    ContornaTesto(c.text.c_str(), LIGHTRED, c.h, c.v, c.x, c.y);
    const Drawn d = Scan();
    EXPECT_EQ(d.box, c.box);
    EXPECT_EQ(d.colour, LIGHTRED);
    // A one-pixel frame w wide and h tall has 2w + 2(h - 2) pixels: Browser's 177 x 25 box gives
    // 354 + 46 = 400.
    const int w = c.box.right - c.box.left + 1, h = c.box.bottom - c.box.top + 1;
    EXPECT_EQ(d.pixels, 2 * w + 2 * (h - 2)) << "not a one-pixel outline";
    EXPECT_EQ(getcolor(), LIGHTRED);
    EXPECT_TRUE(headless::texts().empty()) << "the text is the caller's to write";
}

const std::string k20 = "DIRECTORY C:\\OVI27\\X";  // 20 characters

// With n characters, left justification (0) spans x - 8 to x + 8n + 8, right (2, and any other h)
// spans x - 8n - 8 to x + 8, and centred spans x ± (8 x (n / 2) + 8) with n / 2 rounded down, so
// ABCDE at 100 gives 76 to 124. Vertically 0 spans y - 16 to y + 8, 1 spans y ± 12 and 2 spans y -
// 8 to y + 16.
INSTANTIATE_TEST_SUITE_P(
    Justifications, ContornaTesto_,
    ::testing::Values(
        // The file browser's header.
        BoxCase{"Browser", k20, 1, 2, 319, 12, {231, 4, 407, 28}},
        BoxCase{"EmptyCentred", "", 1, 2, 319, 12, {311, 4, 327, 28}},
        BoxCase{"LeftBottom", "ABC", 0, 0, 100, 100, {92, 84, 132, 108}},
        BoxCase{"CentreCentre", "ABC", 1, 1, 100, 100, {84, 88, 116, 112}},
        BoxCase{"CentreOddLengthRoundsDown", "ABCDE", 1, 1, 100, 100, {76, 88, 124, 112}},
        BoxCase{"RightTop", "ABC", 2, 2, 100, 100, {68, 92, 108, 116}},
        BoxCase{"OtherHorizontalIsRight", "ABC", 7, 0, 100, 100, {68, 84, 108, 108}},
        BoxCase{"NegativeHorizontalIsRight", "ABC", -1, 1, 100, 100, {68, 88, 108, 112}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiTest, ContornaTestoEmptyTextIsSixteenWide)
{
    ContornaTesto("", YELLOW, 1, 1, 200, 200);
    const Drawn d = Scan();
    EXPECT_EQ(d.box.right - d.box.left, 16);
    // Integer midpoint of 192 and 208.
    EXPECT_EQ((d.box.right + d.box.left) / 2, 200);
}

class ContornaTestoNoBox : public UiTest, public ::testing::WithParamInterface<int16_t> {};

TEST_P(ContornaTestoNoBox, UnknownVerticalDrawsNothing)
{
    setcolor(WHITE);
    ContornaTesto("ABC", LIGHTRED, 1, GetParam(), 319, 12);
    EXPECT_EQ(Scan().pixels, 0);
    EXPECT_EQ(getcolor(), LIGHTRED);
}

INSTANTIATE_TEST_SUITE_P(Verticals, ContornaTestoNoBox, ::testing::Values(3, -1, 100),
                         [](const auto& info) {
                             // Test names take only letters, digits and underscores, so -1 becomes
                             // v_minus_1.
                             return info.param < 0 ? "v_minus_" + std::to_string(-info.param)
                                                   : "v_" + std::to_string(info.param);
                         });

TEST_F(UiTest, ContornaTestoClippedAtTheEdge)
{
    // A long text centred near the left edge: what lies off the screen is simply not drawn.
    ContornaTesto(std::string(100, 'X').c_str(), GREEN, 1, 2, 10, 12);
    const Drawn d = Scan();
    // Half-width 8 x 50 + 8 = 408 puts the left side at 10 - 408 = -398, cut to 0, and the right
    // side at 10 + 408 = 418.
    EXPECT_EQ(d.box, (Box{0, 4, 418, 28}));
}

}  // namespace
