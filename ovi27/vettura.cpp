// The vehicle setup (main-menu key 2): ignition type, changeover, sensors, emulation, opening
// limits, cut-off, driving condition and memory erase, one setting at a time; each confirmed
// change is written to the unit at once.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "ovi27/regolazione.h"
#include "ovi27/settaggi.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "texts/texts.h"
#include "workshop/giornale.h"

// The last setting (one per name).
enum { ULTIMO_SETTAGGIO = sizeof txt_vettura_voci / sizeof txt_vettura_voci[0] - 1 };

// The configuration byte each single-write option setting (2, 3, 4, 5, 10) is written to.
static const uint8_t indirizzi_opzioni[11] = {0, 0, 14, 15, 3, 2, 0, 0, 0, 0, 9};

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
// new type, all inside one programming-mode bracket. The copy and tipo_accensione take the new
// type only when the whole bracket went through; after a failure the screen is left and the next
// visit reads the unit, so that a change made again rescales from what the unit holds and never
// twice.
static uint8_t CambiaAccensione(uint8_t* buffer, uint8_t nuovo)
{
    uint8_t vecchio = buffer[0];
    uint8_t giri = CambiaRiferimentiGiri(vecchio, nuovo, buffer[1]);
    uint8_t cutoff = CambiaRiferimentiGiri(vecchio, nuovo, buffer[COPIA_GIRI_CUTOFF]);
    uint8_t wot = 0;
    uint8_t esito;

    Programmazione(1);
    ScriviCfg(4, nuovo);
    ScriviPar(219, giri);
    ScriviPar(201, cutoff);
    if (LeggiPar(213, &wot) == 0) {
        wot = CambiaRiferimentiGiri(vecchio, nuovo, wot);
        ScriviPar(213, wot);
    }
    esito = Programmazione(0);
    if (esito) return esito;
    buffer[0] = nuovo;
    buffer[1] = giri;
    buffer[COPIA_GIRI_CUTOFF] = cutoff;
    buffer[COPIA_WOT] = wot;
    tipo_accensione = nuovo;
    return 0;
}

// The emulation type, inside programming mode.
static uint8_t CambiaEmulazione(uint8_t* buffer, uint8_t opzione)
{
    uint8_t esito;

    Programmazione(1);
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
    esito = Programmazione(0);
    if (esito == 0) buffer[6] = opzione;
    return esito;
}

// The cut-off, inside programming mode: off at once, or on with its speed and position asked in
// two steps. Esc in either step leaves it as it was in the unit. Nothing is asked when
// programming mode could not be switched on.
static uint8_t CambiaCutOff(uint8_t* buffer, uint8_t opzione, uint8_t n_righe)
{
    float v;
    uint8_t posizione;
    uint8_t esito;

    if (Programmazione(1)) return Programmazione(0);
    if (opzione == 0) {
        ScriviCfg(0, 0);
        esito = Programmazione(0);
        if (esito == 0) buffer[9] = 0;
        return esito;
    }
    snprintf(buffer_stringhe[1], sizeof buffer_stringhe[1], "%s", txt_inserisci_valore);
    SpaccaReni((int8_t)n_righe, txt_giri_cutoff);
    setfillstyle(SOLID_FILL, CYAN);
    if (ChiediValore("", "", 0, 0, 0, 280, 230) == 0) return Programmazione(0);
    buffer[COPIA_GIRI_CUTOFF] = RiferimentoGiri((float)atof(dato), buffer[0]);

    snprintf(buffer_stringhe[1], sizeof buffer_stringhe[1], "%s", txt_valore_20_240);
    SpaccaReni((int8_t)n_righe, txt_posizione_cutoff);
    setfillstyle(SOLID_FILL, CYAN);
    if (ChiediValore("", "", 0, 0, 0, 280, 230) == 0) return Programmazione(0);
    v = (float)atof(dato);
    if (v > 240)
        posizione = 240;
    else if (v < 20)
        posizione = 20;
    else
        posizione = (uint8_t)v;

    ScriviPar(202, posizione);
    ScriviPar(201, buffer[COPIA_GIRI_CUTOFF]);
    ScriviCfg(0, 1);
    esito = Programmazione(0);
    if (esito) return esito;
    buffer[9] = 1;
    buffer[COPIA_POS_CUTOFF] = posizione;
    return 0;
}

// A value setting (1, 7, 8): the number typed in the bar the layout drew, clamped, written, and
// then stored in the copy. The comparisons use the number as typed, so nothing wraps in 8 bits.
static uint8_t ModificaValore(uint8_t settaggio, uint8_t* buffer)
{
    float v;
    uint8_t b = 0;
    uint8_t esito = 0;

    setfillstyle(SOLID_FILL, CYAN);
    if (ChiediValore("", "", 0, 0, 0, 280, 230) == 0) return 0;
    v = (float)atof(dato);
    switch (settaggio) {
    case 1:
        b = RiferimentoGiri(v, buffer[0]);
        esito = ScriviPar(219, b);
        break;
    case 7:
        b = v > 240 ? 240 : (uint8_t)v;
        if (buffer[8] > v) b = buffer[8];
        esito = ScriviCfg(11, b);
        break;
    case 8:
        b = buffer[7] < v ? buffer[7] : (uint8_t)v;
        if (v < 20) b = 20;
        esito = ScriviCfg(12, b);
        break;
    }
    if (esito == 0) buffer[settaggio] = b;
    return esito;
}

uint8_t DisegnaSettaggio(uint8_t settaggio, uint8_t* buffer, int8_t inserimento, int8_t n_opzioni)
{
    uint8_t n_righe;
    int8_t memorizzata;
    int8_t cursore, precedente;
    uint8_t tasto;
    uint8_t esito;
    int8_t valore = settaggio == 1 || settaggio == 7 || settaggio == 8;

    RiempiSlot(settaggio, buffer, n_opzioni, &n_righe, &memorizzata);
    // A byte that is no option of the setting: no line is stored, the cursor starts on the first.
    cursore = memorizzata >= 0 ? memorizzata : 0;
    if (inserimento)
        GiornaleModifica(nullptr, txt_vettura_voci[settaggio], buffer, tipo_accensione, tipo_tps);
    if (!inserimento) {
        DisegnaSchermoSettaggio(txt_menu_gen[1], txt_vettura_voci[settaggio], n_righe, memorizzata,
                                -1, 0);
        return 0;
    }
    if (valore) {
        DisegnaSchermoSettaggio(txt_menu_gen[1], txt_vettura_voci[settaggio], n_righe, memorizzata,
                                0, 1);
        return ModificaValore(settaggio, buffer);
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

    // A write that fails ends the screen (the time-out screen has been shown, or the key that
    // stopped it taken): the copy and the globals keep what was read, and the next visit reads
    // the unit afresh.
    switch (settaggio) {
    case 0: return CambiaAccensione(buffer, (uint8_t)cursore);
    case 6: return CambiaEmulazione(buffer, (uint8_t)cursore);
    case 9: return CambiaCutOff(buffer, (uint8_t)cursore, n_righe);
    case ULTIMO_SETTAGGIO:
        // The memory erase: the unit goes back to its standard parameters; the screen ends. The
        // log has it as the reset it is, not as a write of Cfg 7. The unit's parameters are kept
        // first, and nothing is erased when they could not be: the screen ends all the same.
        if (PuntoPrima("erase") == 0) CancellaMemoria();
        return 1;
    }
    esito = ScriviCfg(indirizzi_opzioni[settaggio], (uint8_t)cursore);
    if (esito) return esito;
    buffer[settaggio] = (uint8_t)cursore;
    if (settaggio == 4) tipo_tps = (uint8_t)cursore;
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
    if ((esito = LeggiSettaggi(righe_vettura.letture, 1, buffer)) != 0) return esito;
    tipo_accensione = buffer[0];
    if ((esito = LeggiSettaggi(righe_vettura.letture + 1, 4, buffer)) != 0) return esito;
    tipo_tps = buffer[4];
    if ((esito = LeggiSettaggi(righe_vettura.letture + 5, 8, buffer)) != 0) return esito;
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
