// The job log: what was changed in the unit, when, from what to what, and with what outcome. The
// setting's name, the old and new values come from the setup screens' rows and value texts
// (valori/), the names and OFF in the English edition's words. Everything it writes it is told:
// the outcomes, the types, the session; it reads nothing of the screens or the link.
#include "workshop/giornale.h"

#include <cstdio>
#include <cstring>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/records.h"
#include "texts/texts.h"
#include "valori/codifiche.h"
#include "valori/testi.h"
#include "workshop/csv.h"
#include "workshop/inglese.h"
#include "workshop/sessione.h"

static int handle = -1;
static int8_t avvisato = 0;  // the one line on standard error has been written
static char ora_riga[32];    // the time of the line being built

// Lines that could not be written since the log was last written: how many, the times of the
// first and the last, and why.
static int32_t persi = 0;
static char perso_primo[32], perso_ultimo[32];
static char perso_perche[128];
// The loads that another run left unfinished have been looked for (once per run).
static int8_t riletto = 0;

// What the unit is known to hold (from a read or a write that succeeded), -1 unknown; [0]
// configuration bytes, [1] parameter bytes.
static int16_t noti[2][256];
static int8_t noti_pronti = 0;

// The edit under way.
static const RigheSchermo* schermo = nullptr;
static const Regolazione* riga_modifica = nullptr;
static const char* nome_modifica = nullptr;
static const uint8_t* copia_modifica = nullptr;
static uint8_t copia_prima[25];
static uint8_t scritture = 0;  // data writes of this edit so far
// The unit's types the edit's screen shows its values under.
static uint8_t accensione_modifica = 0, tps_modifica = 0;
// The ignition type written by an ignition-type change under way (-1 none): the rpm references it
// rescales are shown under it, as the screen shows them once the change is over.
static int16_t accensione_nuova = -1;

static void Dimentica(void)
{
    memset(noti, 0xFF, sizeof noti);
    noti_pronti = 1;
}

static void Avvisa(const char* perche)
{
    if (avvisato) return;
    avvisato = 1;
    fprintf(stderr, "ovi27: job log %s not written (%s); the work goes on without it\n",
            GIORNALE_FILE, perche);
}

// Appends the text of a line (the header first into a new log): 0 written, else 1 and why.
static int Aggiungi(const RigaCsv* riga, char* perche, int n)
{
    if (handle < 0) {
        handle = file_append_open(GIORNALE_FILE, perche, n);
        if (handle < 0) return 1;
    }
    if (file_append_headed(handle, GIORNALE_INTESTAZIONE, riga->testo, riga->lun, perche, n) != 0)
        return 1;
    return 0;
}

static void Inizio(RigaCsv* riga, const char* azione);

// Appends one finished line; opens the log on first use (and again after a failed open). A line
// that cannot be written is counted; the first line written after it says how many were lost.
static void Scrivi(RigaCsv* riga)
{
    char perche[128] = "";

    CsvFine(riga);
    if (riga->troppo) return;
    if (persi > 0) {
        RigaCsv perse;
        Inizio(&perse, "lost");
        CsvTesto(&perse, perso_perche);
        CsvTesto(&perse, nullptr);
        CsvTesto(&perse, nullptr);
        CsvIntero(&perse, persi);
        CsvTesto(&perse, perso_primo);
        CsvTesto(&perse, perso_ultimo);
        CsvTesto(&perse, "not written");
        CsvFine(&perse);
        if (Aggiungi(&perse, perche, sizeof perche) == 0) {
            persi = 0;
            avvisato = 0;  // a new failure is said again
        }
    }
    if (persi == 0 && Aggiungi(riga, perche, sizeof perche) == 0) {
        file_append_sync_later(handle);
        return;
    }
    if (persi == 0) {
        snprintf(perso_primo, sizeof perso_primo, "%s", ora_riga);
        snprintf(perso_perche, sizeof perso_perche, "%s", perche);
    }
    persi++;
    snprintf(perso_ultimo, sizeof perso_ultimo, "%s", ora_riga);
    Avvisa(perche);
}

// The first five fields: time, edition, port, unit, action; the unit's hardware version as text.
static void InizioDi(RigaCsv* riga, const char* azione, const char* edizione, const char* porta,
                     const char* unita)
{
    CsvInizia(riga);
    if (calendar_iso8601(clock_seconds(), ora_riga, sizeof ora_riga) != 0) ora_riga[0] = 0;
    CsvTesto(riga, ora_riga);
    CsvTesto(riga, edizione);
    CsvTesto(riga, porta);
    CsvTesto(riga, unita);
    CsvTesto(riga, azione);
}

// The first five fields of a line of this run.
static void Inizio(RigaCsv* riga, const char* azione)
{
    char unita[16] = "";

    if (SessioneHwv() >= 0) snprintf(unita, sizeof unita, "%d", (int)SessioneHwv());
    InizioDi(riga, azione, SessioneNomeEdizione(), SessionePorta(), unita[0] ? unita : nullptr);
}

// A byte field: the number, or empty when below 0.
static void Byte(RigaCsv* riga, long b)
{
    if (b >= 0)
        CsvIntero(riga, b);
    else
        CsvTesto(riga, nullptr);
}

// The rest of a line that is not a write: the file's name (as the file system holds it), address,
// old, new, old_value, new_value, outcome.
static void Fine(RigaCsv* riga, const char* file, long nuovo, const char* esito)
{
    CsvNomeFile(riga, file);
    CsvTesto(riga, nullptr);
    CsvTesto(riga, nullptr);
    Byte(riga, nuovo);
    CsvTesto(riga, nullptr);
    CsvTesto(riga, nullptr);
    CsvTesto(riga, esito);
    Scrivi(riga);
}

// The outcome of an exchange: ESITO_....
static const char* Esito(uint8_t esito)
{
    if (esito == ESITO_FATTO) return "ok";
    return esito == ESITO_TASTO ? "stopped by a key" : "given up";
}

// The outcome of a file transfer (0 done, 1 given up, 2 the file, 3 a key); `non_fatto` says
// what became of the file.
static const char* EsitoFile(uint8_t esito, const char* non_fatto)
{
    if (esito == 2) return non_fatto;
    if (esito == 3) return "stopped by a key";
    return esito == 1 ? "given up" : "ok";
}

// The ignition type the values after a write are shown under: the one an ignition-type change of
// this edit wrote, else the screen's.
static uint8_t AccensioneDopo(void)
{
    return accensione_nuova >= 0 ? (uint8_t)accensione_nuova : accensione_modifica;
}

// The value of row `r` as its screen shows it from `copia` under ignition type `accensione`, into
// s; OFF in the English words.
static void TestoRiga(const Regolazione* r, const uint8_t* copia, uint8_t accensione, char* s,
                      int n)
{
    if (ValoreOff(r, copia, tps_modifica))
        snprintf(s, (size_t)n, "%s", OffInglese());
    else
        TestoValore(r, copia, accensione, tps_modifica, s, n);
}

// The option a vehicle setting's byte stands for, in the English words; the number when the byte
// is no option of the setting. `unita` says whether b is the unit's byte or the screen's copy.
static void TestoOpzione(uint8_t settaggio, uint8_t b, int8_t unita, char* s, int n)
{
    uint8_t opzione = OpzioneVettura(settaggio, b, unita);
    const char* t = OpzioneInglese(settaggio, opzione);

    if (t)
        snprintf(s, (size_t)n, "%s", t);
    else
        snprintf(s, (size_t)n, "%u", (unsigned)opzione);
}

// The byte at `indirizzo` (read by command `lettura`) as a screen other than the edit's shows it:
// its setting's name into *nome, the values before (the byte the unit was known to hold) and after
// (`valore`) into prima and dopo, under the ignition type the edit writes. Nothing when no screen
// shows the byte.
static void Altrove(uint8_t lettura, uint8_t indirizzo, uint8_t valore, const char** nome,
                    char* prima, char* dopo, int n)
{
    const Regolazione* r = RigaAltrove(schermo, lettura, indirizzo);
    uint8_t copia[sizeof copia_prima];
    int16_t prima_byte = noti[lettura == LINK_LEGGI_CFG ? 0 : 1][indirizzo];

    if (!r) return;
    *nome = r->nome;
    memset(copia, 0, sizeof copia);
    if (prima_byte >= 0) {
        copia[r->posizione] = (uint8_t)prima_byte;
        TestoRiga(r, copia, accensione_modifica, prima, n);
    }
    copia[r->posizione] = valore;
    TestoRiga(r, copia, AccensioneDopo(), dopo, n);
}

void GiornaleLetto(uint8_t comando, uint8_t indirizzo, uint8_t valore)
{
    if (!noti_pronti) Dimentica();
    if (comando == LINK_LEGGI_CFG) noti[0][indirizzo] = valore;
    if (comando == LINK_LEGGI_PAR) noti[1][indirizzo] = valore;
}

void GiornaleModifica(const Regolazione* r, const char* nome, const uint8_t* copia,
                      uint8_t accensione, uint8_t tps)
{
    schermo = r ? SchermoDellaRiga(r) : &righe_vettura;
    if (!schermo) schermo = &righe_vettura;
    // A vehicle setting shown as a value has a row of its own, found by its name.
    if (!r) r = RigaPerNome(&righe_vettura, nome);
    riga_modifica = r;
    nome_modifica = nome;
    copia_modifica = copia;
    memcpy(copia_prima, copia, sizeof copia_prima);
    scritture = 0;
    accensione_modifica = accensione;
    tps_modifica = tps;
    accensione_nuova = -1;
}

void GiornaleScrittura(uint8_t comando, uint8_t indirizzo, uint8_t valore, uint8_t esito)
{
    RigaCsv riga;
    char indirizzo_testo[16];
    char prima[64] = "", dopo[64] = "";
    const Regolazione* r = nullptr;
    const char* nome = nome_modifica;
    int16_t posizione = -1;
    int tipo = comando == LINK_SCRIVI_CFG ? 0 : 1;
    uint8_t lettura = tipo == 0 ? LINK_LEGGI_CFG : LINK_LEGGI_PAR;  // the read of the same byte

    if (!noti_pronti) Dimentica();
    // The setting that shows this byte on the screen: the screen reads it into a position of its
    // copy, which one of its rows shows.
    if (schermo && copia_modifica) {
        posizione = PosizioneLetta(schermo, lettura, indirizzo);
        r = RigaInPosizione(schermo, posizione);
        if (r) {
            nome = r->nome;
        } else if (schermo == &righe_vettura && posizione >= 0 && posizione <= ULTIMA_OPZIONE) {
            // An option setting of the vehicle setup: the option before, the option written.
            nome = txt_vettura_voci[posizione];
            TestoOpzione((uint8_t)posizione, copia_prima[posizione], 0, prima, sizeof prima);
            TestoOpzione((uint8_t)posizione, valore, 1, dopo, sizeof dopo);
        } else if (posizione < 0 && scritture == 0) {
            // The edited setting's own byte at an address the screen does not read it from
            // (opening limits, W.O.T. TPS threshold): the first write of its edit.
            r = riga_modifica;
        } else if (posizione < 0) {
            // A byte the edit writes beside its setting that another screen shows (the W.O.T.
            // speed in an ignition-type change): named and shown as that screen shows it.
            Altrove(lettura, indirizzo, valore, &nome, prima, dopo, sizeof prima);
        }
        if (r) {
            uint8_t copia_dopo[sizeof copia_prima];
            TestoRiga(r, copia_prima, accensione_modifica, prima, sizeof prima);
            // The vehicle setup keeps a value in its copy only once the unit has taken it: the
            // value after is the byte written, shown as the screen would show it.
            memcpy(copia_dopo, copia_modifica, sizeof copia_dopo);
            if (schermo == &righe_vettura) copia_dopo[r->posizione] = valore;
            TestoRiga(r, copia_dopo, AccensioneDopo(), dopo, sizeof dopo);
        }
        // The vehicle setup's ignition type is Cfg 4.
        if (schermo == &righe_vettura && comando == LINK_SCRIVI_CFG && indirizzo == 4 && esito == 0)
            accensione_nuova = valore;
    }
    scritture++;
    Inizio(&riga, "write");
    const char* inglese = NomeInglese(nome);
    char nome_utf8[256];
    text_to_utf8(nome, nome_utf8, sizeof nome_utf8);
    CsvTesto(&riga, inglese ? inglese : (nome ? nome_utf8 : nullptr));
    snprintf(indirizzo_testo, sizeof indirizzo_testo, "%s %u", tipo == 0 ? "Cfg" : "Par",
             (unsigned)indirizzo);
    CsvTesto(&riga, indirizzo_testo);
    Byte(&riga, noti[tipo][indirizzo]);
    Byte(&riga, valore);
    CsvTesto(&riga, prima);
    CsvTesto(&riga, dopo);
    CsvTesto(&riga, Esito(esito));
    Scrivi(&riga);

    // A write that failed may or may not have reached the unit; the memory erase restores them all.
    noti[tipo][indirizzo] = esito == 0 ? valore : -1;
    if (comando == LINK_SCRIVI_CFG && indirizzo == 7) Dimentica();
}

void GiornaleCaricamento(const char* file, int16_t acquisiti, uint8_t esito)
{
    RigaCsv riga;

    Dimentica();  // what the unit holds now is the file's, or partly
    Inizio(&riga, "load");
    Fine(&riga, file, acquisiti, EsitoFile(esito, "not read"));
}

void GiornaleCaricamentoInizio(const char* file)
{
    RigaCsv riga;

    Inizio(&riga, "load");
    Fine(&riga, file, -1, "started");
}

// One record of the log read from f: at most `max` fields of at most 255 characters each (longer
// ones cut), into campi, their number in *n; a record ends with LF or CR LF. 0 at the end of the
// file.
static int LeggiRecord(FILE* f, char (*campi)[256], int max, int* n)
{
    int c, virgolette = 0, k = 0;

    *n = 0;
    c = getc(f);
    if (c == EOF) return 0;
    campi[0][0] = 0;
    for (; c != EOF; c = getc(f)) {
        if (virgolette) {
            if (c == '"') {
                c = getc(f);
                if (c != '"') {
                    virgolette = 0;
                    if (c == EOF) break;
                    ungetc(c, f);
                    continue;
                }
            }
        } else if (c == '"') {
            virgolette = 1;
            continue;
        } else if (c == ',') {
            if (*n + 1 < max) {
                (*n)++;
                k = 0;
                campi[*n][0] = 0;
            }
            continue;
        } else if (c == '\n') {
            break;
        } else if (c == '\r') {
            // A line ended with CR LF (a log saved back by a spreadsheet on Windows).
            c = getc(f);
            if (c == '\n' || c == EOF) break;
            ungetc(c, f);
            c = '\r';
        }
        if (k < 255) {
            campi[*n][k++] = (char)c;
            campi[*n][k] = 0;
        }
    }
    (*n)++;
    return 1;
}

// A load begun on this port by an earlier run and never ended: it was cut short by a kill (or a
// power cut). Loads begun on other ports are left alone: another program may be running them.
typedef struct {
    char edizione[256], porta[256], unita[256], file[256];
} Interrotto;

static void CaricamentiInterrotti(void)
{
    static char campi[12][256];
    static Interrotto interrotti[16];
    int n_interrotti = 0, n, i, j;
    const char* porta = SessionePorta();
    FILE* f;

    if (!porta || !porta[0]) return;
    f = file_open(GIORNALE_FILE, "rb");
    if (f == nullptr) return;
    while (LeggiRecord(f, campi, 12, &n)) {
        if (n != 12 || strcmp(campi[4], "load") != 0 || strcmp(campi[2], porta) != 0) continue;
        if (strcmp(campi[11], "started") == 0) {
            if (n_interrotti == 16) {
                memmove(&interrotti[0], &interrotti[1], sizeof interrotti - sizeof interrotti[0]);
                n_interrotti--;
            }
            Interrotto* p = &interrotti[n_interrotti++];
            snprintf(p->edizione, sizeof p->edizione, "%s", campi[1]);
            snprintf(p->porta, sizeof p->porta, "%s", campi[2]);
            snprintf(p->unita, sizeof p->unita, "%s", campi[3]);
            snprintf(p->file, sizeof p->file, "%s", campi[5]);
            continue;
        }
        // The end of a load: its start is the earliest of the same edition and file.
        for (i = 0; i < n_interrotti; i++)
            if (strcmp(interrotti[i].edizione, campi[1]) == 0 &&
                strcmp(interrotti[i].file, campi[5]) == 0)
                break;
        if (i == n_interrotti) continue;
        for (j = i; j + 1 < n_interrotti; j++) interrotti[j] = interrotti[j + 1];
        n_interrotti--;
    }
    fclose(f);
    // Each said under the edition and port that began it, the name as the log already holds it.
    for (i = 0; i < n_interrotti; i++) {
        RigaCsv riga;
        InizioDi(&riga, "load", interrotti[i].edizione, interrotti[i].porta,
                 interrotti[i].unita[0] ? interrotti[i].unita : nullptr);
        CsvTesto(&riga, interrotti[i].file);
        for (j = 0; j < 5; j++) CsvTesto(&riga, nullptr);
        CsvTesto(&riga, "not finished");
        Scrivi(&riga);
    }
}

void GiornaleSalvataggio(const char* file, uint8_t esito)
{
    RigaCsv riga;

    Inizio(&riga, "save");
    Fine(&riga, file, -1, EsitoFile(esito, "not written"));
}

void GiornaleRipristino(const char* file, uint8_t esito)
{
    RigaCsv riga;

    Inizio(&riga, "restore");
    Fine(&riga, file, -1, EsitoFile(esito, "not written"));
}

void GiornaleReset(uint8_t esito)
{
    RigaCsv riga;

    Dimentica();
    Inizio(&riga, "reset");
    Fine(&riga, nullptr, -1, Esito(esito));
}

void GiornalePassword(uint8_t esito)
{
    RigaCsv riga;

    Inizio(&riga, "password");
    Fine(&riga, nullptr, -1, esito == 0 ? "ok" : "not written");
}

void GiornaleCollegamento(void)
{
    RigaCsv riga;

    Dimentica();
    Inizio(&riga, "connect");
    Fine(&riga, nullptr, SessioneCodice(), "ok");
    if (!riletto) {
        riletto = 1;
        CaricamentiInterrotti();
    }
}

void GiornaleScollegamento(uint8_t esito)
{
    RigaCsv riga;

    Inizio(&riga, "disconnect");
    Fine(&riga, nullptr, -1,
         esito == SCOLLEGAMENTO_FATTO  ? "ok"
         : esito == SCOLLEGAMENTO_MUTO ? "given up"
                                       : "port lost");
    // The exchanges are over: nothing is left to wait for.
    if (handle >= 0) file_append_sync(handle);
    Dimentica();
    SessioneChiusa();
}

void GiornaleRifiutata(int16_t codice)
{
    RigaCsv riga;

    Dimentica();
    Inizio(&riga, "connect");
    Fine(&riga, nullptr, codice, codice < 0 ? "no answer" : "refused");
    if (handle >= 0) file_append_sync(handle);
}

void GiornaleChiudi(void)
{
    file_append_close(handle);
    handle = -1;
    avvisato = 0;
    persi = 0;
    riletto = 0;
    noti_pronti = 0;
    schermo = nullptr;
    riga_modifica = nullptr;
    nome_modifica = nullptr;
    copia_modifica = nullptr;
    scritture = 0;
    accensione_modifica = 0;
    tps_modifica = 0;
    accensione_nuova = -1;
}
