// CSV fields and lines of the workshop's records.
#include "workshop/csv.h"

#include <cstdio>
#include <cstring>

void CsvInizia(RigaCsv* riga)
{
    riga->testo[0] = '\0';
    riga->lun = 0;
    riga->campi = 0;
    riga->troppo = 0;
}

static void Metti(RigaCsv* riga, char c)
{
    // One place is kept for the final newline and one for the terminating zero.
    if (riga->lun >= CSV_RIGA_MAX - 2) {
        riga->troppo = 1;
        return;
    }
    riga->testo[riga->lun++] = c;
    riga->testo[riga->lun] = '\0';
}

void CsvTesto(RigaCsv* riga, const char* campo)
{
    if (riga->campi++ > 0) Metti(riga, ',');
    if (!campo) return;
    size_t n = std::strlen(campo);
    bool virgolette = std::strpbrk(campo, ",\"\r\n") != nullptr ||
                      (n > 0 && (campo[0] == ' ' || campo[n - 1] == ' '));
    if (virgolette) Metti(riga, '"');
    for (const char* p = campo; *p; ++p) {
        if (*p == '"') Metti(riga, '"');
        Metti(riga, *p);
    }
    if (virgolette) Metti(riga, '"');
}

void CsvIntero(RigaCsv* riga, long valore)
{
    char numero[24];
    std::snprintf(numero, sizeof numero, "%ld", valore);
    CsvTesto(riga, numero);
}

void CsvFine(RigaCsv* riga)
{
    if (riga->lun < CSV_RIGA_MAX - 1) {
        riga->testo[riga->lun++] = '\n';
        riga->testo[riga->lun] = '\0';
    } else {
        riga->troppo = 1;
    }
}
