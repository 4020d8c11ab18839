// The cruising setup: the oxygen value, step times, first-lean enriching steps, actuator travel
// and out-of-idle starting position of the unit's regulation at cruise.
#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/settaggi.h"
#include "texts/texts.h"

int16_t ConfiguraFuoriMinimo(void)
{
    uint8_t buffer[25] = {0};
    uint8_t esito;
    int8_t disegna = 1;
    uint8_t pagina;

    esito = LeggiSettaggi(righe_fuori_minimo.letture, righe_fuori_minimo.n_letture, buffer);
    if (esito) return esito;
    PreparaFuoriMinimo(buffer);

    cont_settaggio = 0;
    for (;;) {
        if (disegna) DisegnaFuoriMinimo(cont_settaggio, buffer, 0);
        pagina = TastoPagina(righe_fuori_minimo.n_settaggi - 1);
        if (pagina == PAGINA_ESCI) return 27;
        if (pagina == PAGINA_MODIFICA && DisegnaFuoriMinimo(cont_settaggio, buffer, 1)) return 1;
        disegna = pagina != PAGINA_FERMA;
    }
}

uint8_t DisegnaFuoriMinimo(uint8_t settaggio, uint8_t* buffer, int8_t inserimento)
{
    float v = 0;
    uint8_t b;
    uint8_t esito;

    if (settaggio >= righe_fuori_minimo.n_settaggi) return 0;
    esito = DisegnaRegolazione(txt_titolo_fuori_minimo, &righe_fuori_minimo.settaggi[settaggio],
                               buffer, inserimento, &v);
    if (esito == REG_NIENTE || esito == REG_VUOTO) return 0;

    switch (settaggio) {
    case 0:
        // Par 197 takes the same byte as Par 196; Par 194 is raised as by the idle reference.
        b = ByteVolt(v, 26, 255);
        buffer[0] = b;
        // The bracket sends nothing more after a failure and then leaves programming mode.
        Programmazione(1);
        ScriviPar(196, b);
        ScriviPar(197, b);
        if (buffer[19] < b) ScriviPar(194, SommaLimitata(b, 2));
        if (Programmazione(0)) return 1;
        break;
    case 1:
    case 2:
        b = ByteLimitato(v, 20, 120);
        buffer[settaggio] = b;
        if (ScriviPar(settaggio == 1 ? 177 : 178, b)) return 1;
        break;
    case 3:
        b = ByteLimitato(v, 0, 10);
        buffer[3] = b;
        if (ScriviPar(211, b)) return 1;
        break;
    case 4:
    case 5:
        b = ByteLimitato(v, 0, 255);
        buffer[settaggio] = b;
        if (ScriviPar(settaggio == 4 ? 208 : 209, b)) return 1;
        break;
    case 6:
        if (esito == REG_VALORE) buffer[6] = ByteOffset(v, buffer[7]);
        if (ScriviPar(183, buffer[6])) return 1;
        break;
    }
    return 0;
}
