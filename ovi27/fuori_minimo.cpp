// The cruising setup: the oxygen value, step times, first-lean enriching steps, actuator travel
// and out-of-idle starting position of the unit's regulation at cruise.
#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/righe_schermi.h"
#include "ovi27/settaggi.h"
#include "texts/texts.h"

// Reads at entry, in this order. Copy 7 is the sign byte of setting 6, copy 19 Par 194 as read.
static const LetturaSettaggio letture_fuori_minimo[] = {
    {LINK_LEGGI_PAR, 196, 0}, {LINK_LEGGI_PAR, 177, 1},  {LINK_LEGGI_PAR, 178, 2},
    {LINK_LEGGI_PAR, 211, 3}, {LINK_LEGGI_PAR, 208, 4},  {LINK_LEGGI_PAR, 209, 5},
    {LINK_LEGGI_PAR, 183, 6}, {LINK_LEGGI_PAR, 194, 19},
};

static const Regolazione fuori_minimo[] = {
    {.nome = txt_fm_sonda,
     .suggerimento = txt_ins_volt_05,
     .posizione = 0,
     .codifica = CODIFICA_VOLT,
     .virgola = 1},
    {.nome = txt_fm_arricchimento,
     .suggerimento = txt_ins_msec_20_120,
     .posizione = 1,
     .codifica = CODIFICA_MSEC},
    {.nome = txt_fm_smagrimento,
     .suggerimento = txt_ins_msec_20_120,
     .posizione = 2,
     .codifica = CODIFICA_MSEC},
    {.nome = txt_passi_primo_magro,
     .suggerimento = txt_ins_0_10,
     .posizione = 3,
     .codifica = CODIFICA_CONTEGGIO},
    {.nome = txt_apertura_max_default,
     .suggerimento = txt_inserisci_valore,
     .posizione = 4,
     .codifica = CODIFICA_CONTEGGIO},
    {.nome = txt_apertura_min_default,
     .suggerimento = txt_inserisci_valore,
     .posizione = 5,
     .codifica = CODIFICA_CONTEGGIO},
    {.nome = txt_fm_posizione,
     .suggerimento = txt_ins_offset,
     .posizione = 6,
     .codifica = CODIFICA_OFFSET,
     .off = 127,
     .segno = 7,
     .toggle = 1},
};

// The last setting: the table is read from 0 to here.
enum { ULTIMO_FUORI_MINIMO = sizeof fuori_minimo / sizeof fuori_minimo[0] - 1 };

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
