// The restore point an edition takes before a load, a reset or an erase, seen on the screen: a
// window over the screen while the unit is read, and the reason when the point could not be kept.
#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "platform/graphics.h"
#include "texts/texts.h"

// The refusal's window: wider and taller than the file-management's, for its four lines.
#define FINESTRA_SX 20
#define FINESTRA_DX 619
#define FINESTRA_SU 196
#define FINESTRA_GIU 284

static void Finestra(void)
{
    setfillstyle(SOLID_FILL, LIGHTGRAY);
    bar(FINESTRA_SX, FINESTRA_SU, FINESTRA_DX, FINESTRA_GIU);
    setcolor(YELLOW);
    rectangle(FINESTRA_SX, FINESTRA_SU, FINESTRA_DX, FINESTRA_GIU);
    setcolor(BLUE);
}

// The point could not be kept: what, why, and the way on; the key that dismisses it is taken.
static void Negato(void)
{
    Finestra();
    settextjustify(CENTER_TEXT, CENTER_TEXT);
    outtextxy(319, FINESTRA_SU + 16, txt_punto_negato);
    outtextxy(319, FINESTRA_SU + 34, PuntoRipristinoPerche());
    outtextxy(319, FINESTRA_SU + 52, txt_punto_senza);
    outtextxy(319, FINESTRA_SU + 72, txt_premi_tasto);
    PrendiTasto();
}

uint8_t PuntoPrima(const char* azione)
{
    char file[64];
    void* ptr[4];
    struct text_settings stile;
    int colore;
    uint8_t esito;

    if (!punti_ripristino) return 0;
    text_settings_get(&stile);
    colore = getcolor();
    save_screen(ptr);
    // The file-management's message window, in its small print.
    win_file();
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    outtextxy(120, 240, txt_punto_lettura);
    esito = PuntoRipristino(azione, file, (int)sizeof file);
    if (esito == 2) Negato();
    restore_screen(ptr);
    settextstyle(stile.font, stile.direction, stile.charsize);
    settextjustify(stile.horiz, stile.vert);
    setcolor(colore);
    return esito;
}
