// The other configuration: the actuator's opening and under-default steps when the TPS leaves
// idle, and its position while the oxygen sensor is cold.
#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/righe_schermi.h"
#include "ovi27/settaggi.h"
#include "texts/texts.h"

// Reads at entry, in this order. Copy 3 is the sign byte of setting 2.
static const LetturaSettaggio letture_altre[] = {
    {LINK_LEGGI_PAR, 184, 0},
    {LINK_LEGGI_PAR, 185, 1},
    {LINK_LEGGI_PAR, 221, 2},
};

static const Regolazione altre[] = {
    // 255 is off, so a typed value stops at 254.
    {.nome = txt_al_apertura,
     .suggerimento = txt_inserisci_valore,
     .posizione = 0,
     .codifica = CODIFICA_CONTEGGIO,
     .off = 255,
     .toggle = 1},
    {.nome = txt_al_economia,
     .suggerimento = txt_inserisci_valore,
     .posizione = 1,
     .codifica = CODIFICA_CONTEGGIO},
    // No OFF code: 127 is shown as a number like any other byte.
    {.nome = txt_al_sonda_fredda,
     .suggerimento = txt_ins_offset,
     .posizione = 2,
     .codifica = CODIFICA_OFFSET,
     .segno = 3},
};

// The last setting: the table is read from 0 to here.
enum { ULTIMO_ALTRE = sizeof altre / sizeof altre[0] - 1 };

const RigheSchermo righe_altre = {
    txt_titolo_altre,
    letture_altre,
    sizeof letture_altre / sizeof letture_altre[0],
    altre,
    sizeof altre / sizeof altre[0],
};

void PreparaAltre(uint8_t* buffer) { buffer[3] = SegnoOffset(buffer[2]); }

int16_t ConfiguraAltre(void)
{
    uint8_t buffer[25] = {0};
    uint8_t esito;
    int8_t disegna = 1;
    uint8_t pagina;

    esito = LeggiSettaggi(letture_altre, sizeof letture_altre / sizeof letture_altre[0], buffer);
    if (esito) return esito;
    PreparaAltre(buffer);

    cont_settaggio = 0;
    for (;;) {
        if (disegna) DisegnaAltre(cont_settaggio, buffer, 0);
        pagina = TastoPagina(ULTIMO_ALTRE);
        if (pagina == PAGINA_ESCI) return 27;
        if (pagina == PAGINA_MODIFICA && DisegnaAltre(cont_settaggio, buffer, 1)) return 1;
        disegna = pagina != PAGINA_FERMA;
    }
}

uint8_t DisegnaAltre(uint8_t settaggio, uint8_t* buffer, int8_t inserimento)
{
    float v = 0;
    uint8_t esito;

    if (settaggio > ULTIMO_ALTRE) return 0;
    esito = DisegnaRegolazione(txt_titolo_altre, &altre[settaggio], buffer, inserimento, &v);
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
