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

// Metti stops at lun 1022 of 1024, leaving index 1022 for CsvFine's newline and 1023 for the zero;
// a character past that is dropped and troppo raised, so the text stays terminated.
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
    // The comma goes before every field but the first, and campi counts a null field too, so null
    // still takes its place as an empty field.
    if (riga->campi++ > 0) Metti(riga, ',');
    if (!campo) return;
    size_t n = std::strlen(campo);
    bool virgolette = std::strpbrk(campo, ",\"\r\n") != nullptr ||
                      (n > 0 && (campo[0] == ' ' || campo[n - 1] == ' '));
    if (virgolette) Metti(riga, '"');
    for (const char* p = campo; *p; ++p) {
        // A double quote inside the field is doubled, so ab"c becomes "ab""c".
        if (*p == '"') Metti(riga, '"');
        Metti(riga, *p);
    }
    if (virgolette) Metti(riga, '"');
}

// The length of the well-formed UTF-8 character at p (shortest form, no surrogates, at most
// U+10FFFF), 0 when there is none.
static int CarattereUtf8(const unsigned char* p)
{
    int n, k;
    unsigned long c;

    if (p[0] < 0x80) return 1;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        n = 2;
        c = p[0] & 0x1Fu;
    } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        n = 3;
        c = p[0] & 0x0Fu;
    } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        n = 4;
        c = p[0] & 0x07u;
    } else {
        return 0;
    }
    for (k = 1; k < n; k++) {
        if ((p[k] & 0xC0) != 0x80) return 0;
        c = (c << 6) | (p[k] & 0x3Fu);
    }
    // Overlong three- and four-byte forms, surrogates and code points above U+10FFFF count as no
    // character; overlong two-byte forms are already refused by the 0xC2 lower bound.
    if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return n;
}

void CsvNomeFile(RigaCsv* riga, const char* nome)
{
    char testo[CSV_RIGA_MAX];
    size_t n = 0;

    if (!nome) {
        CsvTesto(riga, nullptr);
        return;
    }
    // Each step writes at most four bytes (\xHH or a four-byte character), so n + 5 < 1024 leaves
    // room for them and the zero; a longer name is cut at a character boundary.
    for (const unsigned char* p = (const unsigned char*)nome; *p && n + 5 < sizeof testo;) {
        int lun = CarattereUtf8(p);
        if (*p == '\\') {
            testo[n++] = '\\';
            testo[n++] = '\\';
            p++;
            continue;
        }
        if (lun == 0) {
            n += (size_t)std::snprintf(testo + n, sizeof testo - n, "\\x%02X", *p);
            p++;
            continue;
        }
        std::memcpy(testo + n, p, (size_t)lun);
        n += (size_t)lun;
        p += lun;
    }
    testo[n] = 0;
    CsvTesto(riga, testo);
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
