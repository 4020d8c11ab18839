// The parameter-file transfer: the unit's block of parameter bytes saved into a file of the
// current directory, and a file sent back to the unit in programming mode.
#include <cstdio>
#include <cstring>

#include "comuni/headers/comuni.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/lifecycle.h"
#include "workshop/giornale.h"

char nome[13];
char file_name[13];
const char* estensione = ".ovi";

// The temporary file of the save in progress (empty when there is none): the program may end
// in the middle of a save, from the time-out screen's key read, and must not leave it behind.
static char temporaneo[32];

// Abandons the temporary file of a save (f is null when it is no longer open).
static void Scarta(FILE* f)
{
    file_replace_abandon(f, temporaneo);
    temporaneo[0] = 0;
}

void ScartaSalvataggio(void) { Scarta(nullptr); }

// A key that stopped a transfer is taken whole, an extended key with its scan code, so that
// nothing of it acts on the screen underneath. A closed window is left for the caller's next key
// read, after its clean-up.
static void PrendiTastoFermata(void)
{
    if (pressed && !quit_requested() && kbhit()) PrendiTasto();
}

// Parameters read so far by the reads under way (or the last ones).
static int16_t letti = 0;

int16_t ParametriLetti(void) { return letti; }

uint8_t LeggiParametri(uint8_t start_address, uint8_t n_elementi, uint8_t* buffer)
{
    uint16_t k;

    letti = 0;
    for (k = 0; k <= n_elementi; k++) {
        // A failed read is asked again at the same address, unless the link has given up (its
        // time-out screen has been shown) or a key stopped it: with a key waiting every read
        // fails at once, so the reads end there and the key is taken.
        while (RiceviDatoGenerale(LINK_LEGGI_PAR, 1, (uint8_t)(start_address + k), 0) != 0) {
            if (pressed || num_timeout > 20) {
                PrendiTastoFermata();
                return 1;
            }
        }
        buffer[k] = recived_byte;
        letti = (int16_t)(k + 1);
    }
    return 0;
}

// The save itself; RiempiFile adds its line to the job log.
static uint8_t RiempiFileIntero(uint8_t start_address, uint8_t n_elementi)
{
    uint8_t buffer[256];
    FILE* f;
    int esito;
    // A name that is free now is only ever made new: whoever takes it meanwhile keeps it.
    int8_t si_nuovo = (int8_t)(file_exists(nome) == 0);

    // The bytes go into a file of their own; `nome` appears, or is replaced, only once all of
    // them are in, so that a save that does not end leaves the old file as it was, or no file.
    f = file_replace_begin(nome, temporaneo, (int)sizeof temporaneo);
    if (f == nullptr) return 2;
    if (LeggiParametri(start_address, n_elementi, buffer) != 0) {
        Scarta(f);
        return 1;
    }
    if (fwrite(buffer, 1, (size_t)n_elementi + 1, f) != (size_t)n_elementi + 1) {
        Scarta(f);
        return 2;
    }
    esito = file_replace_end(f, temporaneo, nome, si_nuovo);
    temporaneo[0] = 0;
    return esito == 0 ? 0 : 2;
}

uint8_t RiempiFile(uint8_t start_address, uint8_t n_elementi)
{
    uint8_t esito = RiempiFileIntero(start_address, n_elementi);

    // The log tells a key from a unit that gave up, as for a load (3: stopped by a key).
    GiornaleSalvataggio(nome, esito == 1 && pressed ? 3 : esito);
    return esito;
}

// The file `file` read whole into buffer: 0 when it holds exactly n_elementi + 1 bytes.
static uint8_t Blocco(const char* file, uint8_t n_elementi, uint8_t* buffer)
{
    size_t letti;
    FILE* f = file_open(file, "rb");

    if (f == nullptr) return 1;
    letti = fread(buffer, 1, (size_t)n_elementi + 2, f);
    if (ferror(f)) letti = 0;
    fclose(f);
    return letti == (size_t)n_elementi + 1 ? 0 : 1;
}

uint8_t FileIntero(uint8_t n_elementi, uint8_t* buffer) { return Blocco(nome, n_elementi, buffer); }

// Parameters the unit has acknowledged during the load under way.
static int16_t acquisiti;

int16_t CaricamentoAcquisiti(void) { return acquisiti; }

// The load itself, its start in the job log once the file is read; LeggiFile adds its end.
static uint8_t LeggiFileIntero(const char* file, uint8_t start_address, uint8_t default_address,
                               uint8_t n_elementi)
{
    uint8_t buffer[257];
    uint8_t esito;
    uint16_t k;

    // The whole file first: nothing goes to the unit from a file that cannot be read to its end
    // or does not hold exactly the block.
    if (Blocco(file, n_elementi, buffer) != 0) return 2;

    // The log has the load from its start: a load that never ends (a kill) is known.
    GiornaleCaricamentoInizio(file);
    // In one programming-mode bracket: after a write that fails nothing more of the file and no
    // store is sent, and programming mode is switched off once.
    Programmazione(1);
    for (k = 0; k <= n_elementi; k++) {
        // The byte at default_address stays as the unit has it.
        if (k == (uint16_t)(default_address - start_address)) continue;
        esito = ScriviPar((uint8_t)(start_address + k), buffer[k]);
        if (esito == ESITO_TASTO && ScritturaAcquisitaDopoTasto()) acquisiti++;
        if (esito) break;
        acquisiti++;
    }
    Memorizza();
    switch (Programmazione(0)) {
    case ESITO_FATTO: return 0;
    case ESITO_TASTO: return 3;
    default: return 1;
    }
}

uint8_t CaricaFile(const char* file, uint8_t start_address, uint8_t default_address,
                   uint8_t n_elementi)
{
    uint8_t esito;

    acquisiti = 0;
    ScrittureNelGiornale(0);
    esito = LeggiFileIntero(file, start_address, default_address, n_elementi);
    ScrittureNelGiornale(1);
    // A file refused before anything was sent changed nothing in the unit.
    if (esito != 2) GiornaleCaricamento(file, acquisiti, esito);
    return esito;
}

uint8_t LeggiFile(uint8_t start_address, uint8_t default_address, uint8_t n_elementi)
{
    return CaricaFile(nome, start_address, default_address, n_elementi);
}
