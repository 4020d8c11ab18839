// The setup screens' data rows, read-only: which address each screen reads into which position of
// its copy, and how it shows that position. For showing a parameter block the way the screens
// show the unit, without a unit (the parameter-file inspector).
#pragma once

#include <cstdint>

#include "ovi27/regolazione.h"
#include "ovi27/settaggi.h"

// One screen's rows.
typedef struct {
    const char* titolo;               // the screen's title
    const LetturaSettaggio* letture;  // its reads at entry, in order
    uint8_t n_letture;
    const Regolazione* settaggi;  // the settings it shows as a value
    uint8_t n_settaggi;
} RigheSchermo;

// The vehicle setup's value settings (its option settings are configuration bytes) and the four
// regulation screens.
extern const RigheSchermo righe_vettura;
extern const RigheSchermo righe_minimo;
extern const RigheSchermo righe_fuori_minimo;
extern const RigheSchermo righe_sbananata;
extern const RigheSchermo righe_altre;

// What each regulation screen does to its copy after the reads at entry and before drawing: the
// sign bytes of its signed offsets, and the TPS values from the unit's form to volts (with
// tipo_tps and isteresi_bosch).
void PreparaMinimo(uint8_t* buffer);
void PreparaFuoriMinimo(uint8_t* buffer);
void PreparaSbananata(uint8_t* buffer);
void PreparaAltre(uint8_t* buffer);
