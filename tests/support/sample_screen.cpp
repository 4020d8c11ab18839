// The sample screen: fonts 0, 1, 7 and 8 at several sizes, the nine justifications around
// marked points, code page 437 accented letters and arrows, and the basic shapes.
#include "tests/support/sample_screen.h"

#include "platform/graphics.h"

// A small cross marking the point a text is justified on.
static void mark(int x, int y)
{
    setcolor(LIGHTRED);
    line(x - 3, y, x + 3, y);
    line(x, y - 3, x, y + 3);
}

void draw_sample_screen(void)
{
    const int maxx = getmaxx();
    const int maxy = getmaxy();

    setbkcolor(BLUE);
    cleardevice();
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    setcolor(YELLOW);
    rectangle(0, 0, maxx, maxy);
    line(0, 118, maxx, 118);
    line(0, 300, maxx, 300);

    // Title in the triplex font at its default magnification.
    setcolor(WHITE);
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 0);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(maxx / 2, 8, "OVI 27 SELF-TUNING SYSTEM");
    setcolor(YELLOW);
    rectangle(32, 4, maxx - 32, 40);

    // Complex font at size 2, accented letters and arrows.
    setcolor(WHITE);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(12, 48, "1. PARAMETERS DISPLAY  \x82\x8a\x88\x85 \x18\x19");
    setcolor(LIGHTGREEN);
    settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 2);
    outtextxy(12, 72, "Triplex script: 2.50 V  r\x82glage \x85 \x8atre");
    setcolor(YELLOW);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 1);
    outtextxy(12, 98, "Complex size 1: OXIGEN SENSOR REFERENCE, AT W.O.T.");
    settextstyle(TRIPLEX_FONT, HORIZ_DIR, 3);
    outtextxy(420, 48, "Triplex 3");
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 4);
    outtextxy(420, 76, "Cplx 4");

    // The nine justifications, bitmap font on the left, complex font on the right.
    static const char kHoriz[3] = {'L', 'C', 'R'};
    static const char kVert[3] = {'B', 'C', 'T'};
    for (int v = 0; v < 3; v++) {
        for (int h = 0; h < 3; h++) {
            const char text[5] = {kHoriz[h], kVert[v], '\x82', '\x18', 0};
            int x = 50 + h * 110;
            int y = 140 + v * 60;
            mark(x, y);
            setcolor(WHITE);
            settextstyle(DEFAULT_FONT, HORIZ_DIR, v == 2 ? 2 : 1);
            settextjustify(h, v);
            outtextxy(x, y, text);

            x = 390 + h * 110;
            mark(x, y);
            setcolor(LIGHTCYAN);
            settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
            settextjustify(h, v);
            outtextxy(x, y, text);
        }
    }

    // Shapes: bars, outlines, a flood-filled outline, lines in every direction.
    setfillstyle(SOLID_FILL, CYAN);
    bar(20, 320, 120, 360);
    setcolor(YELLOW);
    rectangle(140, 320, 240, 360);
    setcolor(WHITE);
    rectangle(260, 320, 360, 360);
    line(260, 320, 360, 360);
    setfillstyle(SOLID_FILL, GREEN);
    floodfill(340, 325, WHITE);
    for (int i = 0; i < 16; i++) {
        setcolor(i);
        line(380 + 8 * i, 320, 380 + 8 * i + 40 - 5 * i, 360);
        setfillstyle(SOLID_FILL, i);
        bar(20 + 30 * i, 372, 45 + 30 * i, 386);
    }

    // Bitmap font sizes and the small print of the screens.
    setcolor(WHITE);
    settextjustify(LEFT_TEXT, TOP_TEXT);
    for (int size = 1; size <= 3; size++) {
        settextstyle(DEFAULT_FONT, HORIZ_DIR, size);
        outtextxy(20 + (size - 1) * 150, 396, "8x8 \x82\x8a");
    }
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, 1);
    outtextxy(30, 450, "<ESC> = exit   <ENTER> = option modify   \x18 or \x19 = option change");
    settextjustify(LEFT_TEXT, TOP_TEXT);
    outtextxy(maxx - 8 * 27, maxy - 16, "HW V. 3.00    SW V. 2.01");
}
