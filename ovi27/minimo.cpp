// The idle setup: the oxygen reference, step times, actuator travel and starting position, fixed
// TPS value and the two hysteresis values of the unit's regulation at idle.
#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/righe_schermi.h"
#include "ovi27/settaggi.h"
#include "texts/texts.h"

// Reads at entry, in this order. Copy 9 is the sign byte of setting 5, copy 19 Par 194 as read;
// copy 6 keeps Cfg 13 as the unit holds it.
static const LetturaSettaggio letture_minimo[] = {
    {LINK_LEGGI_PAR, 195, 0},  {LINK_LEGGI_PAR, 174, 1}, {LINK_LEGGI_PAR, 175, 2},
    {LINK_LEGGI_PAR, 206, 3},  {LINK_LEGGI_PAR, 207, 4}, {LINK_LEGGI_PAR, 182, 5},
    {LINK_LEGGI_CFG, 13, 6},   {LINK_LEGGI_PAR, 190, 7}, {LINK_LEGGI_PAR, 189, 8},
    {LINK_LEGGI_PAR, 194, 19},
};

static const Regolazione minimo[] = {
    {.nome = txt_min_sonda,
     .suggerimento = txt_ins_volt_05,
     .posizione = 0,
     .codifica = CODIFICA_VOLT,
     .virgola = 1},
    {.nome = txt_min_arricchimento,
     .suggerimento = txt_ins_msec_40_120,
     .posizione = 1,
     .codifica = CODIFICA_MSEC},
    {.nome = txt_min_smagrimento,
     .suggerimento = txt_ins_msec_40_120,
     .posizione = 2,
     .codifica = CODIFICA_MSEC},
    {.nome = txt_apertura_max_default,
     .suggerimento = txt_inserisci_valore,
     .posizione = 3,
     .codifica = CODIFICA_CONTEGGIO},
    {.nome = txt_apertura_min_default,
     .suggerimento = txt_inserisci_valore,
     .posizione = 4,
     .codifica = CODIFICA_CONTEGGIO},
    {.nome = txt_min_posizione,
     .suggerimento = txt_ins_offset,
     .posizione = 5,
     .codifica = CODIFICA_OFFSET,
     .off = 127,
     .segno = 9,
     .toggle = 1},
    // The fixed TPS value is held as the unit's Cfg 13, off as 0, shown through the TPS
    // hysteresis of copy 7.
    {.nome = txt_min_tps_fisso,
     .suggerimento = txt_inserisci_valore,
     .posizione = 6,
     .codifica = CODIFICA_TPS_FISSO,
     .off = 0,
     .segno = 7,
     .virgola = 1,
     .toggle = 1},
    {.nome = txt_min_isteresi_tps,
     .suggerimento = txt_ins_volt_0_05,
     .posizione = 7,
     .codifica = CODIFICA_VOLT,
     .virgola = 1},
    {.nome = txt_min_isteresi_bosch,
     .suggerimento = txt_ins_volt_0_25,
     .posizione = 8,
     .codifica = CODIFICA_VOLT,
     .virgola = 1},
};

// The last setting: the table is read from 0 to here.
enum { ULTIMO_MINIMO = sizeof minimo / sizeof minimo[0] - 1 };

const RigheSchermo righe_minimo = {
    txt_titolo_minimo,
    letture_minimo,
    sizeof letture_minimo / sizeof letture_minimo[0],
    minimo,
    sizeof minimo / sizeof minimo[0],
};

void PreparaMinimo(uint8_t* buffer) { buffer[9] = SegnoOffset(buffer[5]); }

int16_t ConfiguraMinimo(void)
{
    uint8_t buffer[25] = {0};
    uint8_t esito;
    int8_t disegna = 1;
    uint8_t pagina;

    esito = LeggiSettaggi(letture_minimo, sizeof letture_minimo / sizeof letture_minimo[0], buffer);
    if (esito) return esito;
    PreparaMinimo(buffer);

    cont_settaggio = 0;
    for (;;) {
        if (disegna) DisegnaMinimo(cont_settaggio, buffer, 0);
        pagina = TastoPagina(ULTIMO_MINIMO);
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

    if (settaggio > ULTIMO_MINIMO) return 0;
    esito = DisegnaRegolazione(txt_titolo_minimo, &minimo[settaggio], buffer, inserimento, &v);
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
