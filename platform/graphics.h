// Graphics services of the workshop tool: a 640 x 480, 16-colour screen with stroked and bitmap
// fonts, drawn with the classic PC graphics-library calls the screens are written against.
#pragma once

#include <cstdint>

// Driver and mode requested by start-up.
enum { DETECT = 0, VGA = 9 };
enum { VGALO = 0, VGAMED = 1, VGAHI = 2 };

// graphresult() codes.
enum {
    grOk = 0,
    grNoInitGraph = -1,
    grNotDetected = -2,
    grFileNotFound = -3,
    grInvalidDriver = -4,
    grNoLoadMem = -5,
    grInvalidMode = -10,
    grFontNotFound = -8,
};

// Colours of the standard 16-colour palette.
enum {
    BLACK = 0,
    BLUE = 1,
    GREEN = 2,
    CYAN = 3,
    RED = 4,
    MAGENTA = 5,
    BROWN = 6,
    LIGHTGRAY = 7,
    DARKGRAY = 8,
    LIGHTBLUE = 9,
    LIGHTGREEN = 10,
    LIGHTCYAN = 11,
    LIGHTRED = 12,
    LIGHTMAGENTA = 13,
    YELLOW = 14,
    WHITE = 15
};

// Fonts: 0 is the 8 x 8 bitmap font, the others are stroked.
enum { DEFAULT_FONT = 0, TRIPLEX_FONT = 1, TRIPLEX_SCR_FONT = 7, COMPLEX_FONT = 8 };
enum { HORIZ_DIR = 0 };
enum { LEFT_TEXT = 0, CENTER_TEXT = 1, RIGHT_TEXT = 2 };
enum { BOTTOM_TEXT = 0, TOP_TEXT = 2 };  // vertical: 0 bottom, 1 centre, 2 top
enum { SOLID_LINE = 0, NORM_WIDTH = 1 };
enum { EMPTY_FILL = 0, SOLID_FILL = 1 };
enum { COPY_PUT = 0 };

// Start graphics. driver/mode are VGA/VGAHI; path is the directory the original loaded its driver
// and fonts from (kept for the call's shape; fonts come from the installed font packages).
// On failure graphresult() is non-zero and the text screen stays.
void initgraph(int* graphdriver, int* graphmode, const char* path);
int graphresult(void);  // result of the last graphics operation that reports one; reading clears it
void closegraph(void);
int getmaxx(void);  // 639
int getmaxy(void);  // 479

void cleardevice(void);
void setbkcolor(int color);
int getbkcolor(void);
void setcolor(int color);
int getcolor(void);
void setlinestyle(int linestyle, unsigned upattern, int thickness);
void setfillstyle(int pattern, int color);

void putpixel(int x, int y, int color);
unsigned getpixel(int x, int y);  // colour index 0-15 of the framebuffer
void line(int x1, int y1, int x2, int y2);
void rectangle(int left, int top, int right, int bottom);
void bar(int left, int top, int right, int bottom);  // filled with the fill colour, no outline
void floodfill(int x, int y, int border);            // fills with the fill colour up to border

void settextstyle(int font, int direction, int charsize);
void settextjustify(int horiz, int vert);
// The text style as it stands (font, direction, size, justification), so that a window drawn
// over a screen can give the screen back its style afterwards.
struct text_settings {
    int font, direction, charsize, horiz, vert;
};
void text_settings_get(struct text_settings* t);
void outtextxy(int x, int y, const char* textstring);  // text in code page 437
int textwidth(const char* textstring);                 // pixels, in the current text style
int textheight(const char* textstring);                // pixels, in the current text style

// Images: a rectangle of the screen into a caller's buffer of imagesize() bytes and back.
// Parts of the rectangle outside the screen are neither read nor drawn.
unsigned imagesize(int left, int top, int right, int bottom);
void getimage(int left, int top, int right, int bottom, void* bitmap);
void putimage(int left, int top, const void* bitmap, int op);
