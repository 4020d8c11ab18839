// Restore points: the unit's parameter block read as a save reads it and kept as a parameter file
// in restore/ of the working folder, before anything overwrites it (a load, a reset, an erase).
#include <cstdio>
#include <cstring>
#include <ctime>

#include "comuni/headers/comuni.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/records.h"
#include "workshop/giornale.h"

#define CARTELLA_RIPRISTINO "restore"
// The parameter block, as the file-management screen saves it.
#define PRIMO_PARAMETRO 0xA2
#define ULTIMO_OFFSET 59
// Restore points of one action in one second: "-2" up to this.
#define COPIE_MAX 99

int8_t punti_ripristino = 1;

// Why the last restore point could not be written ("" after one that was).
static char perche[96];

const char* PuntoRipristinoPerche(void) { return perche; }

// The file's name for copy `copia` (1 the first) of a point taken at `ora`.
static void Nome(char* file, int n, const struct tm* ora, const char* azione, int copia)
{
    char seconda[8] = "";

    if (copia > 1) snprintf(seconda, sizeof seconda, "-%d", copia);
    snprintf(file, (size_t)n, "%s/%04d%02d%02d-%02d%02d%02d-%d-before-%s%s%s", CARTELLA_RIPRISTINO,
             ora->tm_year + 1900, ora->tm_mon + 1, ora->tm_mday, ora->tm_hour, ora->tm_min,
             ora->tm_sec, (int)codice_unita, azione, seconda, estensione);
}

// The refusal, said once on standard error: what was not written, why, and the way on.
static uint8_t NonScritto(const char* cosa, const char* file)
{
    fprintf(stderr,
            "ovi27: restore point %s not written (%s): nothing was sent to the unit; "
            "--no-restore-points goes on without restore points\n",
            cosa, perche);
    GiornaleRipristino(file, 2);
    return 2;
}

uint8_t PuntoRipristino(const char* azione, char* file, int n)
{
    uint8_t buffer[ULTIMO_OFFSET + 1];
    time_t adesso = (time_t)clock_seconds();
    struct tm ora = *localtime(&adesso);
    int copia;
    int esiste = 0;

    if (n > 0) file[0] = 0;
    perche[0] = 0;
    if (!punti_ripristino) return 0;
    Nome(file, n, &ora, azione, 1);

    // The folder first: a point that could not be kept is not worth the unit's time.
    if (folder_make(CARTELLA_RIPRISTINO, perche, (int)sizeof perche) != 0)
        return NonScritto(CARTELLA_RIPRISTINO "/", file);
    if (LeggiParametri(PRIMO_PARAMETRO, ULTIMO_OFFSET, buffer) != 0) {
        GiornaleRipristino(file, pressed ? 3 : 1);
        return 1;
    }
    // An older point is never replaced: a second one in the same second gets "-2", ...
    for (copia = 1; copia <= COPIE_MAX; copia++) {
        Nome(file, n, &ora, azione, copia);
        if (file_write_new(file, buffer, (int)sizeof buffer, &esiste, perche, (int)sizeof perche) ==
            0) {
            GiornaleRipristino(file, 0);
            return 0;
        }
        if (!esiste) return NonScritto(file, file);
    }
    snprintf(perche, sizeof perche, "too many restore points in one second");
    return NonScritto(file, file);
}
