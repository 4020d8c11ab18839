// The regulation screens' shared part: the encodings of the unit's bytes, the text of a value,
// and the routine that draws a setting and runs its entry.
#include "ovi27/regolazione.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ovi27/ovi27.h"
#include "ovi27/settaggi.h"
#include "platform/graphics.h"
#include "texts/texts.h"
#include "workshop/giornale.h"

uint8_t ByteVolt(float v, uint8_t minimo, uint8_t massimo)
{
    // The product in single precision, the half added in double: the sum C forms for
    // float + 0.5, kept so that every typed value gives the same byte as before.
    double t = (double)(v * 256.0f / 5.0f) + 0.5;

    if (t < minimo) return minimo;
    if (t > massimo) return massimo;
    return (uint8_t)t;
}

uint8_t ByteLimitato(float v, uint8_t minimo, uint8_t massimo)
{
    if (v > massimo) return massimo;
    if (v < minimo) return minimo;
    return (uint8_t)v;
}

uint8_t ByteOffset(float v, uint8_t segno)
{
    uint8_t modulo = v > 100 ? 100 : (uint8_t)v;

    return segno ? (uint8_t)(modulo + 128) : modulo;
}

uint8_t SegnoOffset(uint8_t b) { return b > 127 ? 1 : 0; }

uint8_t SommaLimitata(uint16_t a, uint16_t b) { return a + b > 255 ? 255 : (uint8_t)(a + b); }

// TPS types 1 and 3 are inverted sensors: the unit keeps 255 - b for them.
static int8_t TpsInvertito(uint8_t tipo) { return tipo == 1 || tipo == 3; }

uint8_t TpsFissoDaUnita(uint8_t cfg13, uint8_t par190, uint8_t tipo)
{
    uint8_t b = cfg13;

    if (b > par190) b = (uint8_t)(b - par190);
    // Inverted whatever the hysteresis, as the byte was formed.
    if (TpsInvertito(tipo)) b = (uint8_t)(255 - b);
    return b;
}

uint8_t TpsFissoPerUnita(uint8_t b, uint8_t par190, uint8_t tipo)
{
    uint8_t s = TpsInvertito(tipo) ? (uint8_t)(255 - b) : b;

    // 0 switches the fixed value off; otherwise the unit keeps it raised by the hysteresis.
    return s == 0 ? 0 : SommaLimitata(par190, s);
}

uint8_t SogliaTpsDaUnita(uint8_t par193, uint8_t tipo, uint8_t isteresi)
{
    uint8_t b = par193;

    if (TpsInvertito(tipo)) b = (uint8_t)(255 - b);
    if (tipo == 4) b = SommaLimitata(b, isteresi);
    return b;
}

uint8_t SogliaTpsPerUnita(uint8_t b, uint8_t tipo, uint8_t isteresi)
{
    if (TpsInvertito(tipo)) return (uint8_t)(255 - b);
    if (tipo == 4) return b > isteresi ? (uint8_t)(b - isteresi) : 0;
    return b;
}

int8_t TpsFissoOff(uint8_t cfg13, uint8_t par190, uint8_t tipo)
{
    uint8_t b = cfg13;

    if (b == 0) return 1;
    // The byte as the unit forms it (less the hysteresis, inverted only when there is one):
    // 255 means off as well. That is 255 itself with no hysteresis (or a hysteresis of 255 on a
    // sensor that is not inverted); with a hysteresis 255 is a value raised by it.
    if (b > par190) b = (uint8_t)(b - par190);
    if (TpsInvertito(tipo) && par190 != 0) b = (uint8_t)(255 - b);
    return b == 255;
}

int8_t RegolazioneOff(const Regolazione* r, const uint8_t* buffer)
{
    int16_t b = buffer[r->posizione];

    if (r->codifica == CODIFICA_TPS_FISSO)
        return TpsFissoOff((uint8_t)b, buffer[r->segno], tipo_tps);
    return r->off != NESSUN_OFF && (b == r->off || b == r->off_anche);
}

void TestoRegolazione(const Regolazione* r, const uint8_t* buffer)
{
    uint8_t b = buffer[r->posizione];

    if (RegolazioneOff(r, buffer)) {
        snprintf(buffer_stringhe[0], sizeof buffer_stringhe[0], "%s", txt_reg_off);
        return;
    }
    switch (r->codifica) {
    case CODIFICA_VOLT: ConvertiAnalogico(b); break;
    case CODIFICA_MSEC: ConvertiValore(b, 0, txt_reg_msec); break;
    case CODIFICA_OFFSET: ConvertiValore(b, buffer[r->segno], ""); break;
    case CODIFICA_GIRI:
        TestoGiri(buffer_stringhe[0], sizeof buffer_stringhe[0], b, tipo_accensione);
        break;
    case CODIFICA_TPS_FISSO:
        ConvertiAnalogico(TpsFissoDaUnita(b, buffer[r->segno], tipo_tps));
        break;
    default: ConvertiValore(b, 0, ""); break;
    }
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
    GiornaleModifica(r, r->nome, buffer);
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
