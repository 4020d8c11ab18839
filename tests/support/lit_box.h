// Test helper: the bounding box of every pixel lit on the graphics screen (colour not 0), to
// check where text and shapes landed.
#pragma once

#include <algorithm>

#include "platform/graphics.h"

struct Box {
    int left = 9999, top = 9999, right = -1, bottom = -1;
    bool empty() const { return right < 0; }
};

inline Box lit_box()
{
    Box b;
    for (int y = 0; y <= getmaxy(); y++)
        for (int x = 0; x <= getmaxx(); x++)
            if (getpixel(x, y)) {
                b.left = std::min(b.left, x);
                b.right = std::max(b.right, x);
                b.top = std::min(b.top, y);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// The box of one text drawn alone on a cleared screen, in the current colour, with the given font,
// size and justification.
inline Box text_box(int font, int size, int h, int v, int x, int y, const char* s)
{
    cleardevice();
    settextstyle(font, HORIZ_DIR, size);
    settextjustify(h, v);
    outtextxy(x, y, s);
    return lit_box();
}
