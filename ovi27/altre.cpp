// The other configuration: the actuator's opening and under-default steps when the TPS leaves
// idle, and its position while the oxygen sensor is cold.
#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/settaggi.h"
#include "texts/texts.h"

int16_t ConfiguraAltre(void)
{
    uint8_t buffer[25] = {0};
    uint8_t esito;
    int8_t disegna = 1;
    uint8_t pagina;

    esito = LeggiSettaggi(righe_altre.letture, righe_altre.n_letture, buffer);
    if (esito) return esito;
    PreparaAltre(buffer);

    cont_settaggio = 0;
    for (;;) {
        if (disegna) DisegnaAltre(cont_settaggio, buffer, 0);
        pagina = TastoPagina(righe_altre.n_settaggi - 1);
        if (pagina == PAGINA_ESCI) return 27;
        if (pagina == PAGINA_MODIFICA && DisegnaAltre(cont_settaggio, buffer, 1)) return 1;
        disegna = pagina != PAGINA_FERMA;
    }
}

uint8_t DisegnaAltre(uint8_t settaggio, uint8_t* buffer, int8_t inserimento)
{
    float v = 0;
    uint8_t esito;

    if (settaggio >= righe_altre.n_settaggi) return 0;
    esito = DisegnaRegolazione(txt_titolo_altre, &righe_altre.settaggi[settaggio], buffer,
                               inserimento, &v);
    if (esito == REG_NIENTE) return 0;

    switch (settaggio) {
    case 0:
        if (esito == REG_VALORE) buffer[0] = ByteLimitato(v, 0, 254);
        if (ScriviPar(184, buffer[0])) return 1;
        break;
    case 1:
        if (esito == REG_VUOTO) return 0;
        buffer[1] = ByteLimitato(v, 0, 255);
        if (ScriviPar(185, buffer[1])) return 1;
        break;
    case 2:
        // Leaving the entry without a value writes the byte held again.
        if (esito == REG_VALORE) buffer[2] = ByteOffset(v, buffer[3]);
        if (ScriviPar(221, buffer[2])) return 1;
        break;
    }
    return 0;
}
