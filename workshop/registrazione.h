// Live-data recordings: every visit of the live data screen that gets a good frame leaves
// recordings/YYYYMMDD-HHMMSS.csv, named after the visit's start (the folder is platform/records.h's
// records_folder()), one row per good frame, the values as the screen shows them, and a JSON
// file of the visit's constants beside it; a visit without one leaves nothing. Rows are kept in memory and appended whole, at least once a second and at
// the end of the visit. A folder or disk that refuses them: one line on standard error, and the
// visit goes on unrecorded.
#pragma once

#include <cstdint>

#include "valori/colonne.h"  // REGISTRAZIONE_COLONNE, the header line

// A visit starts polling, with its types; the file is made at its first good frame (never over
// an older one).
void RegistrazioneInizia(uint8_t accensione, uint8_t tps, uint8_t sonda);
void RegistraRichiesta(void);  // a live-data request is about to be sent
// A parameter read of the screen succeeded: the lambda band (53) and the TPS condition (52) are
// kept for the rows that follow; other addresses are ignored.
void RegistraLettura(uint8_t indirizzo, uint8_t valore);
// A good frame has been drawn: buffer is the screen's (0 to 6 the data bytes, 7 to 9 the types).
void RegistraFotogramma(const uint8_t* buffer);
void RegistrazioneFine(void);  // the visit ends: what is left is written, the file closed

// The recording file of the current or last visit ("" when none was made).
const char* RegistrazioneFile(void);

// Ends the visit, if one is recorded, and forgets its file (tests, between runs of the program).
void RegistrazioneChiudi(void);
