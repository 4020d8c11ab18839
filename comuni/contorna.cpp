// The outline box drawn around a line of 8 x 8 text, as the file browser frames its header.
#include <cstring>

#include "comuni/headers/comuni.h"
#include "platform/graphics.h"

// The box leaves one character cell of room around the text, whatever the justification the
// text is written with.
void ContornaTesto(const char* s, int16_t color, int16_t x_justify, int16_t y_justify, int16_t x,
                   int16_t y)
{
    int32_t l = (int32_t)strlen(s);
    int32_t h = (l / 2 + 1) * 8;
    int32_t sinistra, destra, alto, basso;

    setcolor(color);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);

    switch (x_justify) {
    case LEFT_TEXT:
        sinistra = x - 8;
        destra = x + (l + 1) * 8;
        break;
    case CENTER_TEXT:
        sinistra = x - h;
        destra = x + h;
        break;
    default:
        sinistra = x - (l + 1) * 8;
        destra = x + 8;
        break;
    }

    switch (y_justify) {
    case BOTTOM_TEXT:
        alto = y - 16;
        basso = y + 8;
        break;
    case 1:  // centre
        alto = y - 12;
        basso = y + 12;
        break;
    case TOP_TEXT:
        alto = y - 8;
        basso = y + 16;
        break;
    default: return;  // not a justification code: nothing to frame
    }

    rectangle(sinistra, alto, destra, basso);
}
