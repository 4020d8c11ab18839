// The setup screens' rows: which address each screen reads into which position of its copy, and
// how each of its value settings shows the byte at its position. Read-only data, with the lookups
// that go from a byte of the unit to the setting that shows it; the screens draw and write, the
// job log and the parameter-file inspector describe bytes with the same rows.
#pragma once

#include <cstdint>

#include "valori/comandi.h"

// How a byte of a setting is shown.
enum {
    CODIFICA_VOLT,       // b x 5 / 256 volts
    CODIFICA_MSEC,       // b milliseconds
    CODIFICA_CONTEGGIO,  // b steps or units, the number alone
    CODIFICA_OFFSET,     // sign and magnitude around the default, sign byte beside it in the copy
    CODIFICA_GIRI,       // rpm reference, shown in rpm under the ignition type
    CODIFICA_TPS_FISSO   // the fixed TPS value as the unit's Cfg 13 holds it: raised by the TPS
                         // hysteresis (the copy position in `segno`), inverted for TPS types 1
                         // and 3; shown in volts
};

// No OFF code.
#define NESSUN_OFF (-1)

// One value setting of a setup screen. The tables name the fields they set; a field left out
// keeps the value given here.
struct Regolazione {
    const char* nome = nullptr;          // name shown above the value
    const char* suggerimento = nullptr;  // entry hint
    uint8_t posizione = 0;               // position of the byte in the copy
    uint8_t codifica = CODIFICA_VOLT;    // CODIFICA_...
    int16_t off = NESSUN_OFF;  // OFF code: put in the copy when switched off; NESSUN_OFF if none
    int16_t off_anche = NESSUN_OFF;  // a second byte also shown as OFF, NESSUN_OFF if none
    uint8_t segno = 0;   // copy position of the sign byte (signed offsets), or of the TPS
                         // hysteresis (the fixed TPS value)
    int8_t virgola = 0;  // 1: the entry takes a decimal point
    int8_t toggle = 0;   // 1: Enter on a value switches it off
};

// One screen's rows.
typedef struct {
    const char* titolo;               // the screen's title
    const LetturaSettaggio* letture;  // its reads at entry, in order
    uint8_t n_letture;
    const Regolazione* settaggi;  // the settings it shows as a value
    uint8_t n_settaggi;
} RigheSchermo;

// The vehicle setup's value settings (its option settings 0 to 10 are configuration bytes read
// into copy positions 0 to 10) and the four regulation screens.
extern const RigheSchermo righe_vettura;
extern const RigheSchermo righe_minimo;
extern const RigheSchermo righe_fuori_minimo;
extern const RigheSchermo righe_sbananata;
extern const RigheSchermo righe_altre;

// The five, in the order of the menus.
enum { N_SCHERMI_SETTAGGI = 5 };
extern const RigheSchermo* const schermi_settaggi[N_SCHERMI_SETTAGGI];

// Positions of the vehicle setup's copy beyond its options: the W.O.T. speed read during an
// ignition-type change, and the cut-off's speed and position.
enum { COPIA_WOT = 12, COPIA_GIRI_CUTOFF = 14, COPIA_POS_CUTOFF = 15 };

// What each regulation screen does to its copy after the reads at entry and before drawing: the
// sign bytes of its signed offsets, and the W.O.T. TPS threshold from the unit's form to volts
// (under the TPS type and the Bosch single-point hysteresis read at start-up).
void PreparaMinimo(uint8_t* copia);
void PreparaFuoriMinimo(uint8_t* copia);
void PreparaSbananata(uint8_t* copia, uint8_t tipo_tps, uint8_t isteresi_bosch);
void PreparaAltre(uint8_t* copia);

// Non-zero when the copy holds one of the setting's OFF codes (the fixed TPS value under TPS type
// `tipo_tps`).
int8_t ValoreOff(const Regolazione* r, const uint8_t* copia, uint8_t tipo_tps);

// --- From a byte to its setting ---------------------------------------------------------------
// The screen whose table holds row r; nullptr for a row of none.
const RigheSchermo* SchermoDellaRiga(const Regolazione* r);
// Screen s's row named `nome` (one of the edition's texts, compared by address); nullptr if none.
const Regolazione* RigaPerNome(const RigheSchermo* s, const char* nome);
// The copy position screen s reads the byte at `indirizzo` into (`lettura` LINK_LEGGI_CFG or
// LINK_LEGGI_PAR); -1 when it does not read it.
int16_t PosizioneLetta(const RigheSchermo* s, uint8_t lettura, uint8_t indirizzo);
// Screen s's row showing copy position `posizione`; nullptr if none does.
const Regolazione* RigaInPosizione(const RigheSchermo* s, int16_t posizione);
// The row of a screen other than `escluso` that shows the byte at `indirizzo`; nullptr if none.
const Regolazione* RigaAltrove(const RigheSchermo* escluso, uint8_t lettura, uint8_t indirizzo);

// The value of setting r from the copy, as its screen shows it, into s (room for n bytes): "OFF"
// in the edition's words for an OFF code, else by its encoding, rpm under `tipo_accensione`, the
// fixed TPS value under `tipo_tps`.
void TestoValore(const Regolazione* r, const uint8_t* copia, uint8_t tipo_accensione,
                 uint8_t tipo_tps, char* s, int n);
