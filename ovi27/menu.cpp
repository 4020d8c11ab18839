// The pieces the setup screens are built from: the vertical menu list, the numeric entry field
// and the two formatters that turn a byte of the unit into the text a screen shows.
#include <cstdio>
#include <cstring>

#include "ovi27/ovi27.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/sound.h"
#include "texts/texts.h"

char dato[8];
char buffer_stringhe[6][51];
uint8_t cont;

// Refusal of a key: a short tone whose pitch tells the key. The sum is the 16-bit unsigned
// frequency the speaker takes, so the code is counted as a signed byte and a negative sum wraps.
void Bip(uint8_t codice)
{
    int16_t f = (int16_t)(4 * (int8_t)codice + 10);

    sound((uint16_t)f);
    delay(50);
    nosound();
}

uint8_t GestioneItem(uint8_t n_item, uint8_t punt_item, char (*buffer)[51], const char* title,
                     uint16_t spazio)
{
    uint8_t precedente;
    uint8_t tasto;
    uint8_t i;

    setcolor(WHITE);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    settextjustify(CENTER_TEXT, TOP_TEXT);
    outtextxy(319, 50, title);
    setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
    rectangle(20, 40, 619, 100);
    settextjustify(LEFT_TEXT, 1);
    outtextxy(40, 420, txt_esc_uscita);
    setcolor(YELLOW);
    rectangle(0, 0, 639, 479);

    precedente = punt_item;
    cont = punt_item;

    for (;;) {
        // Blue puts the screen's background back behind the line just left; cyan marks the
        // current one. The items go over both.
        setfillstyle(SOLID_FILL, BLUE);
        bar(32, 120 + spazio * precedente, 480, 146 + spazio * precedente);
        setfillstyle(SOLID_FILL, CYAN);
        bar(32, 120 + spazio * cont, 480, 146 + spazio * cont);
        for (i = 0; i < n_item; i++) outtextxy(40, 130 + spazio * i, buffer[i]);
        precedente = cont;

        tasto = (uint8_t)getch();
        if (tasto == 0) tasto = (uint8_t)getch();

        // Plain and extended codes are compared alike: 'H' and 'P' move the cursor too.
        switch (tasto) {
        case 13: return cont;
        case 27:
        case 32: return tasto;
        case KEY_UP:
            if (cont == 0)
                cont = n_item - 1;
            else
                cont--;
            break;
        case KEY_DOWN:
            if (cont + 1 >= n_item)
                cont = 0;
            else
                cont++;
            break;
        default: break;
        }
    }
}

uint8_t ChiediValore(const char* title, const char* range, int8_t virgola, int8_t negativo,
                     int8_t si_clear, uint16_t x, uint16_t y)
{
    uint8_t n = 0;
    uint8_t tasto;
    uint8_t passo = 16;  // pixels from one character cell to the next
    int16_t riga = (int16_t)(y - 2);
    int16_t cella_alto = (int16_t)(y - 8);
    int16_t cella_basso = (int16_t)(y + 12);
    char s[2] = {0, 0};

    memset(dato, 0, sizeof dato);

    if (si_clear) {
        // The whole-screen form: its own box, the 8 x 8 font and cells of 8 pixels in a cyan bar.
        cleardevice();
        setcolor(YELLOW);
        setlinestyle(SOLID_LINE, 0, NORM_WIDTH);
        rectangle(0, 0, 639, 479);
        settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
        settextjustify(CENTER_TEXT, 1);
        setcolor(LIGHTGREEN);
        outtextxy(319, 30, title);
        setcolor(YELLOW);
        outtextxy(319, 219, range);
        setfillstyle(SOLID_FILL, CYAN);
        bar(279, 231, 359, 247);
        setcolor(WHITE);
        x = 280;
        passo = 8;
        riga = 239;
        cella_alto = 231;
        cella_basso = 247;
    } else {
        setcolor(WHITE);
        settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    }
    settextjustify(LEFT_TEXT, 1);

    for (;;) {
        tasto = (uint8_t)getch();
        if (tasto == 0) {
            getch();  // arrows and function keys are not for this field
            continue;
        }

        if (tasto == 8) {
            if (n > 0) {
                n--;
                dato[n] = 0;
                // The caller has set the fill to the field's colour.
                bar(x + passo * n, cella_alto, x + passo * (n + 1), cella_basso);
            }
            continue;
        }
        if (tasto == 13) return dato[0] != 0 ? 1 : 0;
        if (tasto == 27) return 0;

        if (n < 6 && ((tasto >= '0' && tasto <= '9') || (tasto == '.' && virgola && n > 0) ||
                      (tasto == '-' && negativo && n == 0))) {
            dato[n] = (char)tasto;
            s[0] = (char)tasto;
            outtextxy(x + passo * n, riga, s);
            n++;
        } else {
            Bip(tasto);
        }
    }
}

void ConvertiValore(uint8_t value, uint8_t segno, const char* unita)
{
    TestoNumero(buffer_stringhe[0], sizeof buffer_stringhe[0], value, segno, unita);
}

void ConvertiAnalogico(uint8_t value)
{
    TestoAnalogico(buffer_stringhe[0], sizeof buffer_stringhe[0], value);
}

// The key-help line at the foot of the setup and file screens, in white 8 x 8 print. 0x18 and
// 0x19 are the up and down arrows of that font.
void DisegnaAiuto(void)
{
    char aiuto[160];

    setcolor(WHITE);
    settextjustify(LEFT_TEXT, CENTER_TEXT);
    settextstyle(DEFAULT_FONT, HORIZ_DIR, 1);
    snprintf(aiuto, sizeof aiuto, "%s\x18%s\x19%s", txt_aiuto_settaggi, txt_aiuto_o,
             txt_aiuto_cambia);
    outtextxy(30, 470, aiuto);
}
