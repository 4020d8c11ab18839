// Rasteriser tests: inclusive edges, bars, lines, flood fill, clipping, images, initgraph.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/graphics.h"
#include "platform/headless/headless.h"
#include "tests/support/screen.h"

namespace {

class Raster : public ::testing::Test {
protected:
    // Each test resets the headless state and starts graphics. A failed start stops the test
    // before any drawing.
    void SetUp() override
    {
        headless::reset();
        ASSERT_TRUE(StartGraphics());
    }

    // Pixels of colour c within the rectangle, both ends included.
    static int count(int c, int l = 0, int t = 0, int r = 639, int b = 479)
    {
        int n = 0;
        for (int y = t; y <= b; y++)
            for (int x = l; x <= r; x++) n += getpixel(x, y) == static_cast<unsigned>(c);
        return n;
    }
};

TEST_F(Raster, RectangleEdgesAreInclusive)
{
    setcolor(YELLOW);
    // Each side spans 10 to 30 inclusive, so it has 21 pixels. With shared corners the four sides
    // give 4 * 21 - 4 = 80.
    rectangle(10, 20, 30, 40);
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {10, 20}, {30, 20}, {10, 40}, {30, 40}, {20, 20}, {10, 30}, {30, 30}, {20, 40}})
        EXPECT_EQ(getpixel(x, y), YELLOW) << x << "," << y;
    // Points just outside each edge and inside the outline must stay black, because rectangle
    // draws no fill.
    for (auto [x, y] : std::vector<std::pair<int, int>>{
             {9, 20}, {31, 20}, {20, 19}, {20, 41}, {20, 30}, {11, 21}})
        EXPECT_EQ(getpixel(x, y), BLACK) << x << "," << y;
    // 21 x 21 outline: 4 * 20 pixels.
    EXPECT_EQ(count(YELLOW), 80);
}

TEST_F(Raster, BarIsFilledWithTheFillColourWithoutOutline)
{
    setcolor(YELLOW);
    setfillstyle(SOLID_FILL, CYAN);
    // Corners 100 to 110 inclusive give 11 * 11 = 121 cyan pixels. None are yellow even though the
    // current drawing colour is yellow.
    bar(100, 50, 110, 60);
    EXPECT_EQ(count(CYAN), 11 * 11);
    EXPECT_EQ(count(CYAN, 100, 50, 110, 60), 11 * 11);
    EXPECT_EQ(count(YELLOW), 0);
    // Empty fill paints the background colour.
    setfillstyle(EMPTY_FILL, CYAN);
    // Row 55 from 105 to 110 lies inside the cyan bar and is repainted with the background. That
    // takes 6 pixels away, leaving 121 - 6 = 115.
    bar(105, 55, 200, 55);
    EXPECT_EQ(count(CYAN), 11 * 11 - 6);
}

TEST_F(Raster, ShapesAreClippedToTheScreen)
{
    setfillstyle(SOLID_FILL, RED);
    // Only x 0..3 and y 0..1 are on screen, giving 8 pixels. The next bar keeps x 636..639 and y
    // 100..101, giving another 8, so 16 in all.
    bar(-20, -20, 3, 1);      // 4 x 2 on screen
    bar(700, 100, 636, 101);  // swapped corners: 4 x 2 on screen
    EXPECT_EQ(count(RED), 16);
    setcolor(GREEN);
    line(-100, 240, 800, 240);
    EXPECT_EQ(count(GREEN, 0, 240, 639, 240), 640);
    // The top edge covers x 600..639 at y 470, which is 40 pixels. The left edge adds y 471..479
    // at x 600, which is 9 more.
    rectangle(600, 470, 700, 600);  // only the top and left edges show
    EXPECT_EQ(count(GREEN, 600, 470, 639, 479), 40 + 9);
    // Writes outside the screen are ignored, and reads outside it return 0.
    putpixel(640, 0, WHITE);
    putpixel(0, -1, WHITE);
    EXPECT_EQ(count(WHITE), 0);
    EXPECT_EQ(getpixel(-1, 0), 0u);
    EXPECT_EQ(getpixel(0, 480), 0u);
}

TEST_F(Raster, LinesInEveryDirectionJoinTheirEndsWithoutGaps)
{
    struct Case {
        int x1, y1, x2, y2;
    };
    const Case cases[] = {{10, 10, 50, 10}, {50, 10, 10, 10}, {10, 10, 10, 60}, {10, 60, 10, 10},
                          {10, 10, 50, 30}, {50, 30, 10, 10}, {10, 30, 50, 10}, {10, 10, 20, 90},
                          {20, 90, 10, 10}, {0, 0, 639, 479}, {639, 0, 0, 479}, {5, 5, 5, 5}};
    for (const Case& c : cases) {
        cleardevice();
        setcolor(WHITE);
        line(c.x1, c.y1, c.x2, c.y2);
        const int dx = std::abs(c.x2 - c.x1), dy = std::abs(c.y2 - c.y1);
        // A line has max(dx, dy) + 1 pixels whichever way it runs. For example (10,10)-(50,30) has
        // dx 40 and dy 20, so it covers 41 pixels, one in each column 10..50.
        EXPECT_EQ(count(WHITE), std::max(dx, dy) + 1)
            << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
        EXPECT_EQ(getpixel(c.x1, c.y1), WHITE);
        EXPECT_EQ(getpixel(c.x2, c.y2), WHITE);
        // One pixel in each row (steep) or column (shallow) of the span.
        for (int i = 0; i <= std::max(dx, dy); i++) {
            if (dx >= dy) {
                int x = std::min(c.x1, c.x2) + i;
                EXPECT_EQ(count(WHITE, x, 0, x, 479), 1) << "column " << x;
            } else {
                int y = std::min(c.y1, c.y2) + i;
                EXPECT_EQ(count(WHITE, 0, y, 639, y), 1) << "row " << y;
            }
        }
    }
}

TEST_F(Raster, FloodFillStopsAtTheBorderColourOnly)
{
    setcolor(WHITE);
    rectangle(100, 100, 200, 150);
    setcolor(RED);
    // The red line and the green pixel do not stop the fill, because only the white border does.
    line(150, 101, 150, 149);   // not the border colour: filled over
    putpixel(120, 120, GREEN);  // already the fill colour: filled through
    setfillstyle(SOLID_FILL, GREEN);
    floodfill(110, 110, WHITE);
    // The interior 101..199 by 101..149 is 99 * 49 pixels, and all of it turns green. The white
    // outline keeps 2 * 101 + 2 * 49 = 300 pixels.
    EXPECT_EQ(count(GREEN), 99 * 49);
    EXPECT_EQ(count(GREEN, 101, 101, 199, 149), 99 * 49);
    EXPECT_EQ(count(RED), 0);
    EXPECT_EQ(count(WHITE), 2 * 101 + 2 * 49);
    EXPECT_EQ(getpixel(99, 120), BLACK);
}

TEST_F(Raster, FloodFillStopsAtTheScreenEdge)
{
    setcolor(WHITE);
    line(0, 100, 639, 100);
    setfillstyle(SOLID_FILL, BLUE);
    // Rows 0..99 are bounded only by the screen edges and the white line, so the fill covers 640 *
    // 100 pixels and none below the line.
    floodfill(320, 50, WHITE);
    EXPECT_EQ(count(BLUE), 640 * 100);
    EXPECT_EQ(count(WHITE), 640);
    EXPECT_EQ(count(BLUE, 0, 101, 639, 479), 0);
}

TEST_F(Raster, FloodFillFromTheBorderColourOrOffScreenDoesNothing)
{
    setcolor(WHITE);
    rectangle(10, 10, 20, 20);
    setfillstyle(SOLID_FILL, BLUE);
    // A seed on the border colour, or one column or row off the screen, paints nothing.
    floodfill(10, 15, WHITE);
    floodfill(-1, 15, WHITE);
    floodfill(15, 480, WHITE);
    EXPECT_EQ(count(BLUE), 0);
}

TEST_F(Raster, ClearFillsWithColourZeroAndBackgroundOnlyChangesWhatZeroShows)
{
    setfillstyle(SOLID_FILL, YELLOW);
    bar(0, 0, 639, 479);
    // setbkcolor repaints nothing, so all pixels stay yellow. cleardevice then writes index 0
    // everywhere, and the background colour is kept separately as what 0 shows.
    setbkcolor(BLUE);
    EXPECT_EQ(count(YELLOW), 640 * 480);
    cleardevice();
    EXPECT_EQ(count(0), 640 * 480);
    EXPECT_EQ(getbkcolor(), BLUE);
    EXPECT_EQ(core::background_color(), BLUE);
}

// Every pixel of the screen gets a colour from its position.
static unsigned pattern(int x, int y)
{
    // Gives every pixel a colour 0..15 so that the restored screen can be compared pixel by pixel.
    return static_cast<unsigned>((x * 7 + y * 3 + x / 13) % 16);
}

TEST_F(Raster, FourStripsBelowTheBottomRowRoundTripExactly)
{
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) putpixel(x, y, static_cast<int>(pattern(x, y)));
    // yincr is 480 / 4 = 120, so each strip spans 121 rows starting at 0, 121, 242 and 363. The
    // size is a 4-byte header plus one byte per pixel.
    const int yincr = (getmaxy() + 1) / 4;
    const unsigned size = imagesize(0, 0, getmaxx(), yincr);
    ASSERT_EQ(size, 4u + 640u * 121u);
    // The buffers are filled with 0xEE first, so any byte getimage leaves unwritten cannot pass as
    // 0.
    std::vector<std::vector<uint8_t>> strips(4, std::vector<uint8_t>(size, 0xEE));
    for (int k = 0; k < 4; k++)
        getimage(0, k * (yincr + 1), getmaxx(), k * (yincr + 1) + yincr, strips[k].data());
    // Rows 480 - 483 of the last strip lie outside: stored as 0.
    for (size_t i = 4 + 640 * 117; i < size; i++) ASSERT_EQ(strips[3][i], 0) << i;
    cleardevice();
    // Putting the strips back at the same origins must restore every pixel. The last strip is
    // clipped at the bottom.
    for (int k = 0; k < 4; k++) putimage(0, k * (yincr + 1), strips[k].data(), COPY_PUT);
    int wrong = 0;
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) wrong += getpixel(x, y) != pattern(x, y);
    EXPECT_EQ(wrong, 0);
}

TEST_F(Raster, PutImageIsClippedAtEveryEdge)
{
    setfillstyle(SOLID_FILL, LIGHTRED);
    bar(0, 0, 9, 9);
    std::vector<uint8_t> img(imagesize(0, 0, 9, 9));
    getimage(0, 0, 9, 9, img.data());
    cleardevice();
    // A 10 by 10 image at (635,475) keeps 5 * 5 pixels on screen, and at (-5,-5) it keeps the 5 *
    // 5 at 0..4.
    putimage(635, 475, img.data(), COPY_PUT);
    putimage(-5, -5, img.data(), COPY_PUT);
    EXPECT_EQ(count(LIGHTRED), 25 + 25);
    EXPECT_EQ(count(LIGHTRED, 635, 475, 639, 479), 25);
    EXPECT_EQ(count(LIGHTRED, 0, 0, 4, 4), 25);
}

TEST_F(Raster, InitgraphResetsTheDrawingStateAndClosegraphLeavesGraphics)
{
    setcolor(RED);
    setbkcolor(GREEN);
    putpixel(5, 5, RED);
    EXPECT_TRUE(core::graphics_mode());
    // After closegraph, initgraph with DETECT must report VGA and VGAHI, restore white and black,
    // and clear the pixel painted red.
    closegraph();
    EXPECT_FALSE(core::graphics_mode());
    int driver = DETECT, mode = 0;
    initgraph(&driver, &mode, "c:\\ovi27");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_EQ(driver, VGA);
    EXPECT_EQ(mode, VGAHI);
    EXPECT_EQ(getcolor(), WHITE);
    EXPECT_EQ(getbkcolor(), BLACK);
    EXPECT_EQ(getpixel(5, 5), 0u);
    EXPECT_EQ(getmaxx(), 639);
    EXPECT_EQ(getmaxy(), 479);
}

// This test has no fixture, so it resets the state itself before turning off the display.
TEST(Initgraph, FailsWithoutADisplayAndTheResultIsClearedOnceRead)
{
    headless::reset();
    headless::set_display_available(false);
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    // The failure is reported once, a second read gives grOk, and graphics mode stays off.
    EXPECT_NE(graphresult(), grOk);
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_FALSE(core::graphics_mode());
}

TEST(Initgraph, FailsWhenAFontFileIsMissing)
{
    headless::reset();
    // Either directory argument naming a missing folder makes initgraph fail with grFontNotFound.
    // reset() restores the fonts so the last start succeeds.
    core::set_font_directories("nonexistent-font-dir", nullptr);
    int driver = VGA, mode = VGAHI;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grFontNotFound);
    EXPECT_FALSE(core::graphics_mode());
    core::set_font_directories(nullptr, "nonexistent-font-dir");
    driver = VGA;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grFontNotFound);
    // reset() brings the installed fonts back.
    headless::reset();
    driver = VGA;
    initgraph(&driver, &mode, "");
    EXPECT_EQ(graphresult(), grOk);
    EXPECT_TRUE(core::graphics_mode());
}

}  // namespace
