// The vehicle setup (main-menu key 2): ignition type, changeover, sensors, emulation, opening
// limits, cut-off, driving condition and memory erase, one setting at a time; each confirmed
// change is written to the unit at once.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/righe_schermi.h"
#include "ovi27/settaggi.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "texts/texts.h"
#include "workshop/giornale.h"

// The last setting, and the copy positions of the cut-off's two values and of the W.O.T. speed
// read during an ignition-type change.
enum { ULTIMO_SETTAGGIO = 11, COPIA_WOT = 12, COPIA_GIRI_CUTOFF = 14, COPIA_POS_CUTOFF = 15 };

// The thirteen reads at entry, in their order.
static const LetturaSettaggio letture_vettura[13] = {
    {4, 4, 0},   {7, 219, 1}, {4, 14, 2}, {4, 15, 3},   {4, 3, 4},    {4, 2, 5},  {4, 1, 6},
    {7, 204, 7}, {7, 205, 8}, {4, 0, 9},  {7, 201, 14}, {7, 202, 15}, {4, 9, 10},
};

// Setting 6 keeps its first two options swapped in Cfg 1; the same swap maps both ways.
static uint8_t ScambiaEmulazione(uint8_t b)
{
    if (b == 0) return 1;
    if (b == 1) return 0;
    return b;
}

uint8_t CambiaRiferimentiGiri(uint8_t vecchio, uint8_t nuovo, uint8_t valore)
{
    // 120 / cylinders: the reference keeps the same rpm under the new type.
    uint8_t fattori[4] = {30, 24, 20, 15};
    uint16_t f_vecchio = vecchio <= 3 ? fattori[vecchio] : 30;
    uint16_t f_nuovo = nuovo <= 3 ? fattori[nuovo] : 30;
    uint16_t r = (uint16_t)((uint16_t)valore * f_nuovo / f_vecchio);

    return r > 255 ? 255 : (uint8_t)r;
}

void SpaccaReni(int8_t n_settaggi, const char* s)
{
    int8_t i;

    settextjustify(CENTER_TEXT, CENTER_TEXT);
    setfillstyle(SOLID_FILL, BLUE);
    bar(10, 192, 629, 214);
    for (i = 0; i < n_settaggi; i++) {
        if (i == 0) {
            BarraRiga(0, CYAN);
        } else {
            setfillstyle(SOLID_FILL, BLUE);
            bar(10, 222 + 30 * i, 629, 244 + 30 * i);
        }
    }
    setcolor(LIGHTGREEN);
    settextstyle(TRIPLEX_SCR_FONT, HORIZ_DIR, 2);
    outtextxy(319, 200, buffer_stringhe[1]);
    if (s[0] != 0) {
        setfillstyle(SOLID_FILL, BLUE);
        bar(2, 90, 637, 170);
        setcolor(YELLOW);
        settextstyle(COMPLEX_FONT, HORIZ_DIR, 2);
        StampaStringa(s);
    }
}

// Fills the slots of setting `settaggio` from the copy; gives the number of lines and the stored
// line (-1 when the unit holds a byte that is no option of the setting).
static void RiempiSlot(uint8_t settaggio, const uint8_t* buffer, int8_t n_opzioni, uint8_t* n_righe,
                       int8_t* memorizzata)
{
    char* s1 = buffer_stringhe[1];
    size_t n1 = sizeof buffer_stringhe[1];
    int8_t i;

    memset(buffer_stringhe, 0, sizeof buffer_stringhe);
    *n_righe = 0;
    *memorizzata = 0;
    switch (settaggio) {
    case 1:
        TestoGiri(buffer_stringhe[0], sizeof buffer_stringhe[0], buffer[1], buffer[0]);
        snprintf(s1, n1, "%s", txt_inserisci_valore);
        *n_righe = 1;
        break;
    case 7:
        ConvertiValore(buffer[7], 0, "");
        snprintf(s1, n1, "%s%u%s", txt_valore_da, (unsigned)buffer[8], txt_valore_a_240);
        *n_righe = 1;
        break;
    case 8:
        ConvertiValore(buffer[8], 0, "");
        snprintf(s1, n1, "%s%u%s", txt_valore_20_a, (unsigned)buffer[7], txt_valore_chiusa);
        *n_righe = 1;
        break;
    case 9:
        snprintf(buffer_stringhe[0], sizeof buffer_stringhe[0], "%s", txt_vettura_opzioni[9][0]);
        snprintf(s1, n1, "%s", txt_vettura_opzioni[9][1]);
        *n_righe = 2;
        if (buffer[9] != 0) {
            char giri[16];
            TestoGiri(giri, sizeof giri, buffer[COPIA_GIRI_CUTOFF], buffer[0]);
            snprintf(buffer_stringhe[3], sizeof buffer_stringhe[3], "%s = %s", txt_giri_cutoff,
                     giri);
            snprintf(buffer_stringhe[4], sizeof buffer_stringhe[4], "%s = %u", txt_posizione_cutoff,
                     (unsigned)buffer[COPIA_POS_CUTOFF]);
            *n_righe = 5;
            *memorizzata = 1;
        }
        break;
    case 11:
        snprintf(s1, n1, "%s", txt_premi_cancella);
        *memorizzata = -1;
        break;
    default:
        for (i = 0; i < n_opzioni; i++)
            snprintf(buffer_stringhe[i], sizeof buffer_stringhe[i], "%s",
                     txt_vettura_opzioni[settaggio][i]);
        *n_righe = (uint8_t)n_opzioni;
        *memorizzata = buffer[settaggio] < n_opzioni ? (int8_t)buffer[settaggio] : -1;
        break;
    }
}

// The ignition-type change: every rpm reference is rescaled so that it keeps its speed under the
// new type. Inside programming mode; the first failing exchange ends it, leaving programming mode
// on, and the copy keeps what was formed so far.
static void CambiaAccensione(uint8_t* buffer, uint8_t nuovo)
{
    uint8_t vecchio = buffer[0];

    if (Programmazione(1) || ScriviCfg(4, nuovo)) return;
    buffer[1] = CambiaRiferimentiGiri(vecchio, nuovo, buffer[1]);
    if (ScriviPar(219, buffer[1])) return;
    buffer[COPIA_GIRI_CUTOFF] = CambiaRiferimentiGiri(vecchio, nuovo, buffer[COPIA_GIRI_CUTOFF]);
    if (ScriviPar(201, buffer[COPIA_GIRI_CUTOFF]) || LeggiPar(213, &buffer[COPIA_WOT])) return;
    buffer[COPIA_WOT] = CambiaRiferimentiGiri(vecchio, nuovo, buffer[COPIA_WOT]);
    if (ScriviPar(213, buffer[COPIA_WOT]) || Programmazione(0)) return;
    buffer[0] = nuovo;
    tipo_accensione = nuovo;
}

// The emulation type, inside programming mode: only switching it on is examined.
static void CambiaEmulazione(uint8_t* buffer, uint8_t opzione)
{
    if (Programmazione(1)) return;
    ScriviCfg(1, ScambiaEmulazione(opzione));
    if (opzione == 0) {
        // The square wave's timing: high and low time (20 ms steps), the disconnected phase and
        // the pulses before it.
        ScriviPar(169, 18);
        ScriviPar(170, 18);
        ScriviPar(171, 0);
        ScriviPar(173, 0);
        ScriviPar(172, 0);
    }
    Programmazione(0);
    buffer[6] = opzione;
}

// The cut-off, inside programming mode: off at once, or on with its speed and position asked in
// two steps. Esc in either step leaves it as it was in the unit.
static void CambiaCutOff(uint8_t* buffer, uint8_t opzione, uint8_t n_righe)
{
    float v;

    if (Programmazione(1)) return;
    if (opzione == 0) {
        ScriviCfg(0, 0);
        buffer[9] = 0;
        Programmazione(0);
        return;
    }
    snprintf(buffer_stringhe[1], sizeof buffer_stringhe[1], "%s", txt_inserisci_valore);
    SpaccaReni((int8_t)n_righe, txt_giri_cutoff);
    setfillstyle(SOLID_FILL, CYAN);
    if (ChiediValore("", "", 0, 0, 0, 280, 230) == 0) {
        Programmazione(0);
        return;
    }
    buffer[COPIA_GIRI_CUTOFF] = RiferimentoGiri((float)atof(dato), buffer[0]);

    snprintf(buffer_stringhe[1], sizeof buffer_stringhe[1], "%s", txt_valore_20_240);
    SpaccaReni((int8_t)n_righe, txt_posizione_cutoff);
    setfillstyle(SOLID_FILL, CYAN);
    if (ChiediValore("", "", 0, 0, 0, 280, 230) == 0) {
        Programmazione(0);
        return;
    }
    v = (float)atof(dato);
    if (v > 240)
        buffer[COPIA_POS_CUTOFF] = 240;
    else if (v < 20)
        buffer[COPIA_POS_CUTOFF] = 20;
    else
        buffer[COPIA_POS_CUTOFF] = (uint8_t)v;

    buffer[9] = 1;
    ScriviPar(202, buffer[COPIA_POS_CUTOFF]);
    ScriviPar(201, buffer[COPIA_GIRI_CUTOFF]);
    ScriviCfg(0, 1);
    Programmazione(0);
}

// A value setting (1, 7, 8): the number typed in the bar the layout drew, clamped, stored in the
// copy and written. The comparisons use the number as typed, so nothing wraps in 8 bits.
static void ModificaValore(uint8_t settaggio, uint8_t* buffer)
{
    float v;

    setfillstyle(SOLID_FILL, CYAN);
    if (ChiediValore("", "", 0, 0, 0, 280, 230) == 0) return;
    v = (float)atof(dato);
    switch (settaggio) {
    case 1:
        buffer[1] = RiferimentoGiri(v, buffer[0]);
        ScriviPar(219, buffer[1]);
        break;
    case 7:
        buffer[7] = v > 240 ? 240 : (uint8_t)v;
        if (buffer[8] > v) buffer[7] = buffer[8];
        ScriviCfg(11, buffer[7]);
        break;
    case 8:
        buffer[8] = buffer[7] < v ? buffer[7] : (uint8_t)v;
        if (v < 20) buffer[8] = 20;
        ScriviCfg(12, buffer[8]);
        break;
    }
}

uint8_t DisegnaSettaggio(uint8_t settaggio, uint8_t* buffer, int8_t inserimento, int8_t n_opzioni)
{
    uint8_t n_righe;
    int8_t memorizzata;
    int8_t cursore, precedente;
    uint8_t tasto;
    int8_t valore = settaggio == 1 || settaggio == 7 || settaggio == 8;

    RiempiSlot(settaggio, buffer, n_opzioni, &n_righe, &memorizzata);
    // A byte that is no option of the setting: no line is stored, the cursor starts on the first.
    cursore = memorizzata >= 0 ? memorizzata : 0;
    if (inserimento) GiornaleModifica(nullptr, txt_vettura_voci[settaggio], buffer);
    if (!inserimento) {
        DisegnaSchermoSettaggio(txt_menu_gen[1], txt_vettura_voci[settaggio], n_righe, memorizzata,
                                -1, 0);
        return 0;
    }
    if (valore) {
        DisegnaSchermoSettaggio(txt_menu_gen[1], txt_vettura_voci[settaggio], n_righe, memorizzata,
                                0, 1);
        ModificaValore(settaggio, buffer);
        return 0;
    }
    DisegnaSchermoSettaggio(txt_menu_gen[1], txt_vettura_voci[settaggio], n_righe, memorizzata,
                            n_opzioni > 0 ? cursore : -1, settaggio == ULTIMO_SETTAGGIO);

    // The option list (or, for the memory erase, Enter and Esc alone).
    precedente = cursore;
    for (;;) {
        tasto = (uint8_t)getch();
        if (tasto == 0) {
            tasto = (uint8_t)getch();
            if (n_opzioni > 0 && tasto == KEY_UP)
                cursore = cursore == 0 ? (int8_t)(n_opzioni - 1) : (int8_t)(cursore - 1);
            else if (n_opzioni > 0 && tasto == KEY_DOWN)
                cursore = cursore >= n_opzioni - 1 ? 0 : (int8_t)(cursore + 1);
            else
                Bip(tasto);
        } else if (tasto == 27) {
            return 0;
        } else if (tasto == 13) {
            break;
        } else {
            Bip(tasto);
        }
        if (cursore != precedente) {
            BarraRiga((uint8_t)precedente, BLUE);
            TestoRiga((uint8_t)precedente, (int8_t)(precedente == memorizzata));
            BarraRiga((uint8_t)cursore, CYAN);
            TestoRiga((uint8_t)cursore, (int8_t)(cursore == memorizzata));
            precedente = cursore;
        }
    }

    switch (settaggio) {
    case 0: CambiaAccensione(buffer, (uint8_t)cursore); break;
    case 2:
        ScriviCfg(14, (uint8_t)cursore);
        buffer[2] = (uint8_t)cursore;
        break;
    case 3:
        ScriviCfg(15, (uint8_t)cursore);
        buffer[3] = (uint8_t)cursore;
        break;
    case 4:
        ScriviCfg(3, (uint8_t)cursore);
        buffer[4] = (uint8_t)cursore;
        tipo_tps = (uint8_t)cursore;
        break;
    case 5:
        ScriviCfg(2, (uint8_t)cursore);
        buffer[5] = (uint8_t)cursore;
        break;
    case 6: CambiaEmulazione(buffer, (uint8_t)cursore); break;
    case 9: CambiaCutOff(buffer, (uint8_t)cursore, n_righe); break;
    case 10:
        ScriviCfg(9, (uint8_t)cursore);
        buffer[10] = (uint8_t)cursore;
        break;
    case ULTIMO_SETTAGGIO:
        // The memory erase: the unit goes back to its standard parameters; the screen ends.
        ScriviCfg(7, 0);
        return 1;
    }
    return 0;
}

int16_t ConfiguraVettura(void)
{
    uint8_t buffer[25];
    uint8_t opzioni[25] = {6, 0, 2, 4, 6, 6, 3, 0, 0, 2, 2, 0};
    uint8_t esito;
    int8_t ridisegna;

    memset(buffer, 0, sizeof buffer);
    // The globals follow the unit as soon as their byte is in.
    if ((esito = LeggiSettaggi(letture_vettura, 1, buffer)) != 0) return esito;
    tipo_accensione = buffer[0];
    if ((esito = LeggiSettaggi(letture_vettura + 1, 4, buffer)) != 0) return esito;
    tipo_tps = buffer[4];
    if ((esito = LeggiSettaggi(letture_vettura + 5, 8, buffer)) != 0) return esito;
    buffer[6] = ScambiaEmulazione(buffer[6]);

    cont_settaggio = 0;
    ridisegna = 1;
    for (;;) {
        if (ridisegna) DisegnaSettaggio(cont_settaggio, buffer, 0, (int8_t)opzioni[cont_settaggio]);
        ridisegna = 1;
        switch (TastoPagina(ULTIMO_SETTAGGIO)) {
        case PAGINA_FERMA: ridisegna = 0; break;
        case PAGINA_MODIFICA:
            esito = DisegnaSettaggio(cont_settaggio, buffer, 1, (int8_t)opzioni[cont_settaggio]);
            if (esito != 0) return esito;
            break;
        case PAGINA_ESCI: return 27;
        }
    }
}

// --- Rows for the parameter-file inspector ---------------------------------------------------
// The value settings held in parameter bytes, as the screen shows them: the changeover speed and
// the cut-off speed in rpm (ignition type copy 0, which is tipo_accensione), the opening limits and
// the cut-off position as numbers. Settings 7 and 8 build their hints from the copy; the rows
// carry the plain one.
static const Regolazione valori_vettura[] = {
    {txt_vettura_voci[1], txt_inserisci_valore, 1, CODIFICA_GIRI, NESSUN_OFF, NESSUN_OFF, 0, 0, 0},
    {txt_vettura_voci[7], txt_inserisci_valore, 7, CODIFICA_CONTEGGIO, NESSUN_OFF, NESSUN_OFF, 0, 0,
     0},
    {txt_vettura_voci[8], txt_inserisci_valore, 8, CODIFICA_CONTEGGIO, NESSUN_OFF, NESSUN_OFF, 0, 0,
     0},
    {txt_giri_cutoff, txt_inserisci_valore, COPIA_GIRI_CUTOFF, CODIFICA_GIRI, NESSUN_OFF,
     NESSUN_OFF, 0, 0, 0},
    {txt_posizione_cutoff, txt_valore_20_240, COPIA_POS_CUTOFF, CODIFICA_CONTEGGIO, NESSUN_OFF,
     NESSUN_OFF, 0, 0, 0},
};

const RigheSchermo righe_vettura = {
    txt_menu_gen[1],
    letture_vettura,
    sizeof letture_vettura / sizeof letture_vettura[0],
    valori_vettura,
    sizeof valori_vettura / sizeof valori_vettura[0],
};
