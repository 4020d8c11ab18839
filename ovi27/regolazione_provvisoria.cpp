// Stand-ins for the four regulation screens until the real screens are merged; this file goes
// when they land. Each makes its screen's first entry read, shows its title and waits for Esc.
#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "texts/texts.h"

static int16_t Provvisoria(uint8_t indirizzo, const char* titolo)
{
    int16_t r = RiceviDatoGenerale(7, 1, indirizzo, 0);

    if (r != 0)
        return r;
    cleardevice();
    setcolor(WHITE);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(319, 30, titolo);
    while (getch() != 27) {
    }
    return 27;
}

int16_t ConfiguraMinimo(void) { return Provvisoria(195, txt_conf_software[0]); }
int16_t ConfiguraFuoriMinimo(void) { return Provvisoria(196, txt_conf_software[1]); }
int16_t ConfiguraSbananata(void) { return Provvisoria(198, txt_conf_software[2]); }
int16_t ConfiguraAltre(void) { return Provvisoria(184, txt_conf_software[3]); }
