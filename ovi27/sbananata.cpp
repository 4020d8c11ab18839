// The W.O.T. setup: the oxygen reference, first-lean enriching steps, the TPS and rpm thresholds
// of the wide-open-throttle condition and the actuator position in open loop.
#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/settaggi.h"
#include "texts/texts.h"

int16_t ConfiguraSbananata(void)
{
    uint8_t buffer[25] = {0};
    uint8_t esito;
    int8_t disegna = 1;
    uint8_t pagina;

    esito = LeggiSettaggi(righe_sbananata.letture, righe_sbananata.n_letture, buffer);
    if (esito) return esito;
    PreparaSbananata(buffer, tipo_tps, isteresi_bosch);

    cont_settaggio = 0;
    for (;;) {
        if (disegna) DisegnaSbananata(cont_settaggio, buffer, 0);
        pagina = TastoPagina(righe_sbananata.n_settaggi - 1);
        if (pagina == PAGINA_ESCI) return 27;
        if (pagina == PAGINA_MODIFICA && DisegnaSbananata(cont_settaggio, buffer, 1)) return 1;
        disegna = pagina != PAGINA_FERMA;
    }
}

uint8_t DisegnaSbananata(uint8_t settaggio, uint8_t* buffer, int8_t inserimento)
{
    float v = 0;
    uint8_t b;
    uint8_t esito;

    if (settaggio >= righe_sbananata.n_settaggi) return 0;
    esito = DisegnaRegolazione(txt_titolo_sbananata, &righe_sbananata.settaggi[settaggio], buffer,
                               inserimento, &v);
    if (esito == REG_NIENTE || esito == REG_VUOTO) return 0;

    switch (settaggio) {
    case 0:
        // Unlike the idle and cruise references, this one leaves Par 194 alone.
        b = ByteVolt(v, 26, 255);
        buffer[0] = b;
        if (ScriviPar(198, b)) return 1;
        break;
    case 1:
        b = ByteLimitato(v, 0, 10);
        buffer[1] = b;
        if (ScriviPar(217, b)) return 1;
        break;
    case 2:
        // Read from Par 193, written to Cfg 8 in the unit's form for the TPS type; the copy keeps
        // the volts typed.
        b = ByteVolt(v, 0, 255);
        buffer[2] = b;
        if (ScriviCfg(8, SogliaTpsPerUnita(b, tipo_tps, isteresi_bosch))) return 1;
        break;
    case 3:
        b = RiferimentoGiri(v, tipo_accensione);
        buffer[3] = b;
        if (ScriviPar(213, b)) return 1;
        break;
    case 4:
        if (esito == REG_VALORE) buffer[4] = ByteLimitato(v, 20, 240);
        if (ScriviCfg(6, buffer[4])) return 1;
        break;
    }
    return 0;
}
