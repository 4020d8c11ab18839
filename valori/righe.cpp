// The setup screens' rows as data: each screen's reads at entry and its value settings, and the
// lookups from a byte of the unit to the setting that shows it.
#include "valori/righe.h"

#include <cstdio>

#include "texts/texts.h"
#include "valori/codifiche.h"
#include "valori/testi.h"

// --- The vehicle setup ---------------------------------------------------------------------
// The thirteen reads at entry, in their order.
static const LetturaSettaggio letture_vettura[] = {
    {LINK_LEGGI_CFG, 4, 0},  {LINK_LEGGI_PAR, 219, 1},  {LINK_LEGGI_CFG, 14, 2},
    {LINK_LEGGI_CFG, 15, 3}, {LINK_LEGGI_CFG, 3, 4},    {LINK_LEGGI_CFG, 2, 5},
    {LINK_LEGGI_CFG, 1, 6},  {LINK_LEGGI_PAR, 204, 7},  {LINK_LEGGI_PAR, 205, 8},
    {LINK_LEGGI_CFG, 0, 9},  {LINK_LEGGI_PAR, 201, 14}, {LINK_LEGGI_PAR, 202, 15},
    {LINK_LEGGI_CFG, 9, 10},
};

// The value settings held in parameter bytes, as the screen shows them: the changeover speed and
// the cut-off speed in rpm (under the ignition type of copy 0), the opening limits and
// the cut-off position as numbers. Settings 7 and 8 build their hints from the copy; the rows
// carry the plain one.
static const Regolazione valori_vettura[] = {
    {.nome = txt_vettura_voci[1],
     .suggerimento = txt_inserisci_valore,
     .posizione = 1,
     .codifica = CODIFICA_GIRI},
    {.nome = txt_vettura_voci[7],
     .suggerimento = txt_inserisci_valore,
     .posizione = 7,
     .codifica = CODIFICA_CONTEGGIO},
    {.nome = txt_vettura_voci[8],
     .suggerimento = txt_inserisci_valore,
     .posizione = 8,
     .codifica = CODIFICA_CONTEGGIO},
    {.nome = txt_giri_cutoff,
     .suggerimento = txt_inserisci_valore,
     .posizione = COPIA_GIRI_CUTOFF,
     .codifica = CODIFICA_GIRI},
    {.nome = txt_posizione_cutoff,
     .suggerimento = txt_valore_20_240,
     .posizione = COPIA_POS_CUTOFF,
     .codifica = CODIFICA_CONTEGGIO},
};

const RigheSchermo righe_vettura = {
    txt_menu_gen[1],
    letture_vettura,
    sizeof letture_vettura / sizeof letture_vettura[0],
    valori_vettura,
    sizeof valori_vettura / sizeof valori_vettura[0],
};

// --- The idle setup -------------------------------------------------------------------------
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

const RigheSchermo righe_minimo = {
    txt_titolo_minimo,
    letture_minimo,
    sizeof letture_minimo / sizeof letture_minimo[0],
    minimo,
    sizeof minimo / sizeof minimo[0],
};

// --- The cruising setup ---------------------------------------------------------------------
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

const RigheSchermo righe_fuori_minimo = {
    txt_titolo_fuori_minimo,
    letture_fuori_minimo,
    sizeof letture_fuori_minimo / sizeof letture_fuori_minimo[0],
    fuori_minimo,
    sizeof fuori_minimo / sizeof fuori_minimo[0],
};

// --- The W.O.T. setup -----------------------------------------------------------------------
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

const RigheSchermo righe_sbananata = {
    txt_titolo_sbananata,
    letture_sbananata,
    sizeof letture_sbananata / sizeof letture_sbananata[0],
    sbananata,
    sizeof sbananata / sizeof sbananata[0],
};

// --- The other configuration ----------------------------------------------------------------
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

const RigheSchermo righe_altre = {
    txt_titolo_altre,
    letture_altre,
    sizeof letture_altre / sizeof letture_altre[0],
    altre,
    sizeof altre / sizeof altre[0],
};

const RigheSchermo* const schermi_settaggi[N_SCHERMI_SETTAGGI] = {
    &righe_vettura, &righe_minimo, &righe_fuori_minimo, &righe_sbananata, &righe_altre};

// --- Preparing a copy -------------------------------------------------------------------------

void PreparaMinimo(uint8_t* copia) { copia[9] = SegnoOffset(copia[5]); }

void PreparaFuoriMinimo(uint8_t* copia) { copia[7] = SegnoOffset(copia[6]); }

void PreparaSbananata(uint8_t* copia, uint8_t tipo_tps, uint8_t isteresi_bosch)
{
    copia[2] = SogliaTpsDaUnita(copia[2], tipo_tps, isteresi_bosch);
}

void PreparaAltre(uint8_t* copia) { copia[3] = SegnoOffset(copia[2]); }

int8_t ValoreOff(const Regolazione* r, const uint8_t* copia, uint8_t tipo_tps)
{
    int16_t b = copia[r->posizione];

    if (r->codifica == CODIFICA_TPS_FISSO)
        return TpsFissoOff((uint8_t)b, copia[r->segno], tipo_tps);
    return r->off != NESSUN_OFF && (b == r->off || b == r->off_anche);
}

void TestoValore(const Regolazione* r, const uint8_t* copia, uint8_t tipo_accensione,
                 uint8_t tipo_tps, char* s, int n)
{
    uint8_t b = copia[r->posizione];

    if (ValoreOff(r, copia, tipo_tps)) {
        snprintf(s, (size_t)n, "%s", txt_reg_off);
        return;
    }
    switch (r->codifica) {
    case CODIFICA_VOLT: TestoAnalogico(s, n, b); break;
    case CODIFICA_MSEC: TestoNumero(s, n, b, 0, txt_reg_msec); break;
    case CODIFICA_OFFSET: TestoNumero(s, n, b, copia[r->segno], ""); break;
    case CODIFICA_GIRI: TestoGiri(s, (uint16_t)n, b, tipo_accensione); break;
    case CODIFICA_TPS_FISSO:
        TestoAnalogico(s, n, TpsFissoDaUnita(b, copia[r->segno], tipo_tps));
        break;
    default: TestoNumero(s, n, b, 0, ""); break;
    }
}

// --- From a byte to its setting ---------------------------------------------------------------
// A screen reads each address once and shows each copy position in one row at most (a test holds
// the tables to that), so the first match is the only one.

const RigheSchermo* SchermoDellaRiga(const Regolazione* r)
{
    int i;

    for (i = 0; i < N_SCHERMI_SETTAGGI; i++) {
        const RigheSchermo* s = schermi_settaggi[i];
        if (r >= s->settaggi && r < s->settaggi + s->n_settaggi) return s;
    }
    return nullptr;
}

const Regolazione* RigaPerNome(const RigheSchermo* s, const char* nome)
{
    uint8_t i;

    for (i = 0; nome && i < s->n_settaggi; i++)
        if (s->settaggi[i].nome == nome) return &s->settaggi[i];
    return nullptr;
}

int16_t PosizioneLetta(const RigheSchermo* s, uint8_t lettura, uint8_t indirizzo)
{
    uint8_t i;

    for (i = 0; i < s->n_letture; i++)
        if (s->letture[i].comando == lettura && s->letture[i].indirizzo == indirizzo)
            return s->letture[i].posizione;
    return -1;
}

const Regolazione* RigaInPosizione(const RigheSchermo* s, int16_t posizione)
{
    uint8_t i;

    for (i = 0; posizione >= 0 && i < s->n_settaggi; i++)
        if (s->settaggi[i].posizione == posizione) return &s->settaggi[i];
    return nullptr;
}

const Regolazione* RigaAltrove(const RigheSchermo* escluso, uint8_t lettura, uint8_t indirizzo)
{
    const Regolazione* r;
    int i;

    for (i = 0; i < N_SCHERMI_SETTAGGI; i++) {
        if (schermi_settaggi[i] == escluso) continue;
        r = RigaInPosizione(schermi_settaggi[i],
                            PosizioneLetta(schermi_settaggi[i], lettura, indirizzo));
        if (r) return r;
    }
    return nullptr;
}
