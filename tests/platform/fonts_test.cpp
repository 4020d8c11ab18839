// Text placement tests: bitmap text on exact pixels under every justification, stroked text on
// its point, code page 437 glyphs, and the fit of the screens' widest texts. Also writes the
// sample screen as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/core.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "tests/support/lit_box.h"
#include "tests/support/sample_screen.h"
#include "tests/support/screen.h"

namespace {

class Text : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless::reset();
        ASSERT_TRUE(StartGraphics());
        setcolor(WHITE);
    }
    Box draw(int font, int size, int h, int v, int x, int y, const char* s)
    {
        return text_box(font, size, h, v, x, y, s);
    }
};

TEST_F(Text, BitmapTextLandsOnExactPixelsUnderEveryJustification)
{
    // Two full blocks (0xDB): the drawn box is the text box.
    for (int size : {0, 1, 2, 3}) {
        const int n = size == 0 ? 1 : size;
        const int w = 16 * n, h = 8 * n;
        for (int hj = 0; hj < 3; hj++)
            for (int vj = 0; vj < 3; vj++) {
                Box b = draw(DEFAULT_FONT, size, hj, vj, 300, 200, "\xDB\xDB");
                const int left = hj == 0 ? 300 : hj == 1 ? 300 - w / 2 : 300 - w;
                const int top = vj == 2 ? 200 : vj == 1 ? 200 - h / 2 : 200 - h;
                SCOPED_TRACE("size " + std::to_string(size) + " h " + std::to_string(hj) + " v " +
                             std::to_string(vj));
                EXPECT_EQ(b.left, left);
                EXPECT_EQ(b.top, top);
                EXPECT_EQ(b.right, left + w - 1);
                EXPECT_EQ(b.bottom, top + h - 1);
                EXPECT_EQ(textwidth("\xDB\xDB"), w);
                EXPECT_EQ(textheight("\xDB\xDB"), h);
            }
    }
}

TEST_F(Text, BitmapFontFollowsCodePage437)
{
    // é has its accent above the x-height where plain e is empty; the arrows mirror each other.
    Box plain = draw(DEFAULT_FONT, 1, LEFT_TEXT, TOP_TEXT, 100, 100, "e");
    Box acute = draw(DEFAULT_FONT, 1, LEFT_TEXT, TOP_TEXT, 100, 100, "\x82");
    EXPECT_FALSE(plain.empty());
    EXPECT_LT(acute.top, plain.top);
    int up[8][8], down[8][8];
    draw(DEFAULT_FONT, 1, LEFT_TEXT, TOP_TEXT, 0, 0, "\x18");
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) up[y][x] = static_cast<int>(getpixel(x, y));
    draw(DEFAULT_FONT, 1, LEFT_TEXT, TOP_TEXT, 0, 0, "\x19");
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) down[y][x] = static_cast<int>(getpixel(x, y));
    int set = 0;
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 8; x++) {
            EXPECT_EQ(up[y][x], down[6 - y][x]);
            set += up[y][x] != 0;
        }
    EXPECT_GT(set, 8);
    // The 8 x 16 console glyphs are there for the text screen.
    ASSERT_NE(core::glyph8x16('A'), nullptr);
    EXPECT_NE(std::count_if(core::glyph8x16('A'), core::glyph8x16('A') + 16,
                            [](uint8_t r) { return r != 0; }),
              0);
}

TEST_F(Text, StrokedTextCentresOnItsPoint)
{
    for (int font : {TRIPLEX_FONT, TRIPLEX_SCR_FONT, COMPLEX_FONT})
        for (int size : {0, 2, 4}) {
            SCOPED_TRACE("font " + std::to_string(font) + " size " + std::to_string(size));
            Box b = draw(font, size, CENTER_TEXT, 1, 319, 239, "MANOMETER");
            ASSERT_FALSE(b.empty());
            EXPECT_NEAR((b.left + b.right) / 2.0, 319, 2.5);
            EXPECT_NEAR((b.top + b.bottom) / 2.0, 239, 1.5);
            // The box includes the glyphs' side bearings (script strokes may overhang them).
            EXPECT_LE(b.right - b.left + 1, textwidth("MANOMETER") + 3);
            EXPECT_GE(b.right - b.left + 1, textwidth("MANOMETER") * 9 / 10);
            EXPECT_NEAR(b.bottom - b.top, textheight("MANOMETER"), 1.5);
        }
}

TEST_F(Text, StrokedTextBoxCornersUnderJustification)
{
    for (int font : {TRIPLEX_FONT, COMPLEX_FONT}) {
        SCOPED_TRACE("font " + std::to_string(font));
        Box lt = draw(font, 2, LEFT_TEXT, TOP_TEXT, 100, 100, "HEH");
        EXPECT_NEAR(lt.left, 100, 3);
        EXPECT_GE(lt.left, 100);
        EXPECT_EQ(lt.top, 100);
        Box rb = draw(font, 2, RIGHT_TEXT, BOTTOM_TEXT, 500, 300, "HEH");
        EXPECT_NEAR(rb.right, 500, 3);
        EXPECT_LE(rb.right, 500);
        EXPECT_EQ(rb.bottom, 300);  // capitals stand on the point
    }
}

TEST_F(Text, StrokedAccentsAndArrowsAreDrawn)
{
    for (int font : {TRIPLEX_FONT, TRIPLEX_SCR_FONT, COMPLEX_FONT}) {
        SCOPED_TRACE("font " + std::to_string(font));
        Box e = draw(font, 2, LEFT_TEXT, TOP_TEXT, 100, 100, "e");
        for (const char* accented : {"\x82", "\x8A", "\x88", "\x85"}) {
            Box b = draw(font, 2, LEFT_TEXT, TOP_TEXT, 100, 100, accented);
            EXPECT_LT(b.top, e.top - 2) << static_cast<int>(static_cast<uint8_t>(accented[0]));
        }
        Box up = draw(font, 2, LEFT_TEXT, TOP_TEXT, 100, 100, "\x18");
        Box down = draw(font, 2, LEFT_TEXT, TOP_TEXT, 100, 100, "\x19");
        EXPECT_GT(up.bottom - up.top, 8);
        EXPECT_EQ(up.top, down.top);
        EXPECT_EQ(up.bottom, down.bottom);
    }
}

// The widest texts the screens draw must fit where they are drawn.
TEST_F(Text, LongestComplexCaptionCentredStaysOnTheScreen)
{
    Box b = draw(COMPLEX_FONT, 2, CENTER_TEXT, TOP_TEXT, 319, 150,
                 "MANOMETER SENSOR/NON-VESKA MULTIVALVE SENSOR");
    EXPECT_GT(b.left, 0);  // inside the screen's frame
    EXPECT_LT(b.right, 639);
}

TEST_F(Text, ThirtyFourCharacterCaptionFitsBetween20And619)
{
    for (const char* caption :
         {"OXIGEN SENSOR REFERENCE, AT W.O.T.", "MAXIMUM ACTUATOR OPENING AT W.O.T."}) {
        Box b = draw(COMPLEX_FONT, 2, CENTER_TEXT, TOP_TEXT, 319, 150, caption);
        EXPECT_GE(b.left, 20) << caption;
        EXPECT_LE(b.right, 619) << caption;
    }
}

TEST_F(Text, SetupLineStaysInsideItsBar)
{
    // Line i of a setup screen is centred on y 230 + 30 i inside a bar from 222 + 30 i to 244 + 30 i.
    for (int font : {COMPLEX_FONT, TRIPLEX_SCR_FONT, TRIPLEX_FONT})
        for (const char* s :
             {"Jgpqy (2.50 V) [OFF]", "SINGLE POINT /jy/", "\x82\x8a\x88\x85 Quelque"}) {
            Box b = draw(font, 2, CENTER_TEXT, 1, 319, 260, s);
            EXPECT_GE(b.top, 252) << font << " " << s;
            EXPECT_LE(b.bottom, 274) << font << " " << s;
        }
}

TEST_F(Text, TriplexTitleLooksLikeATitleAndFitsItsFrames)
{
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
    EXPECT_GE(textheight("H"), 20);
    EXPECT_LE(textheight("H"), 28);
    // Main menu title inside its rectangle (32, 40) - (607, 100), English and Italian.
    for (const char* title : {"OVI 27 SELF-TUNING SYSTEM", "SISTEMA AUTOREGISTRANTE OVI 27"}) {
        Box t = draw(TRIPLEX_FONT, 0, CENTER_TEXT, TOP_TEXT, 319, 50, title);
        EXPECT_GT(t.left, 32) << title;
        EXPECT_LT(t.right, 607) << title;
        EXPECT_LT(t.bottom, 100) << title;
        EXPECT_GE(t.bottom - t.top, 20) << title;
    }
    // Time-out message inside its rectangle (138, 215) - (502, 294).
    Box m = draw(TRIPLEX_FONT, 0, CENTER_TEXT, TOP_TEXT, 319, 239, "TIMEOUT ERROR !");
    EXPECT_GT(m.left, 138);
    EXPECT_LT(m.right, 502);
    EXPECT_LT(m.bottom, 294);
    // Live data label inside its quarter of the screen (x 320 - 638).
    Box q = draw(TRIPLEX_FONT, 0, CENTER_TEXT, 1, 510, 90, "OXIGEN SENSOR");
    EXPECT_GT(q.left, 320);
    EXPECT_LT(q.right, 639);
}

TEST_F(Text, OuttextxyIsLoggedWithItsStyle)
{
    setcolor(YELLOW);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(319, 50, "STANDARD PARAMETERS SETTING");
    ASSERT_EQ(headless::texts().size(), 1u);
    const core::TextDraw& t = headless::texts()[0];
    EXPECT_FALSE(t.console);
    EXPECT_EQ(t.x, 319);
    EXPECT_EQ(t.y, 50);
    EXPECT_EQ(t.font, COMPLEX_FONT);
    EXPECT_EQ(t.size, 2);
    EXPECT_EQ(t.color, YELLOW);
    EXPECT_EQ(t.hjust, CENTER_TEXT);
    EXPECT_EQ(t.vjust, TOP_TEXT);
    EXPECT_EQ(t.text, "STANDARD PARAMETERS SETTING");
}

TEST_F(Text, SampleScreenIsWrittenAsPng)
{
    draw_sample_screen();
    const std::string path = std::string(OVI27_TEST_OUTPUT_DIR) + "/sample_screen.png";
    ASSERT_TRUE(headless::write_png(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char sig[8] = {};
    EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
    std::fclose(f);
    EXPECT_EQ(sig[1], 'P');
    EXPECT_EQ(sig[2], 'N');
    EXPECT_EQ(sig[3], 'G');
    // Every font drew something: the log has all four.
    bool fonts[16] = {};
    for (const auto& t : headless::texts()) fonts[t.font] = true;
    EXPECT_TRUE(fonts[DEFAULT_FONT] && fonts[TRIPLEX_FONT] && fonts[TRIPLEX_SCR_FONT] &&
                fonts[COMPLEX_FONT]);
}

}  // namespace
