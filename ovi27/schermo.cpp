// Saving and restoring the whole graphics screen, so that a window can be drawn over a screen and
// taken away again without redrawing what was under it.
#include <cstdlib>

#include "ovi27/ovi27.h"
#include "platform/console.h"
#include "platform/farheap.h"
#include "platform/graphics.h"
#include "texts/texts.h"

// The screen goes into four strips of yincr + 1 rows; the strips start at k * (yincr + 1), so the
// last one runs past the bottom row and its rows below the screen are neither read nor drawn.

void save_screen(void* buf[4])
{
    int16_t maxx = (int16_t)getmaxx();
    int16_t yincr = (int16_t)((getmaxy() + 1) / 4);
    unsigned long size = imagesize(0, 0, maxx, yincr);
    int16_t k;

    for (k = 0; k < 4; k++) {
        buf[k] = farmalloc(size);
        if (buf[k] == nullptr) {
            // No way to go on: back to the text screen, say why and leave. The blocks taken so
            // far go with the process; the serial port is released by its exit handler.
            closegraph();
            gotoxy(5, 12);
            dos_printf("%s", txt_memoria);
            exit(1);
        }
        int16_t top = (int16_t)(k * (yincr + 1));
        getimage(0, top, maxx, top + yincr, buf[k]);
    }
}

void restore_screen(void* buf[4])
{
    int16_t yincr = (int16_t)((getmaxy() + 1) / 4);
    int16_t k;

    for (k = 0; k < 4; k++) {
        putimage(0, k * (yincr + 1), buf[k], COPY_PUT);
        farfree(buf[k]);
        buf[k] = nullptr;  // a second restore of the same array frees nothing twice
    }
}
