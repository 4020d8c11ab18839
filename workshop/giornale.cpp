// The job log: what was changed in the unit, when, from what to what, and with what outcome. The
// setting's name, the old and new values are taken from the screens' own rows and formatters, in
// the English edition's words.
#include "workshop/giornale.h"

#include <cstdio>
#include <cstring>

#include "comuni/headers/comuni.h"
#include "ovi27/ovi27.h"
#include "ovi27/righe_schermi.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "texts/texts.h"
#include "workshop/csv.h"
#include "workshop/inglese.h"
#include "workshop/sessione.h"

static int handle = -1;
static int8_t avvisato = 0;  // the one line on standard error has been written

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

// Appends one finished line; opens the log on first use (and again after a failed open).
static void Scrivi(RigaCsv* riga)
{
    char perche[128] = "";

    CsvFine(riga);
    if (riga->troppo) return;
    if (handle < 0) {
        handle = file_append_open(GIORNALE_FILE, perche, sizeof perche);
        if (handle < 0) {
            Avvisa(perche);
            return;
        }
    }
    if (file_append_headed(handle, GIORNALE_INTESTAZIONE, riga->testo, riga->lun, perche,
                           sizeof perche) != 0) {
        Avvisa(perche);
        return;
    }
    file_append_sync_later(handle);
}

// The first five fields: time, edition, port, unit, action.
static void Inizio(RigaCsv* riga, const char* azione)
{
    char ora[32];

    CsvInizia(riga);
    if (calendar_iso8601(clock_seconds(), ora, sizeof ora) != 0) ora[0] = 0;
    CsvTesto(riga, ora);
    CsvTesto(riga, SessioneNomeEdizione());
    CsvTesto(riga, SessionePorta());
    if (SessioneHwv() >= 0)
        CsvIntero(riga, SessioneHwv());
    else
        CsvTesto(riga, nullptr);
    CsvTesto(riga, azione);
}

// A byte field: the number, or empty when below 0.
static void Byte(RigaCsv* riga, long b)
{
    if (b >= 0)
        CsvIntero(riga, b);
    else
        CsvTesto(riga, nullptr);
}

// The rest of a line that is not a write: setting, address, old, new, old_value, new_value,
// outcome.
static void Fine(RigaCsv* riga, const char* settaggio, long nuovo, const char* esito)
{
    char utf8[256];

    // Typed names are code page 437; the log is UTF-8.
    text_to_utf8(settaggio, utf8, sizeof utf8);
    CsvTesto(riga, utf8);
    CsvTesto(riga, nullptr);
    CsvTesto(riga, nullptr);
    Byte(riga, nuovo);
    CsvTesto(riga, nullptr);
    CsvTesto(riga, nullptr);
    CsvTesto(riga, esito);
    Scrivi(riga);
}

// The outcome of an exchange by the link's result.
static const char* Esito(uint8_t esito)
{
    if (esito == 0) return "ok";
    return pressed ? "stopped by a key" : "given up";
}

// The value of regulation row `r` as the screen shows it from `copia`, into s.
static void TestoRiga(const Regolazione* r, const uint8_t* copia, char* s, int n)
{
    char salvato[sizeof buffer_stringhe[0]];

    if (RegolazioneOff(r, copia)) {
        snprintf(s, (size_t)n, "%s", OffInglese());
        return;
    }
    // The screens' formatter writes slot 0, which the screen may still need: put it back.
    memcpy(salvato, buffer_stringhe[0], sizeof salvato);
    TestoRegolazione(r, copia);
    snprintf(s, (size_t)n, "%s", buffer_stringhe[0]);
    memcpy(buffer_stringhe[0], salvato, sizeof salvato);
}

// The option a vehicle setting's byte stands for, in the English words; the number when the byte
// is no option of the setting. `unita` says whether b is the unit's byte or the screen's copy.
static void TestoOpzione(uint8_t settaggio, uint8_t b, int8_t unita, char* s, int n)
{
    const char* t;

    if (settaggio == 6 && unita) b = b == 0 ? 1 : (b == 1 ? 0 : b);  // stored with 0 and 1 swapped
    if (settaggio == 9 && b != 0) b = 1;                             // any other byte is on
    t = OpzioneInglese(settaggio, b);
    if (t)
        snprintf(s, (size_t)n, "%s", t);
    else
        snprintf(s, (size_t)n, "%u", (unsigned)b);
}

static const RigheSchermo* const schermi[] = {&righe_vettura, &righe_minimo, &righe_fuori_minimo,
                                              &righe_sbananata, &righe_altre};

void GiornaleLetto(uint8_t comando, uint8_t indirizzo, uint8_t valore)
{
    if (!noti_pronti) Dimentica();
    if (comando == 4) noti[0][indirizzo] = valore;
    if (comando == 7) noti[1][indirizzo] = valore;
}

void GiornaleModifica(const Regolazione* r, const char* nome, const uint8_t* copia)
{
    size_t i;

    schermo = &righe_vettura;
    if (r) {
        for (i = 0; i < sizeof schermi / sizeof schermi[0]; i++)
            if (r >= schermi[i]->settaggi && r < schermi[i]->settaggi + schermi[i]->n_settaggi)
                schermo = schermi[i];
    } else {
        // A vehicle setting shown as a value has a row of its own, found by its name.
        for (i = 0; i < righe_vettura.n_settaggi; i++)
            if (righe_vettura.settaggi[i].nome == nome) r = &righe_vettura.settaggi[i];
    }
    riga_modifica = r;
    nome_modifica = nome;
    copia_modifica = copia;
    memcpy(copia_prima, copia, sizeof copia_prima);
    scritture = 0;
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
    int tipo = comando == 5 ? 0 : 1;
    uint8_t i;

    if (!noti_pronti) Dimentica();
    // The setting that shows this byte on the screen: the screen reads it into a position of its
    // copy, which one of its rows shows.
    if (schermo && copia_modifica) {
        for (i = 0; i < schermo->n_letture; i++)
            if (schermo->letture[i].comando == (comando == 5 ? 4 : 7) &&
                schermo->letture[i].indirizzo == indirizzo)
                posizione = schermo->letture[i].posizione;
        for (i = 0; posizione >= 0 && i < schermo->n_settaggi; i++)
            if (schermo->settaggi[i].posizione == posizione) r = &schermo->settaggi[i];
        if (r) {
            nome = r->nome;
        } else if (schermo == &righe_vettura && posizione >= 0 && posizione <= 10) {
            // An option setting of the vehicle setup: the option before, the option written.
            nome = txt_vettura_voci[posizione];
            TestoOpzione((uint8_t)posizione, copia_prima[posizione], 0, prima, sizeof prima);
            TestoOpzione((uint8_t)posizione, valore, 1, dopo, sizeof dopo);
        } else if (posizione < 0 && scritture == 0) {
            // The edited setting's own byte at an address the screen does not read it from
            // (opening limits, W.O.T. TPS threshold): the first write of its edit.
            r = riga_modifica;
        }
        if (r) {
            uint8_t accensione = tipo_accensione;
            uint8_t copia_dopo[sizeof copia_prima];
            TestoRiga(r, copia_prima, prima, sizeof prima);
            if (accensione_nuova >= 0) tipo_accensione = (uint8_t)accensione_nuova;
            // The vehicle setup keeps a value in its copy only once the unit has taken it: the
            // value after is the byte written, shown as the screen would show it.
            memcpy(copia_dopo, copia_modifica, sizeof copia_dopo);
            if (schermo == &righe_vettura) copia_dopo[r->posizione] = valore;
            TestoRiga(r, copia_dopo, dopo, sizeof dopo);
            tipo_accensione = accensione;
        }
        if (schermo == &righe_vettura && comando == 5 && indirizzo == 4 && esito == 0)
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
    if (comando == 5 && indirizzo == 7) Dimentica();
}

void GiornaleCaricamento(const char* file, int16_t acquisiti, uint8_t esito)
{
    RigaCsv riga;

    Dimentica();  // what the unit holds now is the file's, or partly
    Inizio(&riga, "load");
    Fine(&riga, file, acquisiti, esito == 2 ? "not read" : Esito(esito));
}

void GiornaleSalvataggio(const char* file, uint8_t esito)
{
    RigaCsv riga;

    Inizio(&riga, "save");
    Fine(&riga, file, -1, esito == 2 ? "not written" : Esito(esito));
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
    noti_pronti = 0;
    schermo = nullptr;
    riga_modifica = nullptr;
    nome_modifica = nullptr;
    copia_modifica = nullptr;
    scritture = 0;
    accensione_nuova = -1;
}
