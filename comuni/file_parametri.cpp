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

// Abandons the temporary file of a save.
static void Scarta(FILE* f)
{
    fclose(f);
    file_remove(temporaneo);
    temporaneo[0] = 0;
}

void ScartaSalvataggio(void)
{
    if (temporaneo[0] != 0) file_remove(temporaneo);
    temporaneo[0] = 0;
}

// The save itself; RiempiFile adds its line to the job log.
static uint8_t RiempiFileIntero(uint8_t start_address, uint8_t n_elementi)
{
    FILE* f;
    uint16_t k;

    // The bytes go into a file of their own; `nome` is replaced only when all of them are in, so
    // a save that does not end leaves the old file as it was.
    f = file_create_temp(temporaneo, (int)sizeof temporaneo);
    if (f == nullptr) {
        temporaneo[0] = 0;
        return 2;
    }
    for (k = 0; k <= n_elementi; k++) {
        // A failed read is asked again at the same address, unless the link has given up (its
        // time-out screen has been shown) or a key stopped it: with a key waiting every read
        // fails at once, so the save ends there and the key is taken. A closed window stops it
        // the same way and is left for the caller's next key read, after its clean-up.
        while (RiceviDatoGenerale(7, 1, (uint8_t)(start_address + k), 0) != 0) {
            if (pressed || num_timeout > 20) {
                Scarta(f);
                if (pressed && !quit_requested() && kbhit()) getch();
                return 1;
            }
        }
        if (fputc(recived_byte, f) == EOF) {
            Scarta(f);
            return 2;
        }
    }
    if (file_commit(f) != 0 || file_rename(temporaneo, nome) != 0) {
        file_remove(temporaneo);
        temporaneo[0] = 0;
        return 2;
    }
    temporaneo[0] = 0;
    return 0;
}

uint8_t RiempiFile(uint8_t start_address, uint8_t n_elementi)
{
    uint8_t esito = RiempiFileIntero(start_address, n_elementi);

    GiornaleSalvataggio(nome, esito);
    return esito;
}

// Parameters the unit has acknowledged during the load under way.
static int16_t acquisiti;

// The load itself; LeggiFile adds its line to the job log when anything was sent.
static uint8_t LeggiFileIntero(uint8_t start_address, uint8_t default_address, uint8_t n_elementi)
{
    uint8_t buffer[257];
    size_t letti;
    FILE* f;
    uint16_t k;

    // The whole file first: nothing goes to the unit from a file that cannot be read to its end
    // or does not hold exactly the block.
    f = file_open(nome, "rb");
    if (f == nullptr) return 2;
    letti = fread(buffer, 1, (size_t)n_elementi + 2, f);
    if (ferror(f) || letti != (size_t)n_elementi + 1) {
        fclose(f);
        return 2;
    }
    fclose(f);

    if (MandaComandoGenerale(12, 1, 1, 0, 0)) return 1;
    for (k = 0; k <= n_elementi; k++) {
        // The byte at default_address stays as the unit has it.
        if (k == (uint16_t)(default_address - start_address)) continue;
        // A failure stops here: the store and the end of programming mode are not sent.
        if (MandaComandoGenerale(8, 1, buffer[k], 1, (uint8_t)(start_address + k))) return 1;
        acquisiti++;
    }
    if (MandaComandoGenerale(13, 0, 0, 0, 0)) return 1;
    MandaComandoGenerale(12, 1, 0, 0, 0);
    return 0;
}

uint8_t LeggiFile(uint8_t start_address, uint8_t default_address, uint8_t n_elementi)
{
    uint8_t esito;

    acquisiti = 0;
    esito = LeggiFileIntero(start_address, default_address, n_elementi);
    // A file refused before anything was sent changed nothing in the unit.
    if (esito != 2) GiornaleCaricamento(nome, acquisiti, esito);
    return esito;
}
