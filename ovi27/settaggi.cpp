// The frame of the setup screens: the layout of one setting, the paging key step, the entry
// reads, the short write helpers and the rpm entry they all use.
#include "ovi27/settaggi.h"

#include <cstdio>
#include <cstring>

#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "texts/texts.h"
#include "workshop/giornale.h"

uint8_t cont_settaggio;

int16_t LarghezzaRiga(uint8_t riga)
{
    // A text of 9 characters gives 16 × (9 / 2 + 3) = 16 × 7 = 112, so its bar runs from x 207 to
    // 431 around the centre 319.
    return (int16_t)(16 * (strlen(buffer_stringhe[riga]) / 2 + 3));
}

void BarraRiga(uint8_t riga, int16_t colore)
{
    int16_t w = LarghezzaRiga(riga);
    // A long line's bar would reach past the screen's frame: it stops just inside it.
    int16_t sinistra = (int16_t)(319 - w < 1 ? 1 : 319 - w);
    int16_t destra = (int16_t)(319 + w > 638 ? 638 : 319 + w);

    setfillstyle(SOLID_FILL, colore);
    bar(sinistra, 222 + 30 * riga, destra, 244 + 30 * riga);
}

void TestoRiga(uint8_t riga, int8_t si_memorizzata)
{
    if (si_memorizzata) {
        setcolor(LIGHTGREEN);
        settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 2);
    } else {
        setcolor(WHITE);
        settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    }
    outtextxy(319, 230 + 30 * riga, buffer_stringhe[riga]);
}

void DisegnaSchermoSettaggio(const char* titolo, const char* nome, uint8_t n_righe,
                             int8_t memorizzata, int8_t barra, int8_t si_suggerimento)
{
    uint8_t i;

    cleardevice();
    DisegnaAiuto();

    settextjustify(CENTER_TEXT, CENTER_TEXT);
    settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
    outtextxy(319, 30, titolo);

    setcolor(YELLOW);
    rectangle(0, 0, 639, 479);
    StampaStringa(nome);

    for (i = 0; i < n_righe; i++) {
        // The bar goes down before the line's text so that the text is drawn on top of it.
        if ((int8_t)i == barra) BarraRiga(i, CYAN);
        if (si_suggerimento && i == 0) continue;  // the hint below stands for the value being typed
        TestoRiga(i, (int8_t)((int8_t)i == memorizzata));
    }
    if (si_suggerimento) {
        setcolor(LIGHTGREEN);
        settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 2);
        outtextxy(319, 200, buffer_stringhe[1]);
    }
}

uint8_t TastoPagina(uint8_t ultimo)
{
    // A zero byte announces an extended key, whose scan code comes with the next getch.
    uint8_t tasto = (uint8_t)getch();

    if (tasto == 0) {
        tasto = (uint8_t)getch();
        switch (tasto) {
        case KEY_HOME:
            if (cont_settaggio == 0) return PAGINA_FERMA;
            cont_settaggio = 0;
            return PAGINA_DISEGNA;
        case KEY_UP:
            if (cont_settaggio == 0) return PAGINA_FERMA;
            cont_settaggio--;
            return PAGINA_DISEGNA;
        case KEY_END:
            if (cont_settaggio == ultimo) return PAGINA_FERMA;
            cont_settaggio = ultimo;
            return PAGINA_DISEGNA;
        case KEY_DOWN:
            // With >= a setting already past `ultimo` is not stepped further down.
            if (cont_settaggio >= ultimo) return PAGINA_FERMA;
            cont_settaggio++;
            return PAGINA_DISEGNA;
        default: Bip(tasto); return PAGINA_FERMA;
        }
    }
    switch (tasto) {
    case 13: return PAGINA_MODIFICA;
    case 27: return PAGINA_ESCI;
    // The live-data display covers this screen, so the same setting is drawn again when it
    // returns.
    case 32: VisualizzazioneParametri(); return PAGINA_DISEGNA;
    default: Bip(tasto); return PAGINA_FERMA;
    }
}

uint8_t LeggiSettaggi(const LetturaSettaggio* letture, uint8_t n_letture, uint8_t* buffer)
{
    uint8_t i, esito;

    for (i = 0; i < n_letture; i++) {
        // Each row asks for one byte. On a failure the bytes of the earlier rows stay in `buffer`.
        esito = RiceviDatoGenerale(letture[i].comando, 1, letture[i].indirizzo, 0);
        if (esito != 0) return esito;
        // `posizione` indexes the caller's buffer, which must be large enough for every row given.
        buffer[letture[i].posizione] = recived_byte;
    }
    return 0;
}
