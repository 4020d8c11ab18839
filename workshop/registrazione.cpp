// The live-data recorder: a CSV file per visit of the live data screen, written in whole lines
// from a fixed buffer, and the visit's constants as a small JSON file beside it.
#include "workshop/registrazione.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/records.h"
#include "valori/testi.h"
#include "workshop/csv.h"
#include "workshop/sessione.h"

enum {
    CODA_MAX = 16384,        // rows waiting to be written: well over a second of frames
    SCARICO_MS = 1000,       // rows never wait longer than this
    NOME_MAX = 4200,         // the folder, then "/YYYYMMDD-HHMMSS-NN.json"
    COPIE_MAX = 99,          // visits in one second before giving up
    LETTURA_NON_FATTA = -1,  // lambda band or TPS condition not read yet in this visit
};

static int8_t attiva = 0;          // 1 while the visit's rows are being recorded
static int8_t in_attesa = 0;       // 1 from the visit's start to its first good frame: no file yet
static int32_t inizio_visita = 0;  // the calendar second the visit started (the file's name)
static uint8_t tipi[3];            // ignition, TPS and oxygen-sensor types of the visit
static int handle = -1;
static char nome_csv[NOME_MAX] = "";
static uint8_t prima_richiesta = 0;  // 1 once the visit's first request has been counted
static uint32_t inizio_ms = 0;       // the visit's first request
static uint32_t richiesta_ms = 0;    // the last request
static uint32_t richieste = 0;       // requests since the previous row
static int16_t banda_lambda = LETTURA_NON_FATTA;
static int16_t condizione_tps = LETTURA_NON_FATTA;
static char coda[CODA_MAX];
static int coda_lun = 0;
static uint32_t scarico_ms = 0;  // when the rows were last written
static uint8_t uscita_registrata = 0;

// A write that failed: said once, and the visit goes on unrecorded.
static void Ferma(const char* cosa, const char* perche)
{
    fprintf(stderr, "ovi27: %s: %s; this visit is not recorded\n", cosa, perche);
    file_append_close(handle);
    handle = -1;
    attiva = 0;
    in_attesa = 0;
    coda_lun = 0;
}

static void Scarica(void)
{
    char perche[128];
    if (attiva && coda_lun > 0 &&
        file_append(handle, coda, coda_lun, nullptr, perche, sizeof perche) != 0) {
        Ferma(nome_csv, perche);
        return;
    }
    coda_lun = 0;
    scarico_ms = clock_ms();
}

// A JSON string: quotes, backslashes and every byte outside printable ASCII escaped.
static int StringaJson(char* s, int n, const char* testo)
{
    int lun = 0;
    lun += snprintf(s + lun, n > lun ? n - lun : 0, "\"");
    for (const unsigned char* p = (const unsigned char*)testo; *p; ++p) {
        if (*p == '"' || *p == '\\')
            lun += snprintf(s + lun, n > lun ? n - lun : 0, "\\%c", *p);
        else if (*p < 0x20 || *p >= 0x7F)
            lun += snprintf(s + lun, n > lun ? n - lun : 0, "\\u%04x", *p);
        else
            lun += snprintf(s + lun, n > lun ? n - lun : 0, "%c", *p);
    }
    lun += snprintf(s + lun, n > lun ? n - lun : 0, "\"");
    return lun;
}

static int NumeroJson(char* s, int n, int16_t valore)
{
    return valore < 0 ? snprintf(s, n, "null") : snprintf(s, n, "%d", (int)valore);
}

// The visit's constants, in one write to a file of its own.
static uint8_t ScriviCostanti(const char* nome, char* perche, int n_perche)
{
    char testo[1024];
    char ora[32];
    int lun = 0;
    int esiste;
    int h;
    uint8_t esito;

#define METTI(...) lun += snprintf(testo + lun, sizeof testo - lun, __VA_ARGS__)
    METTI("{\n  \"edition\": ");
    lun += StringaJson(testo + lun, (int)sizeof testo - lun, SessioneNomeEdizione());
    METTI(",\n  \"port\": ");
    lun += StringaJson(testo + lun, (int)sizeof testo - lun, SessionePorta());
    METTI(",\n  \"hardware_version\": ");
    lun += NumeroJson(testo + lun, (int)sizeof testo - lun, SessioneHwv());
    METTI(",\n  \"customer_code\": ");
    lun += NumeroJson(testo + lun, (int)sizeof testo - lun, SessioneCodice());
    METTI(",\n  \"ignition_type\": %u,\n  \"tps_type\": %u,\n  \"oxygen_sensor_type\": %u,\n",
          tipi[0], tipi[1], tipi[2]);
    // Local time with its offset from UTC, as the job log writes it.
    if (calendar_iso8601(inizio_visita, ora, sizeof ora) != 0) ora[0] = '\0';
    METTI("  \"start\": \"%s\"\n}\n", ora);
#undef METTI
    if (lun >= (int)sizeof testo) {
        snprintf(perche, n_perche, "the port's name is too long");
        return 1;
    }
    if (file_create_new(nome, &esiste) != 0) {
        snprintf(perche, n_perche, "%s", esiste ? "exists already" : "cannot be created");
        return 1;
    }
    h = file_append_open(nome, perche, n_perche);
    if (h < 0) return 1;
    esito = file_append(h, testo, lun, nullptr, perche, n_perche) == 0 ? 0 : 1;
    file_append_close(h);
    return esito;
}

// The visit's first good frame: the file is made (never over an older one), its header written
// at once, and the constants beside it. A visit that never gets one leaves no file.
static void Crea(void)
{
    static char base[NOME_MAX];  // static: kept off the stack
    static char nome_json[NOME_MAX];
    const char* cartella = records_folder();
    char perche[128];
    time_t adesso = (time_t)inizio_visita;
    struct tm ora;
    int copia;
    int esiste = 0;
    int lun;

    in_attesa = 0;
    if (folder_make(cartella, perche, sizeof perche) != 0) {
        Ferma(cartella, perche);
        return;
    }
    ora = *localtime(&adesso);
    snprintf(base, sizeof base, "%s/%04d%02d%02d-%02d%02d%02d", cartella, ora.tm_year + 1900,
             ora.tm_mon + 1, ora.tm_mday, ora.tm_hour, ora.tm_min, ora.tm_sec);
    // An older recording is never replaced: a second visit in the same second gets "-2", ...
    for (copia = 1; copia <= COPIE_MAX; copia++) {
        lun = copia == 1 ? snprintf(nome_csv, sizeof nome_csv, "%s.csv", base)
                         : snprintf(nome_csv, sizeof nome_csv, "%s-%d.csv", base, copia);
        snprintf(nome_json, sizeof nome_json, "%.*s.json", lun - 4, nome_csv);
        if (file_exists(nome_json)) continue;
        if (file_create_new(nome_csv, &esiste) == 0) break;
        if (!esiste) {
            Ferma(nome_csv, "cannot be created");
            return;
        }
    }
    if (copia > COPIE_MAX) {
        nome_csv[0] = '\0';
        Ferma(base, "too many recordings in one second");
        return;
    }
    handle = file_append_open(nome_csv, perche, sizeof perche);
    if (handle < 0) {
        Ferma(nome_csv, perche);
        return;
    }
    attiva = 1;
    // The header goes at once: a program killed now leaves a recording without rows, not a stray
    // file.
    lun = snprintf(coda, sizeof coda, "%s\n", REGISTRAZIONE_COLONNE);
    coda_lun = lun;
    Scarica();
    if (!attiva) return;
    if (ScriviCostanti(nome_json, perche, sizeof perche) != 0) Ferma(nome_json, perche);
}

void RegistrazioneInizia(uint8_t accensione, uint8_t tps, uint8_t sonda)
{
    if (attiva) RegistrazioneFine();
    if (!uscita_registrata) {
        // A program that ends in the middle of a visit still writes the rows it holds.
        uscita_registrata = 1;
        atexit(RegistrazioneFine);
    }
    nome_csv[0] = '\0';
    prima_richiesta = 0;
    richieste = 0;
    banda_lambda = LETTURA_NON_FATTA;
    condizione_tps = LETTURA_NON_FATTA;
    coda_lun = 0;
    in_attesa = 0;
    if (records_folder()[0] == '\0') return;  // recording turned off
    inizio_visita = clock_seconds();
    tipi[0] = accensione;
    tipi[1] = tps;
    tipi[2] = sonda;
    in_attesa = 1;
}

void RegistraRichiesta(void)
{
    if (!attiva && !in_attesa) return;
    richiesta_ms = clock_ms();
    if (!prima_richiesta) {
        prima_richiesta = 1;
        inizio_ms = richiesta_ms;
    }
    richieste++;
    if (coda_lun > 0 && richiesta_ms - scarico_ms >= SCARICO_MS) Scarica();
}

void RegistraLettura(uint8_t indirizzo, uint8_t valore)
{
    if (indirizzo == 53) banda_lambda = valore;
    if (indirizzo == 52) condizione_tps = valore;
}

void RegistraFotogramma(const uint8_t* buffer)
{
    static const int16_t valori[6] = {0, 1, 2, 3, 5, 6};  // the bytes the screen shows
    RigaCsv riga;
    char testo[16];
    int i;

    if (in_attesa) Crea();
    if (!attiva) return;
    CsvInizia(&riga);
    CsvIntero(&riga, (long)(richiesta_ms - inizio_ms));
    for (i = 0; i < 7; i++) CsvIntero(&riga, buffer[i]);
    for (i = 0; i < 6; i++) {
        TestoParametro(valori[i], buffer, testo, sizeof testo);
        CsvTesto(&riga, testo);
    }
    if (banda_lambda == LETTURA_NON_FATTA)
        CsvTesto(&riga, nullptr);
    else
        CsvIntero(&riga, banda_lambda);
    if (condizione_tps == LETTURA_NON_FATTA)
        CsvTesto(&riga, nullptr);
    else
        CsvIntero(&riga, condizione_tps);
    CsvIntero(&riga, (long)(richieste > 0 ? richieste - 1 : 0));
    CsvFine(&riga);
    richieste = 0;

    if (coda_lun + riga.lun > CODA_MAX) Scarica();
    if (!attiva) return;
    for (i = 0; i < riga.lun; i++) coda[coda_lun++] = riga.testo[i];
    if (clock_ms() - scarico_ms >= SCARICO_MS) Scarica();
}

void RegistrazioneFine(void)
{
    in_attesa = 0;  // a visit without a good frame: nothing to write
    if (!attiva) return;
    Scarica();
    file_append_close(handle);
    handle = -1;
    attiva = 0;
}

void RegistrazioneChiudi(void)
{
    RegistrazioneFine();
    nome_csv[0] = '\0';
}

const char* RegistrazioneFile(void) { return nome_csv; }
