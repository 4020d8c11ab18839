// The W.O.T. setup: the oxygen reference, first-lean enriching steps, the TPS and rpm thresholds
// of the wide-open-throttle condition and the actuator position in open loop.
#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/righe_schermi.h"
#include "ovi27/settaggi.h"
#include "texts/texts.h"

// Reads at entry, in this order. The TPS threshold (copy 2) is converted to volts after them.
static const LetturaSettaggio letture_sbananata[] = {
    {LINK_LEGGI_PAR, 198, 0}, {LINK_LEGGI_PAR, 217, 1}, {LINK_LEGGI_PAR, 193, 2},
    {LINK_LEGGI_PAR, 213, 3}, {LINK_LEGGI_CFG, 6, 4},
};

static const Regolazione sbananata[] = {
    {.nome = txt_sb_sonda,
     .suggerimento = txt_ins_volt_05,
     .posizione = 0,
     .codifica = CODIFICA_VOLT,
     .virgola = 1},
    {.nome = txt_passi_primo_magro,
     .suggerimento = txt_ins_0_10,
     .posizione = 1,
     .codifica = CODIFICA_CONTEGGIO},
    {.nome = txt_sb_tps,
     .suggerimento = txt_inserisci_valore,
     .posizione = 2,
     .codifica = CODIFICA_VOLT,
     .virgola = 1},
    {.nome = txt_sb_giri,
     .suggerimento = txt_inserisci_valore,
     .posizione = 3,
     .codifica = CODIFICA_GIRI},
    {.nome = txt_sb_anello_aperto,
     .suggerimento = txt_valore_20_240,
     .posizione = 4,
     .codifica = CODIFICA_CONTEGGIO,
     .off = 0,
     .toggle = 1},
};

// The last setting: the table is read from 0 to here.
enum { ULTIMO_SBANANATA = sizeof sbananata / sizeof sbananata[0] - 1 };

const RigheSchermo righe_sbananata = {
    txt_titolo_sbananata,
    letture_sbananata,
    sizeof letture_sbananata / sizeof letture_sbananata[0],
    sbananata,
    sizeof sbananata / sizeof sbananata[0],
};

void PreparaSbananata(uint8_t* buffer)
{
    // isteresi_bosch is the value read at start-up.
    buffer[2] = SogliaTpsDaUnita(buffer[2], tipo_tps, isteresi_bosch);
}

int16_t ConfiguraSbananata(void)
{
    uint8_t buffer[25] = {0};
    uint8_t esito;
    int8_t disegna = 1;
    uint8_t pagina;

    esito = LeggiSettaggi(letture_sbananata, sizeof letture_sbananata / sizeof letture_sbananata[0],
                          buffer);
    if (esito) return esito;
    PreparaSbananata(buffer);

    cont_settaggio = 0;
    for (;;) {
        if (disegna) DisegnaSbananata(cont_settaggio, buffer, 0);
        pagina = TastoPagina(ULTIMO_SBANANATA);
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

    if (settaggio > ULTIMO_SBANANATA) return 0;
    esito =
        DisegnaRegolazione(txt_titolo_sbananata, &sbananata[settaggio], buffer, inserimento, &v);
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
