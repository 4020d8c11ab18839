// The cruising setup: the oxygen value, step times, first-lean enriching steps, actuator travel
// and out-of-idle starting position of the unit's regulation at cruise.
#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/righe_schermi.h"
#include "ovi27/settaggi.h"
#include "texts/texts.h"

// Reads at entry, in this order. Copy 7 is the sign byte of setting 6, copy 19 Par 194 as read.
static const LetturaSettaggio letture_fuori_minimo[] = {
    {7, 196, 0}, {7, 177, 1}, {7, 178, 2}, {7, 211, 3},
    {7, 208, 4}, {7, 209, 5}, {7, 183, 6}, {7, 194, 19},
};

static const Regolazione fuori_minimo[] = {
    {txt_fm_sonda, txt_ins_volt_05, 0, CODIFICA_VOLT, NESSUN_OFF, NESSUN_OFF, 0, 1, 0},
    {txt_fm_arricchimento, txt_ins_msec_20_120, 1, CODIFICA_MSEC, NESSUN_OFF, NESSUN_OFF, 0, 0, 0},
    {txt_fm_smagrimento, txt_ins_msec_20_120, 2, CODIFICA_MSEC, NESSUN_OFF, NESSUN_OFF, 0, 0, 0},
    {txt_passi_primo_magro, txt_ins_0_10, 3, CODIFICA_CONTEGGIO, NESSUN_OFF, NESSUN_OFF, 0, 0, 0},
    {txt_apertura_max_default, txt_inserisci_valore, 4, CODIFICA_CONTEGGIO, NESSUN_OFF, NESSUN_OFF,
     0, 0, 0},
    {txt_apertura_min_default, txt_inserisci_valore, 5, CODIFICA_CONTEGGIO, NESSUN_OFF, NESSUN_OFF,
     0, 0, 0},
    {txt_fm_posizione, txt_ins_offset, 6, CODIFICA_OFFSET, 127, NESSUN_OFF, 7, 0, 1},
};

#define ULTIMO_FUORI_MINIMO 6

const RigheSchermo righe_fuori_minimo = {
    txt_titolo_fuori_minimo,
    letture_fuori_minimo,
    sizeof letture_fuori_minimo / sizeof letture_fuori_minimo[0],
    fuori_minimo,
    sizeof fuori_minimo / sizeof fuori_minimo[0],
};

void PreparaFuoriMinimo(uint8_t* buffer) { buffer[7] = SegnoOffset(buffer[6]); }

int16_t ConfiguraFuoriMinimo(void)
{
    uint8_t buffer[25] = {0};
    uint8_t esito;
    int8_t disegna = 1;
    uint8_t pagina;

    esito = LeggiSettaggi(letture_fuori_minimo,
                          sizeof letture_fuori_minimo / sizeof letture_fuori_minimo[0], buffer);
    if (esito) return esito;
    PreparaFuoriMinimo(buffer);

    cont_settaggio = 0;
    for (;;) {
        if (disegna) DisegnaFuoriMinimo(cont_settaggio, buffer, 0);
        pagina = TastoPagina(ULTIMO_FUORI_MINIMO);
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

    if (settaggio > ULTIMO_FUORI_MINIMO) return 0;
    esito = DisegnaRegolazione(txt_titolo_fuori_minimo, &fuori_minimo[settaggio], buffer,
                               inserimento, &v);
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
