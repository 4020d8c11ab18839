// ovi27-unit: the unit from a terminal. Each command connects as an edition does (the port search
// with its probe, the customer code), does its work through the editions' own link, parameter-file
// transfer and job log, and disconnects; a failure is one line on standard error and a status.
#pragma once

#include <cstdint>
#include <string>

// Exit statuses.
enum : int {
    STATO_FATTO = 0,
    STATO_UNITA = 1,       // the unit failed, refused, or did not answer; or the work was stopped
    STATO_USO = 2,         // usage, or a file that cannot be used
    STATO_DIFFERENZE = 3,  // diff: the unit and the file differ
};

struct OpzioniUnita {
    std::string file;
    bool si = false;              // --yes: no question
    bool senza_punti = false;     // --no-restore-points
    bool solo_confronto = false;  // --dry-run
    bool csv = false;
    double secondi = 0;  // --seconds; 0: until a key or Ctrl+C
};

int ComandoInfo();
int ComandoRead(const OpzioniUnita& o);
int ComandoDiff(const OpzioniUnita& o);
int ComandoWrite(const OpzioniUnita& o);
int ComandoReset(const OpzioniUnita& o);
int ComandoLive(const OpzioniUnita& o);

// ---- shared by the commands (unita.cpp) -------------------------------------------------------

constexpr const char* kProgramma = "ovi27-unit";

// One line on standard error, "ovi27-unit: ...", the progress line cleared first.
void Messaggio(const char* formato, ...) __attribute__((format(printf, 1, 2)));

// Connects to the unit and reads what the commands need (its types, its hardware version); the job
// log has the connection. 0 connected; otherwise the status to end with, the line said.
int Collega();
// Disconnects (09 09) and writes the job log's line. The status is handed back, or the status of a
// signal that stopped the work (128 + n) when one came.
int Scollega(int stato);

// The unit's types, read at connection.
struct TipiUnita {
    uint8_t accensione, tps, sonda, livello;
};
const TipiUnita& Tipi();

// The unit's 60 parameters 0xA2..0xDD, read as the file management's save reads them (a failed read
// asked again), with the progress line. 0 read; 1 the unit gave up; 3 a key or a signal stopped it.
int LeggiBlocco(uint8_t* blocco);

// The restore point before `azione` ("load", "reset"), its reads with the progress line; its name
// into `punto`. STATO_FATTO when taken (or turned off); otherwise the status to end with, the line
// said, nothing written to the unit.
int PuntoPrima(const char* azione, std::string& punto);

// The progress line on standard error ("reading 12/60", "writing 12/59"), only when it is a
// terminal, drawn from the link's waits while the system reads or writes the block; cleared when
// set back to FASE_NESSUNA and by every Messaggio.
enum Fase { FASE_NESSUNA, FASE_LETTURA, FASE_SCRITTURA };
void Avanzamento(Fase fase);

// The question on the terminal ("... [y/N] "): true only for y or yes.
bool Conferma(const char* domanda);

// Why the work stopped, for the line: "a key" or "Ctrl+C" (or the signal's name).
std::string Fermata();
