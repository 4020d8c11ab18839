// One line of a workshop record (the job log, a live-data recording) built field by field as CSV:
// commas between fields, RFC 4180 quoting where a field needs it, the line ended by a newline.
#pragma once

#include <cstdint>

#define CSV_RIGA_MAX 1024

typedef struct {
    char testo[CSV_RIGA_MAX];
    int lun;         // characters in testo, the final newline included once CsvFine is called
    int campi;       // fields added so far
    uint8_t troppo;  // 1 when a field did not fit: the line is not to be written
} RigaCsv;

void CsvInizia(RigaCsv* riga);
// Adds a text field (UTF-8, any characters): quoted when it holds a comma, a double quote, a
// carriage return or a newline, or starts or ends with a space; null stands for an empty field.
void CsvTesto(RigaCsv* riga, const char* campo);
// Adds a file's name as the file system holds it: its UTF-8 kept, every byte that is not part of
// a well-formed UTF-8 character written as \xHH and a backslash as \\, so that the record stays
// valid UTF-8 and the name can be told back byte for byte.
void CsvNomeFile(RigaCsv* riga, const char* nome);
void CsvIntero(RigaCsv* riga, long valore);  // a whole number, never quoted
void CsvFine(RigaCsv* riga);                 // ends the line with "\n"
