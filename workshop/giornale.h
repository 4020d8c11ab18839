// The job log: one CSV line in ovi27-jobs.csv (the working folder) for every change made to the
// unit and every connection, appended whole as soon as its outcome is known and synced when the
// program next waits for a key. A log that cannot be written is said once on standard error; the
// work goes on without it.
#pragma once

#include <cstdint>

#include "valori/colonne.h"  // GIORNALE_INTESTAZIONE, the header line
#include "valori/comandi.h"  // LINK_... commands, ESITO_... outcomes
#include "valori/righe.h"    // Regolazione

#define GIORNALE_FILE "ovi27-jobs.csv"

// A byte read from the unit (command LINK_LEGGI_CFG or LINK_LEGGI_PAR): the log knows what the
// unit holds, the byte before a later write.
void GiornaleLetto(uint8_t comando, uint8_t indirizzo, uint8_t valore);

// An edit begins on a setup screen: `r` the regulation setting's row (nullptr on the vehicle
// setup), `nome` the setting's name in this edition, `copia` the screen's copy, read as it stands
// now (the values before) and at each write (the values after), and the unit's ignition and TPS
// types as the screen shows its values under them. The log follows an ignition-type change the
// edit writes.
void GiornaleModifica(const Regolazione* r, const char* nome, const uint8_t* copia,
                      uint8_t accensione, uint8_t tps);

// A write of the edit (command LINK_SCRIVI_CFG or LINK_SCRIVI_PAR) and what became of it:
// ESITO_FATTO, ESITO_ABBANDONATO or ESITO_TASTO.
void GiornaleScrittura(uint8_t comando, uint8_t indirizzo, uint8_t valore, uint8_t esito);

// Results of the file transfers: 0 done, 1 an exchange was given up, 2 the file could not be read
// or written, 3 a key stopped it.
void GiornaleCaricamentoInizio(const char* file);
void GiornaleCaricamento(const char* file, int16_t acquisiti, uint8_t esito);
void GiornaleSalvataggio(const char* file, uint8_t esito);
// A restore point, taken before a load, reset or erase: its file (restore/..., relative to the
// working folder) and its outcome as a save's (2: the folder or the file could not be written).
void GiornaleRipristino(const char* file, uint8_t esito);
void GiornaleReset(uint8_t esito);     // the reset to the standard parameters: ESITO_...
void GiornalePassword(uint8_t esito);  // a password change: 0 stored, 1 not stored
void GiornaleCollegamento(void);       // the unit is connected (the session says which)
// The unit is disconnected; the log reaches the disk and forgets the unit's bytes.
enum : uint8_t {
    SCOLLEGAMENTO_FATTO = 0,        // the unit acknowledged 09 09
    SCOLLEGAMENTO_MUTO = 1,         // it did not answer: given up
    SCOLLEGAMENTO_PORTA_PERSA = 2,  // its port went away and came back: nothing was sent
};
void GiornaleScollegamento(uint8_t esito);
// The unit found on a port opened again was not connected: `codice` the customer code it
// answered and was refused, -1 when it did not answer.
void GiornaleRifiutata(int16_t codice);

// Closes the log and forgets what it knew (tests, between runs of the program).
void GiornaleChiudi(void);
