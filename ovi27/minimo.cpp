// The idle setup: the oxygen reference, step times, actuator travel and starting position, fixed
// TPS value and the two hysteresis values of the unit's regulation at idle.
#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/settaggi.h"
#include "texts/texts.h"

int16_t ConfiguraMinimo(void)
{
    uint8_t buffer[25] = {0};
    uint8_t esito;
    int8_t disegna = 1;
    uint8_t pagina;

    esito = LeggiSettaggi(righe_minimo.letture, righe_minimo.n_letture, buffer);
    if (esito) return esito;
    PreparaMinimo(buffer);

    cont_settaggio = 0;
    for (;;) {
        if (disegna) DisegnaMinimo(cont_settaggio, buffer, 0);
        pagina = TastoPagina(righe_minimo.n_settaggi - 1);
        if (pagina == PAGINA_ESCI) return 27;
        if (pagina == PAGINA_MODIFICA && DisegnaMinimo(cont_settaggio, buffer, 1)) return 1;
        disegna = pagina != PAGINA_FERMA;
    }
}

uint8_t DisegnaMinimo(uint8_t settaggio, uint8_t* buffer, int8_t inserimento)
{
    float v = 0;
    uint8_t b;
    uint8_t vecchio;
    uint8_t r;
    uint8_t esito;

    if (settaggio >= righe_minimo.n_settaggi) return 0;
    esito = DisegnaRegolazione(txt_titolo_minimo, &righe_minimo.settaggi[settaggio], buffer,
                               inserimento, &v);
    if (esito == REG_NIENTE || esito == REG_VUOTO) return 0;

    switch (settaggio) {
    case 0:
        // The oxygen reference also raises Par 194 when the byte read at entry is below it.
        b = ByteVolt(v, 26, 255);
        buffer[0] = b;
        // The bracket sends nothing more after a failure and then leaves programming mode.
        Programmazione(1);
        ScriviPar(195, b);
        if (buffer[19] < b) ScriviPar(194, SommaLimitata(b, 2));
        if (Programmazione(0)) return 1;
        break;
    case 1:
    case 2:
        b = ByteLimitato(v, 40, 120);
        buffer[settaggio] = b;
        if (ScriviPar(settaggio == 1 ? 174 : 175, b)) return 1;
        break;
    case 3:
    case 4:
        b = ByteLimitato(v, 0, 255);
        buffer[settaggio] = b;
        if (ScriviPar(settaggio == 3 ? 206 : 207, b)) return 1;
        break;
    case 5:
        if (esito == REG_VALORE) buffer[5] = ByteOffset(v, buffer[9]);
        if (ScriviPar(182, buffer[5])) return 1;
        break;
    case 6:
        // Typed in volts without rounding; above 5 V the fixed value goes off. Off is 0 in Cfg 13.
        // The copy takes the byte sent, so that the screen shows what the unit now holds.
        b = 0;
        if (esito == REG_VALORE) {
            float t = v * 256.0f / 5.0f;
            if (t <= 255) b = TpsFissoPerUnita((uint8_t)t, buffer[7], tipo_tps);
        }
        buffer[6] = b;
        if (ScriviCfg(13, b)) return 1;
        break;
    case 7:
        // A raised TPS hysteresis raises Par 191 by as much, read and written back inside the
        // same programming-mode bracket.
        vecchio = buffer[7];
        b = ByteVolt(v, 0, 25);
        buffer[7] = b;
        r = 0;
        Programmazione(1);
        ScriviPar(190, b);
        if (b > vecchio && LeggiPar(191, &r) == 0) ScriviPar(191, SommaLimitata(r, b - vecchio));
        if (Programmazione(0)) return 1;
        break;
    case 8:
        // isteresi_bosch keeps the value read at start-up.
        b = ByteVolt(v, 0, 128);
        buffer[8] = b;
        if (ScriviPar(189, b)) return 1;
        break;
    }
    return 0;
}
