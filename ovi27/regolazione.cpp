// The regulation screens' shared part: the text of a value from the globals, and the routine that
// draws a setting and runs its entry.
#include "ovi27/regolazione.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ovi27/ovi27.h"
#include "ovi27/settaggi.h"
#include "platform/graphics.h"
#include "texts/texts.h"
#include "valori/testi.h"
#include "workshop/giornale.h"

int8_t RegolazioneOff(const Regolazione* r, const uint8_t* buffer)
{
    return ValoreOff(r, buffer, tipo_tps);
}

void TestoRegolazione(const Regolazione* r, const uint8_t* buffer)
{
    TestoValore(r, buffer, tipo_accensione, tipo_tps, buffer_stringhe[0],
                sizeof buffer_stringhe[0]);
}

uint8_t DisegnaRegolazione(const char* titolo, const Regolazione* r, uint8_t* buffer,
                           int8_t inserimento, float* v)
{
    // A toggle holding a value is switched off by Enter without an entry: its value stays shown.
    int8_t entrata = inserimento && !(r->toggle && !RegolazioneOff(r, buffer));

    TestoRegolazione(r, buffer);
    snprintf(buffer_stringhe[1], sizeof buffer_stringhe[1], "%s", r->suggerimento);
    DisegnaSchermoSettaggio(titolo, r->nome, 1, 0, entrata ? 0 : -1, entrata);
    if (!inserimento) return REG_NIENTE;
    GiornaleModifica(r, r->nome, buffer, tipo_accensione, tipo_tps);
    if (!entrata) {
        buffer[r->posizione] = (uint8_t)r->off;
        return REG_OFF;
    }

    setfillstyle(SOLID_FILL, CYAN);  // Backspace clears a cell of the entry bar in cyan
    if (!ChiediValore("", "", r->virgola, r->codifica == CODIFICA_OFFSET, 0, 280, 230)) {
        if (!r->toggle) return REG_VUOTO;
        // Leaving the entry of a setting that is off confirms it off.
        buffer[r->posizione] = (uint8_t)r->off;
        return REG_OFF;
    }
    if (r->codifica == CODIFICA_OFFSET) {
        // A leading minus is the sign; "-" alone is minus nought.
        buffer[r->segno] = dato[0] == '-' ? 1 : 0;
        if (buffer[r->segno]) memmove(dato, dato + 1, strlen(dato));
    }
    *v = (float)atof(dato);
    return REG_VALORE;
}
