// The W.O.T. setup: the oxygen reference, first-lean enriching steps, the TPS and rpm thresholds
// of the wide-open-throttle condition and the actuator position in open loop.
#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/righe_schermi.h"
#include "ovi27/settaggi.h"
#include "texts/texts.h"

// Reads at entry, in this order. The TPS threshold (copy 2) is converted to volts after them.
static const LetturaSettaggio letture_sbananata[] = {
    {7, 198, 0}, {7, 217, 1}, {7, 193, 2}, {7, 213, 3}, {4, 6, 4},
};

static const Regolazione sbananata[] = {
    {txt_sb_sonda, txt_ins_volt_05, 0, CODIFICA_VOLT, NESSUN_OFF, NESSUN_OFF, 0, 1, 0},
    {txt_passi_primo_magro, txt_ins_0_10, 1, CODIFICA_CONTEGGIO, NESSUN_OFF, NESSUN_OFF, 0, 0, 0},
    {txt_sb_tps, txt_inserisci_valore, 2, CODIFICA_VOLT, NESSUN_OFF, NESSUN_OFF, 0, 1, 0},
    {txt_sb_giri, txt_inserisci_valore, 3, CODIFICA_GIRI, NESSUN_OFF, NESSUN_OFF, 0, 0, 0},
    {txt_sb_anello_aperto, txt_valore_20_240, 4, CODIFICA_CONTEGGIO, 0, NESSUN_OFF, 0, 0, 1},
};

#define ULTIMO_SBANANATA 4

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
